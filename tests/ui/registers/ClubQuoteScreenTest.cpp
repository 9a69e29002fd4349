/*
 * Drives the club quote register through its widgets as a user would, over a database that SetUp
 * seeds with two clubs and one removed club. The type helper adds and saves one quote. listed
 * reads the grid's display texts back row by row, and stored counts the rows in the club_quote
 * table, so each test can set what the screen shows against what was written. Messages go to the
 * recorder, and setConfirmAnswer sets the answer to each confirmation the screen asks.
 */
#include "../../registers/RegisterRows.h"
#include "MessageRecorder.h"
#include "ScreenDriving.h"
#include "TestSupport.h"

#include "app/MainView.h"
#include "base/AcceptedDates.h"
#include "registers/ClubQuoteRepo.h"
#include "screens/qx_edits_dx.h"
#include "ui/registers/ClubQuoteVW.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// The register of quotes driven as a user does.
class ClubQuoteScreenTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        aereaA = NewClub("Aérea A");
        NewClub("Aérea B");
        // The third club is created and then removed, so the tests can check that a removed club
        // is not offered in the club combo.
        const QString removed = NewClub("Extinto");
        TSingleton<TClubsRepo>::GetInstance()->Remove(removed);
        view = std::make_unique<TClubQuoteView>();
        view->show();
    }
    // a new quote typed in the edit page and saved
    void type(const QString& club, const QString& day, const QString& price) {
        view->addBtn->click();
        // An empty club leaves the combo untouched, which is how the bad-input test reaches the
        // missing-club message.
        if (!club.isEmpty())
            Choose(view->clubId, club);
        view->quotedAt->setText(day);
        view->price->setText(price);
        view->saveBtn->click();
    }
    QStringList listed() {
        QStringList lines;
        // Walks the grid's dataset by row index and joins the display texts of club, date, price
        // and variation with '|'. The expected lists show the later date first.
        TBaseData* list = view->GridDataSet();
        for (int row = 0; row < list->Count(); ++row) {
            QStringList cells;
            for (const char* field : {"club", "quotedat", "price", "variacao"})
                cells << list->DisplayText(row, list->FieldIndex(field));
            lines << cells.join('|');
        }
        return lines;
    }
    // Counts straight from the table, so it sees what was written whether or not the grid was read
    // again.
    int stored() { return context().SqlScalar("select count(*) from club_quote").AsInteger; }

    MessageRecorder messages{true};
    QString aereaA;
    std::unique_ptr<TClubQuoteView> view;
};

TEST_F(ClubQuoteScreenTest, QuotesAreTypedListedAndRemoved) {
    EXPECT_EQ(view->windowTitle(), "Cotação do milheiro");
    view->addBtn->click();
    EXPECT_EQ(view->quotedAt->text(), QDate::currentDate().toString("dd/MM/yyyy"));
    QStringList offered;
    for (int i = 0; i < view->clubId->count(); ++i)
        offered << view->clubId->itemText(i);
    EXPECT_EQ(offered, QStringList({"Aérea A", "Aérea B"})); // a removed club is not offered
    view->cancelEdit();

    type("Aérea A", "01/03/2025", "17,50");
    type("Aérea A", "01/04/2025", "18,20");
    // The streamed text is evaluated only when the expectation fails, that is, only when some
    // message was recorded.
    EXPECT_TRUE(messages.empty()) << messages.last().text.toStdString();
    EXPECT_FALSE(Editing(*view));
    // The variation is the percent change against the club's previous quote, with one decimal.
    // From 17,50 to 18,20 is 0,70 / 17,50 = 4,0. The oldest quote has nothing to compare with and
    // shows empty.
    EXPECT_EQ(listed(), QStringList({"Aérea A|01/04/2025|18,20|4,0", "Aérea A|01/03/2025|17,50|"}));
    const QStringList titles{"Clube", "Data", "Valor do milheiro", "Variação"};
    for (const QString& title : titles) {
        bool shown = false;
        for (int c = 0; c < view->GridDataSet()->FieldCount(); ++c)
            shown |= view->GridDataSet()->Field(c).Visible &&
                     view->GridDataSet()->Field(c).DisplayLabel == title;
        EXPECT_TRUE(shown) << title.toStdString();
    }

    // changing the price of the selected quote
    view->GridDataSet()->First();
    view->updateBtn->click();
    EXPECT_EQ(view->clubId->currentText(), "Aérea A");
    EXPECT_EQ(view->quotedAt->text(), "01/04/2025");
    view->price->setText("18,00");
    view->saveBtn->click();
    // Recomputed after the change: (18,00 − 17,50) / 17,50 = 2,857..., shown as 2,9.
    EXPECT_EQ(listed().value(0), "Aérea A|01/04/2025|18,00|2,9");

    view->removeBtn->click();
    EXPECT_EQ(listed(), QStringList({"Aérea A|01/03/2025|17,50|"}));
    EXPECT_EQ(stored(), 1);
}

TEST_F(ClubQuoteScreenTest, BadInputsShowTheirMessageAndWriteNothing) {
    // Built from the current date, so this case is always one day in the future.
    const QString tomorrow = QDate::currentDate().addDays(1).toString("dd/MM/yyyy");
    const struct {
        const char* club;
        QString day;
        const char* price;
        QString message;
    } cases[] = {
        {"", "01/03/2025", "17,50", "Selecione o clube por favor"},
        {"Aérea A", "", "17,50", "Informe a data da cotação"},
        {"Aérea A", "31/02/2025", "17,50",
         "Existe um campo de data e/ou hora preenchido incorretamente"},
        {"Aérea A", tomorrow, "17,50", "A data da cotação não pode ser futura."},
        {"Aérea A", "31/12/1899", "17,50", QString::fromUtf8(kDateOutOfRange)},
        {"Aérea A", "01/03/2025", "0,00", "O valor do milheiro deve ser maior que zero."},
        {"Aérea A", "01/03/2025", "", "O valor do milheiro deve ser maior que zero."},
    };
    // Each case starts from a fresh add. It must show its error and keep the edit page open, and
    // it is cancelled before the next case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        messages.clear();
        type(c.club, c.day, c.price);
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.last().caption, "Erro");
        EXPECT_EQ(messages.last().text, c.message);
        EXPECT_TRUE(Editing(*view));
        view->cancelEdit();
    }
    EXPECT_EQ(stored(), 0);
    // the money edit takes no text and no third decimal
    view->addBtn->click();
    TypeInto(view->price, "abc");
    EXPECT_EQ(view->price->AsMoney(), Money());
    // A third decimal is dropped, not rounded: 17,555 stays 17,55.
    TypeInto(view->price, "17,555");
    EXPECT_EQ(view->price->text(), "17,55");
}

TEST_F(ClubQuoteScreenTest, ASecondQuoteOfTheDayAsksBeforeReplacingTheFirst) {
    type("Aérea A", "01/03/2025", "17,50");
    messages.clear();
    messages.setConfirmAnswer(false);
    type("Aérea A", "01/03/2025", "17,80");
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.last().text, "Já existe cotação de Aérea A em 01/03/2025 (R$ 17,50). "
                                    "Substituir?");
    EXPECT_TRUE(Editing(*view));
    // Set before leaving the edit, so any question asked on cancel is answered yes.
    messages.setConfirmAnswer(true);
    view->cancelEdit();
    EXPECT_EQ(listed(), QStringList({"Aérea A|01/03/2025|17,50|"}));

    // Answered yes, the same club and day replace the earlier quote instead of adding a row. With
    // a single quote there is no variation.
    type("Aérea A", "01/03/2025", "17,80");
    EXPECT_FALSE(Editing(*view));
    EXPECT_EQ(listed(), QStringList({"Aérea A|01/03/2025|17,80|"}));
    EXPECT_EQ(stored(), 1);
}

// A slipped comma: 2850 typed for 28,50 is far from the club's quote before that day.
TEST_F(ClubQuoteScreenTest, APriceFarFromThePreviousQuoteIsConfirmedFirst) {
    type("Aérea A", "01/03/2025", "28,50");
    // 42,00 against 28,50 differs by 13,50 / 28,50 ≈ 47%, under the 50% limit.
    type("Aérea A", "10/03/2025", "42,00");    // within 50%: no question
    type("Aérea B", "01/02/2025", "2.850,00"); // no earlier quote of its club: no question
    EXPECT_TRUE(messages.empty()) << messages.last().text.toStdString();

    messages.setConfirmAnswer(false);
    // Dated 05/03, it is compared with the 01/03 quote, not with the later 10/03 one.
    type("Aérea A", "05/03/2025", "2.850,00");
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.last().text,
              "A cotação de R$ 2.850,00 difere mais de 50% da anterior de Aérea A "
              "(R$ 28,50 em 01/03/2025). Gravar assim mesmo?");
    messages.setConfirmAnswer(true);
    view->cancelEdit();
    EXPECT_EQ(stored(), 3);

    messages.clear();
    // 14,00 against 28,50 differs by 14,50 / 28,50 ≈ 51%, so the question is asked again. Answered
    // yes, the quote is saved as a fourth row.
    type("Aérea A", "05/03/2025", "14,00");
    EXPECT_EQ(messages.messages().size(), 1);
    EXPECT_FALSE(Editing(*view));
    EXPECT_EQ(stored(), 4);
}

TEST_F(ClubQuoteScreenTest, TheRegisterOpensFromItsMenuItemAndButton) {
    TMainView main;
    main.show();
    // The menu action and the toolbar button must each open the same register, found by its class
    // name.
    for (const char* action : {"Cotacaodomilheiro1", "quoteBtn"}) {
        main.findChild<QAction*>(QLatin1String(action))->trigger();
        QWidget* screen = main.Screen(QStringLiteral("TClubQuoteView"));
        ASSERT_NE(screen, nullptr) << action;
        EXPECT_EQ(screen->windowTitle(), "Cotação do milheiro");
    }
}

} // namespace
