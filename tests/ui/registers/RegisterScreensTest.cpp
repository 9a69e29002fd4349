/*
 * Drives the account, club and client register screens through their buttons and edits over the
 * test database, checking both what the grid shows and what the tables hold. editCaption reads the
 * title of the edit tab, so a test can tell adding from changing. selectRow leaves the grid's
 * dataset cursor on a matching row, so that update and remove act on that row. Refusals arrive as
 * recorded messages, and a confirmation's answer is set beforehand. The tests then check that the
 * edit page stays open with the typed text and that nothing was written.
 */
#include "TestSupport.h"

#include "MessageRecorder.h"
#include "ScreenDriving.h"
#include "app/MainView.h"
#include "data/HelperUtils.h"
#include "screens/FormControls.h"
#include "screens/qx_edits_dx.h"
#include "ui/registers/AccountVW.h"
#include "ui/registers/ClientVW.h"
#include "ui/registers/ClubListVW.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

// The register screens driven as a user does: buttons, typed texts, the grid's rows.
class RegisterScreensTest : public DatabaseTest {
protected:
    // Each call builds a new view, so a test that opens several screens gets separate ones.
    template <typename View> std::unique_ptr<View> open() {
        auto view = std::make_unique<View>();
        view->show();
        return view;
    }
    // The edit tab's title changes with the mode, for example Cadastro de Conta when adding and
    // Alteração de Conta when changing.
    static QString editCaption(const TBaseView& view) {
        return view.page->tabText(view.page->indexOf(view.abaCadastro));
    }
    // Leaves the cursor on the first row whose column text equals value. When no row matches, a
    // failure is recorded and the cursor is left past the last row.
    void selectRow(TBaseView& view, const QString& column, const QString& value) {
        TBaseData* data = view.GridDataSet();
        for (data->First(); !data->Eof(); data->Next())
            if (data->fstr(column) == value)
                return;
        ADD_FAILURE() << "no row with " << value.toStdString();
    }

    MessageRecorder messages{true};
};

TEST_F(RegisterScreensTest, AccountsAreAddedChangedAndRemoved) {
    auto view = open<TAccountView>();
    EXPECT_EQ(view->windowTitle(), "Cadastro de contas");
    EXPECT_EQ(view->page->tabText(view->page->indexOf(view->abaGrid)), "Contas");
    EXPECT_FALSE(view->searchBtn->isVisible());
    EXPECT_EQ(view->GridDataSet()->Count(), 0);

    view->addBtn->click();
    EXPECT_TRUE(Editing(*view));
    EXPECT_EQ(editCaption(*view), "Cadastro de Conta");
    auto* name = Control<QLineEdit>(view.get(), "name");
    // The name edit takes at most 32 characters.
    EXPECT_EQ(name->maxLength(), 32);
    // The sequence number is not typed: the field is disabled and filled from the stored record.
    EXPECT_FALSE(Control<QLineEdit>(view.get(), "seq")->isEnabled());
    // The apostrophe must survive the save and come back unchanged in the grid.
    TypeInto(name, "Joana d'Ávila");
    TypeInto(Control<QLineEdit>(view.get(), "cpf"), "123.456.789-09");
    view->saveBtn->click();
    EXPECT_FALSE(Editing(*view));
    EXPECT_EQ(ColumnTexts(view->GridDataSet(), "name"), QStringList({"Joana d'Ávila"}));
    const QString seq = view->GridDataSet()->fstr("seq");

    view->updateBtn->click();
    EXPECT_EQ(editCaption(*view), "Alteração de Conta");
    EXPECT_EQ(name->text(), "Joana d'Ávila");
    EXPECT_EQ(Control<QLineEdit>(view.get(), "seq")->text(), seq);
    // Typed as bare digits, the CPF is shown in the grid with its mask, 529.982.247-25.
    TypeInto(Control<QLineEdit>(view.get(), "cpf"), "52998224725");
    view->saveBtn->click();
    EXPECT_EQ(ColumnTexts(view->GridDataSet(), "cpf"), QStringList({"529.982.247-25"}));
    EXPECT_EQ(ColumnTexts(view->GridDataSet(), "seq"), QStringList({seq}));

    // Answered no, the remove question names the record by its Nome label and the row is kept.
    messages.setConfirmAnswer(false);
    view->removeBtn->click();
    EXPECT_EQ(messages.last().text, "Deseja mesmo excluir o registro?\n\nNome: Joana d'Ávila");
    EXPECT_EQ(view->GridDataSet()->Count(), 1);
    messages.setConfirmAnswer(true);
    view->removeBtn->click();
    EXPECT_EQ(view->GridDataSet()->Count(), 0);
    // Removal drops the account from the grid but leaves its row in the table with isactive set to
    // 0.
    EXPECT_EQ(context().SqlScalar("select count(*) from account where isactive = 0").AsInteger, 1);
}

TEST_F(RegisterScreensTest, AccountRemovalRefusedWhileACardExists) {
    context().SqlExec("insert into account (id, seq, name) values ('a1', 0, 'Ana')");
    context().SqlExec("insert into account_card (id, accountid, name, closeday, dueday) values "
                      "('k1', 'a1', 'Visa', 1, 9)");
    context().Transacao()->commit();
    auto view = open<TAccountView>();
    view->removeBtn->click();
    EXPECT_EQ(messages.last().caption, "Erro");
    // The card blocks the removal with an error, and the row stays listed.
    EXPECT_EQ(messages.last().text, "Conta possui cartões cadastrados");
    EXPECT_EQ(view->GridDataSet()->Count(), 1);
}

TEST_F(RegisterScreensTest, ADatabaseErrorKeepsTheEditPageWithWhatWasTyped) {
    // From here on, every insert into account is rejected by the database with this text.
    RefuseInserts(context(), "account", "Recusado pelo banco");
    auto view = open<TAccountView>();
    view->addBtn->click();
    TypeInto(Control<QLineEdit>(view.get(), "name"), "Rejeitada");
    view->saveBtn->click();
    EXPECT_EQ(messages.last().caption, "Erro");
    EXPECT_TRUE(messages.last().text.contains("Recusado pelo banco"))
        << messages.last().text.toStdString();
    EXPECT_TRUE(Editing(*view));
    EXPECT_EQ(Control<QLineEdit>(view.get(), "name")->text(), "Rejeitada");
    // The failed save leaves no transaction open behind it.
    EXPECT_FALSE(context().Transacao()->active());
}

TEST_F(RegisterScreensTest, ANewClubStartsFromTheEmptyClubAndRemovalFollowsItsRule) {
    auto view = open<TClubListView>();
    EXPECT_EQ(view->windowTitle(), "Cadastro de Clubes");
    // A new club starts with the first type, no restart rule and a limit of 0.
    view->addBtn->click();
    EXPECT_EQ(editCaption(*view), "Cadastro de Clube");
    auto* type = Control<TRadioGroup>(view.get(), "clubType");
    auto* restart = Control<QComboBox>(view.get(), "restarttype");
    EXPECT_EQ(type->Items(), QStringList({"CIA Aéreas", "Bancos"}));
    EXPECT_EQ(type->ItemIndex(), 0);
    EXPECT_EQ(restart->currentText(), "Não se aplica");
    EXPECT_EQ(restart->count(), 4);
    EXPECT_EQ(Control<TEditQx>(view.get(), "limitemissions")->AsInteger(), 0);
    TypeInto(Control<QLineEdit>(view.get(), "name"), "Esfera");
    view->saveBtn->click();
    // The grid's text for the type differs from the radio label: CIA Aéreas in the edit shows as
    // Cia Aérea in the grid.
    EXPECT_EQ(ColumnTexts(view->GridDataSet(), "clubtype"), QStringList({"Cia Aérea"}));
    EXPECT_EQ(ColumnTexts(view->GridDataSet(), "restarttype"), QStringList({"Não se aplica"}));

    view->updateBtn->click();
    type->SetItemIndex(1);
    // The fourth restart choice shows in the grid as Após 365 dias.
    restart->setCurrentIndex(3);
    Control<TEditQx>(view.get(), "limitemissions")->setAsValue(25);
    view->saveBtn->click();
    EXPECT_EQ(ColumnTexts(view->GridDataSet(), "clubtype"), QStringList({"Banco"}));
    EXPECT_EQ(ColumnTexts(view->GridDataSet(), "restarttype"), QStringList({"Após 365 dias"}));
    EXPECT_EQ(ColumnTexts(view->GridDataSet(), "limitemissions"), QStringList({"25"}));

    const QString club = view->GridDataSet()->fstr("id");
    context().SqlExec("insert into account (id, seq, name) values ('a1', 0, 'Ana')");
    context().SqlExec("insert into account_club (id, accountid, clubid) values ('m1', 'a1', '%s')",
                      {club});
    context().Transacao()->commit();
    view->removeBtn->click();
    // A club with a member account cannot be removed. Once the membership is deleted, the same
    // click removes it.
    EXPECT_EQ(messages.last().text, "Club has member account");
    EXPECT_EQ(view->GridDataSet()->Count(), 1);
    context().SqlExec("delete from account_club");
    context().Transacao()->commit();
    view->removeBtn->click();
    EXPECT_EQ(view->GridDataSet()->Count(), 0);
}

TEST_F(RegisterScreensTest, ClientsKeepTheirBirthDateRules) {
    auto view = open<TClientView>();
    EXPECT_EQ(view->page->tabText(view->page->indexOf(view->abaGrid)), "Cliente");
    view->addBtn->click();
    EXPECT_EQ(editCaption(*view), "Cadastro de Clientes");
    // The double quotes in the name must survive the save and come back in the grid.
    TypeInto(Control<QLineEdit>(view.get(), "name"), "Bruno \"Bola\" Souza");
    TypeInto(Control<QLineEdit>(view.get(), "nickName"), "Bola");
    view->saveBtn->click();
    EXPECT_FALSE(Editing(*view));
    // A client saved without a birth date stores NULL, and the grid shows an empty cell.
    EXPECT_TRUE(context().SqlScalar("select birthdate from client").Value.isNull());
    EXPECT_EQ(ColumnTexts(view->GridDataSet(), "birthdate"), QStringList({""}));

    view->updateBtn->click();
    auto* birth = Control<QLineEdit>(view.get(), "birthDate");
    // Eight digits typed without separators read as day, month and year, giving 17/05/1990.
    TypeInto(birth, "17051990");
    view->saveBtn->click();
    EXPECT_EQ(ColumnTexts(view->GridDataSet(), "birthdate"), QStringList({"17/05/1990"}));

    // an emptied date keeps the stored one
    view->updateBtn->click();
    EXPECT_EQ(birth->text(), "17/05/1990");
    // Clearing the field does not erase the stored date: the save keeps 17/05/1990.
    birth->clear();
    view->saveBtn->click();
    EXPECT_EQ(ColumnTexts(view->GridDataSet(), "birthdate"), QStringList({"17/05/1990"}));

    // bad input stays on the edit page
    view->updateBtn->click();
    // The 31st of February is no date, so the save is refused with the date message.
    TypeInto(birth, "31021990");
    view->saveBtn->click();
    EXPECT_EQ(messages.last().text, "Existe um campo de data e/ou hora preenchido incorretamente");
    EXPECT_TRUE(Editing(*view));
    TypeInto(birth, "01011990");
    // A non-numeric sequence number is refused, and the grid still shows the name as stored.
    TypeInto(Control<QLineEdit>(view.get(), "seq"), "x1");
    view->saveBtn->click();
    EXPECT_EQ(messages.last().caption, "Erro");
    EXPECT_TRUE(Editing(*view));
    EXPECT_EQ(ColumnTexts(view->GridDataSet(), "name"), QStringList({"Bruno \"Bola\" Souza"}));

    view->page->setCurrentWidget(view->abaGrid);
    view->removeBtn->click();
    EXPECT_EQ(view->GridDataSet()->Count(), 0);
}

// Whatever the system's locale, a date is read and shown dd/MM/yyyy and a number with the
// Brazilian separators, so that a screen reads back exactly what it wrote.
TEST_F(RegisterScreensTest, DatesAndNumbersKeepTheirMeaningUnderEveryLocale) {
    // US English, German, the C locale and Brazilian Portuguese differ in date order and in which
    // of '.' and ',' separates thousands from decimals.
    const QLocale locales[] = {QLocale(QLocale::English, QLocale::UnitedStates),
                               QLocale(QLocale::German, QLocale::Germany), QLocale::c(),
                               QLocale(QLocale::Portuguese, QLocale::Brazil)};
    // Each locale adds its own client, Cliente 1 to Cliente 4, so the lookups find the one just
    // added.
    int n = 0;
    for (const QLocale& system : locales) {
        SCOPED_TRACE(system.name().toStdString());
        // Sets the application's default locale; any QLocale built afterwards without arguments
        // follows it.
        QLocale::setDefault(system);
        auto view = open<TClientView>();
        view->addBtn->click();
        TypeInto(Control<QLineEdit>(view.get(), "name"), QString("Cliente %1").arg(++n));
        auto* birth = Control<QLineEdit>(view.get(), "birthDate");
        // 05121990 must read as the 5th of December under every locale, never as the 12th of May.
        TypeInto(birth, "05121990");
        view->saveBtn->click();
        EXPECT_FALSE(Editing(*view)) << messages.last().text.toStdString();
        // Moves the cursor to this locale's client, so update opens it rather than an earlier one.
        selectRow(*view, "name", QString("Cliente %1").arg(n));
        EXPECT_EQ(
            context()
                .SqlScalar(QString("select birthdate from client where name = 'Cliente %1'").arg(n))
                .AsDateTime.date(),
            QDate(1990, 12, 5));
        // saved again unchanged, the date stays where it was
        view->updateBtn->click();
        EXPECT_EQ(birth->text(), "05/12/1990");
        // Changing the day to 25 checks that an edited date is read the same way as a new one.
        TypeInto(birth, "25121990");
        view->saveBtn->click();
        EXPECT_FALSE(Editing(*view)) << messages.last().text.toStdString();
        EXPECT_EQ(
            context()
                .SqlScalar(QString("select birthdate from client where name = 'Cliente %1'").arg(n))
                .AsDateTime.date(),
            QDate(1990, 12, 25));

        // A money edit on its own checks parsing apart from any screen. Under each locale,
        // 1.234,56 is 123456 cents, and minus five cents survives a round trip.
        TEditQx amount;
        amount.setFormato(fMoney);
        amount.setText("1.234,56");
        EXPECT_EQ(amount.AsMoney().cents(), 123456);
        amount.setAsMoney(Money::fromCents(-5));
        EXPECT_EQ(amount.AsMoney().cents(), -5);
    }
    // Puts the default back to Brazilian Portuguese, so later tests do not run under the last
    // locale tried.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

TEST_F(RegisterScreensTest, ASaveOverAnotherUsersChangeIsRefusedAndKeepsWhatWasTyped) {
    context().SqlExec("insert into client (id, seq, name) values ('cl1', 1, 'Bruno')");
    context().Transacao()->commit();
    auto view = open<TClientView>();
    selectRow(*view, "name", "Bruno");
    // The view reads Bruno before the other connection changes it, so the save below works from an
    // outdated row.
    view->updateBtn->click();
    {
        // A second connection to the same database file acts as another user. It closes at the end
        // of the block, after its commit.
        TBaseContext other;
        other.ConfigureStr(";databaseName=127.0.0.1:" + databasePath());
        ASSERT_TRUE(other.conectar());
        other.SqlExec("update client set name = 'Bruno Lima' where id = 'cl1'");
        other.Transacao()->commit();
    }
    auto* name = Control<QLineEdit>(view.get(), "name");
    TypeInto(name, "Bruno Souza");
    view->saveBtn->click();
    EXPECT_TRUE(Editing(*view));
    EXPECT_EQ(name->text(), "Bruno Souza");
    EXPECT_TRUE(messages.last().text.startsWith("Este registro foi alterado por outro usuário"));
    // The other user's change is the one kept in the table.
    EXPECT_EQ(context().SqlScalar("select name from client").AsString, "Bruno Lima");
}

TEST_F(RegisterScreensTest, AWholeNumberBeyondItsColumnIsRefused) {
    auto view = open<TClubListView>();
    view->addBtn->click();
    TypeInto(Control<QLineEdit>(view.get(), "name"), "Latam");
    auto* limit = Control<TEditQx>(view.get(), "limitemissions");
    limit->setText("99999999999");
    view->saveBtn->click();
    EXPECT_TRUE(Editing(*view));
    EXPECT_EQ(messages.last().text, "O valor 99999999999 está fora do limite permitido (de "
                                    "-2.147.483.648 a 2.147.483.647).");
    EXPECT_EQ(context().SqlScalar("select count(*) from club").AsInteger, 0);
    // With dots as thousands separators, 1.000.000 reads as one million and is stored.
    limit->setText("1.000.000");
    view->saveBtn->click();
    EXPECT_FALSE(Editing(*view));
    EXPECT_EQ(context().SqlScalar("select limitemissions from club").AsInteger, 1000000);
}

TEST_F(RegisterScreensTest, TheRegistersOpenFromTheMainWindow) {
    TMainView main;
    main.show();
    // Each entry pairs a main window action's object name with the class of the screen it opens
    // and that screen's title.
    const std::tuple<const char*, const char*, const char*> screens[] = {
        {"accountsBtn", "TAccountView", "Cadastro de contas"},
        {"Clubs1", "TClubListView", "Cadastro de Clubes"},
        {"customerBtn", "TClientView", "Cadastro de clientes"},
    };
    for (const auto& [action, screenClass, caption] : screens) {
        main.findChild<QAction*>(QLatin1String(action))->trigger();
        QWidget* screen = main.Screen(QLatin1String(screenClass));
        ASSERT_NE(screen, nullptr) << screenClass;
        EXPECT_EQ(screen->windowTitle(), caption);
        EXPECT_TRUE(static_cast<TBaseView*>(screen)->GridDataSet()->Active());
    }
    // the new database's empty chart is offered its starting accounts, and nothing else is said
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.last().text.startsWith("O plano de contas está vazio"));
}

// The validities of a club: refused outside 0..600 months with the field in focus; a changed
// validity of a saved club asks whether its lots follow, and "Não" leaves them as they are.
TEST_F(RegisterScreensTest, AClubKeepsTheValidityOfItsPointsAndAsksWhetherItsLotsFollowIt) {
    auto view = open<TClubListView>();
    view->addBtn->click();
    EXPECT_EQ(view->validityMonths->text(), "0");
    EXPECT_FALSE(view->noExpiryWithSub->isChecked());
    EXPECT_EQ(view->noExpiryWithSub->text(), "Pontos não vencem com assinatura do clube ativa");
    TypeInto(Control<QLineEdit>(view.get(), "name"), "Aurora");
    // Above 600, below 0 and not a number are each refused with the same message, naming the typed
    // text, and the cursor goes to the bonus validity field.
    for (const char* typed : {"601", "-3", "dois anos"}) {
        SCOPED_TRACE(typed);
        view->bonusValidityMonths->setText(typed);
        view->saveBtn->click();
        EXPECT_TRUE(Editing(*view));
        EXPECT_EQ(
            messages.last().text,
            QString("A validade vai de 0 (não vencem) a 600 meses; %1 não é aceito.").arg(typed));
        EXPECT_EQ(view->focusWidget(), view->bonusValidityMonths);
    }
    EXPECT_EQ(context().SqlScalar("select count(*) from club").AsInteger, 0);
    view->validityMonths->setText("24");
    view->bonusValidityMonths->setText("12");
    view->noExpiryWithSub->setChecked(true);
    // Counted before the save, so any question the save asks would show up as an extra message.
    const int shown = int(messages.messages().size());
    view->saveBtn->click();
    EXPECT_FALSE(Editing(*view));
    EXPECT_EQ(int(messages.messages().size()), shown); // a new club asks nothing
    EXPECT_EQ(ColumnTexts(view->GridDataSet(), "validitymonths"), QStringList({"24"}));

    const QString club = view->GridDataSet()->fstr("id");
    context().SqlExec("insert into account (id, seq, name) values ('a1', 0, 'Ana')");
    context().SqlExec("insert into account_club (id, accountid, clubid) values ('m1', 'a1', '%s')",
                      {club});
    // A lot of 100 points entered on 2024-01-10 under the membership just added.
    context().SqlExec("insert into inventory (id, accountclubid, createdat, quantity, cost, "
                      "isactive, pointtype) values ('lot', 'm1', '2024-01-10 10:00:00', 100, 18, "
                      "1, 0)");
    context().Transacao()->commit();
    const auto expiry = [this] {
        return context().SqlScalar("select expiresat from inventory").AsString;
    };
    // The lot's expiry follows the club's 24 months: 2024-01-10 plus 24 months is 2026-01-10.
    EXPECT_EQ(expiry(), "2026-01-10");

    // Answered no with 12 months, the lot stays at 2026-01-10 while the club stores 12. Answered
    // yes with 6, the expiry is recomputed from the entry date: 2024-01-10 plus 6 months is
    // 2024-07-10.
    const struct {
        bool yes;
        const char* months;
        const char* expiry;
    } answers[] = {{false, "12", "2026-01-10"}, {true, "6", "2024-07-10"}};
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer.months);
        messages.setConfirmAnswer(answer.yes);
        view->updateBtn->click();
        // The checkbox saved earlier comes back checked on each edit.
        EXPECT_TRUE(view->noExpiryWithSub->isChecked());
        view->validityMonths->setText(answer.months);
        view->saveBtn->click();
        EXPECT_FALSE(Editing(*view));
        EXPECT_EQ(messages.last().text,
                  "A validade mudou. Aplicar aos lotes com saldo deste clube? Sim: o vencimento "
                  "deles é recalculado a partir da data de entrada. Não: vale só para os "
                  "próximos créditos.");
        EXPECT_EQ(context().SqlScalar("select validitymonths from club").AsInteger,
                  QString(answer.months).toInt());
        EXPECT_EQ(expiry(), answer.expiry);
    }
    // a save that keeps the validities asks nothing
    const int asked = int(messages.messages().size());
    // Opening and saving without changes must not ask about the lots.
    view->updateBtn->click();
    view->saveBtn->click();
    EXPECT_EQ(int(messages.messages().size()), asked);
}

} // namespace
