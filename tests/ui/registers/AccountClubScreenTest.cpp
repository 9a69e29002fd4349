/*
 * Drives the account/club membership view through its buttons and checks both the widgets and the
 * database rows. The fixture creates João and two clubs. `open` builds and shows a fresh view, and
 * `openPlans` first inserts João's membership in Clube Destino so the grid has a row, then
 * switches to the plan page. The tests cover save validation, the refusal to remove a membership
 * that holds points, and how subscription or bonus plans are saved with or without a linked
 * financial recurrence. `messages` collects the dialogs the view raises, and the tests read the
 * last one or set its confirm answer.
 */
#include "../../registers/MembershipFixture.h"

#include "MessageRecorder.h"
#include "ScreenDriving.h"
#include "screens/DataGrid.h"
#include "screens/qx_edits_dx.h"
#include "ui/registers/AccountClubVW.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>

namespace {

// The membership screen with João and two clubs.
class AccountClubScreenTest : public MembershipTest {
protected:
    void SetUp() override {
        MembershipTest::SetUp();
        joao = NewAccount("João");
        destino = NewClub("Clube Destino", ctAirline);
        // Clube Origem only serves as a second entry in the club list, since no test here gives it
        // a membership.
        NewClub("Clube Origem", ctBank);
    }
    void open() {
        view = std::make_unique<TAccountClubView>();
        view->show();
    }
    // the plan page of João's membership in Clube Destino
    void openPlans() {
        // The membership must exist before the view is built, so the grid loads it and the
        // signatures button acts on that row.
        newMembership(joao, destino);
        open();
        view->signaturesBtn->click();
    }

    QString joao, destino;
    std::unique_ptr<TAccountClubView> view;
    MessageRecorder messages{true};
};

TEST_F(AccountClubScreenTest, AMembershipNeedsItsAccountAndClub) {
    open();
    EXPECT_EQ(view->windowTitle(), "Cadastro de Clubes/Contas");
    EXPECT_EQ(view->page->tabText(view->page->indexOf(view->abaGrid)), "Clubes");
    EXPECT_FALSE(view->page->isTabVisible(view->page->indexOf(view->abaAssinatura)));
    EXPECT_EQ(view->signaturesBtn->toolTip(), "Assinatura do clube");

    view->addBtn->click();
    EXPECT_EQ(view->page->tabText(view->page->indexOf(view->abaCadastro)), "Cadastro de Clube");
    EXPECT_EQ(view->accountid->currentIndex(), -1);
    // Validation checks the account first and then the club. Each failure moves focus to the combo
    // at fault and writes nothing, which is why the count is still zero at the end of this block.
    view->saveBtn->click();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.last().text, "Selecione a conta por favor");
    EXPECT_EQ(view->focusWidget(), view->accountid);
    Choose(view->accountid, "João");
    view->saveBtn->click();
    EXPECT_EQ(messages.last().text, "Selecione o clube por favor");
    EXPECT_EQ(view->focusWidget(), view->clubid);
    EXPECT_EQ(count("select count(*) from account_club"), 0);

    Choose(view->clubid, "Clube Destino");
    // The date is typed as day/month/year, so 02/01/2024 is read back from the database as
    // 2024-01-02.
    view->signedat->setText("02/01/2024");
    // The recorder is cleared so that the emptiness check only sees messages from this save.
    messages.clear();
    view->saveBtn->click();
    EXPECT_TRUE(messages.empty()) << messages.last().text.toStdString();
    EXPECT_FALSE(Editing(*view));
    EXPECT_EQ(rows("select a.name, c.name, cast(cast(ac.signedat as date) as varchar(10)) from "
                   "account_club ac "
                   "join account a on a.id = ac.accountid join club c on c.id = ac.clubid"),
              QStringList({"João|Clube Destino|2024-01-02"}));
    ASSERT_EQ(view->GridDataSet()->Count(), 1);

    view->updateBtn->click();
    EXPECT_EQ(view->accountid->currentText(), "João");
    EXPECT_EQ(view->clubid->currentText(), "Clube Destino");
    EXPECT_EQ(view->signedat->text(), "02/01/2024");
}

TEST_F(AccountClubScreenTest, AMembershipWithPointsIsNotRemoved) {
    const QString membership = newMembership(joao, destino);
    // An inventory row of 10 points at cost 18 is tied to the membership. It is committed so the
    // view's own queries can see it.
    context().SqlExec(QStringLiteral("insert into inventory (id, accountclubid, createdat, "
                                     "quantity, cost, isactive, pointtype) values ('i1', '%1', "
                                     "'2024-01-10 09:00:00', 10, 18, 1, 0)")
                          .arg(membership));
    context().Transacao()->commit();
    open();
    view->removeBtn->click();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.last().caption, "Erro");
    EXPECT_EQ(view->GridDataSet()->Count(), 1);
    EXPECT_EQ(count("select count(*) from account_club"), 1);
}

TEST_F(AccountClubScreenTest, ASubscriptionIsSavedWithItsMonthlyRecurrence) {
    openPlans();
    ASSERT_EQ(view->page->currentWidget(), view->abaAssinatura);
    EXPECT_EQ(view->page->tabText(view->page->indexOf(view->abaAssinatura)),
              "Assinatura Clube Destino João");
    // While the plan page is shown, the main toolbar stays disabled until undoViewSignBtn returns
    // to the grid.
    EXPECT_FALSE(view->toolbar->isEnabled());
    EXPECT_TRUE(view->gridSign->isVisible());
    EXPECT_FALSE(view->scrollSign->isVisible());

    view->updateSignBtn->click(); // no plan yet: nothing to change
    EXPECT_FALSE(view->scrollSign->isVisible());
    view->addSignBtn->click();
    ASSERT_TRUE(view->scrollSign->isVisible());
    // A new plan starts with no type, and cost, end date and interval stay disabled until a type
    // is chosen.
    EXPECT_EQ(view->sign_pointtype->currentIndex(), -1);
    EXPECT_TRUE(view->sign_pointtype->isEnabled());
    EXPECT_FALSE(view->sign_cost->isEnabled());
    EXPECT_FALSE(view->sign_endsat->isEnabled());
    EXPECT_FALSE(view->sign_interval->isEnabled());

    Choose(view->sign_pointtype, "Assinatura");
    EXPECT_TRUE(view->sign_cost->isEnabled());
    EXPECT_TRUE(view->sign_vinculateRecurrence->isVisible());
    // The historic is composed as "Assinatura <club> <account> <quantity>K". Quantity 0 gives 0K,
    // then +10 and +1 give 11K, and 11 is the quantity stored later.
    EXPECT_EQ(view->sign_historic->text(), "Assinatura Clube Destino João 0K");
    view->SpeedButton1->click(); // +10K
    view->SpeedButton2->click(); // +1K
    EXPECT_EQ(view->sign_historic->text(), "Assinatura Clube Destino João 11K");
    // Leaving the start date proposes its day as the points day, so 05/01 gives 5. Leaving 20/01
    // afterwards keeps the 5 that is already set.
    TypeAndLeave(view->sign_startsat, "05/01/2024");
    EXPECT_EQ(view->sign_daypoint->AsInteger(), 5); // the start's day is proposed
    TypeAndLeave(view->sign_startsat, "20/01/2024");
    EXPECT_EQ(view->sign_daypoint->AsInteger(), 5); // but not over a day given
    TypeAndLeave(view->sign_startsat, "05/01/2024");
    view->sign_endsat->setText("05/06/2024");
    view->sign_cost->setText("49,90");
    view->sign_vinculateRecurrence->setChecked(true);

    // the recurrence is refused before anything is written
    view->sign_dayRecurrence->setText("10");
    // A linked recurrence without a chosen plan of accounts stops the save before any write. The
    // editor stays open and both tables stay empty.
    view->saveSignBtn->click();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.last().text, "Nenhum plano de contas selecionado para a recorrência");
    EXPECT_TRUE(view->scrollSign->isVisible());
    EXPECT_EQ(count("select count(*) from aclub_signature_point"), 0);
    EXPECT_EQ(count("select count(*) from financial_recurrence"), 0);

    Choose(view->sign_planid, "Compras de pontos");
    messages.clear();
    // A single save writes both rows. The recurrence gets direction 1, amount equal to the cost
    // (49.90), day 10, and validity months taken from the start (2024-01) and the end (2024-06).
    // Its historic is the plan's historic plus " dia " and the points day.
    view->saveSignBtn->click();
    EXPECT_TRUE(messages.empty()) << messages.last().text.toStdString();
    EXPECT_FALSE(view->scrollSign->isVisible());
    EXPECT_EQ(view->DataSetSign()->Count(), 1);
    EXPECT_EQ(rows("select pointtype, cast(quantity as integer), cost, daypoint, historic from "
                   "aclub_signature_point"),
              QStringList({"1|11|49.90|5|Assinatura Clube Destino João 11K"}));
    EXPECT_EQ(rows("select direction, amount, dayrecurrence, validitystarts, validityends, "
                   "historic from financial_recurrence"),
              QStringList({"1|49.90|10|2024-01|2024-06|Assinatura Clube Destino João 11K dia 5"}));

    // an existing plan keeps its type and shows its recurrence
    view->updateSignBtn->click();
    // Index 0 of the type list is Assinatura, and the type is locked once the plan exists.
    EXPECT_FALSE(view->sign_pointtype->isEnabled());
    EXPECT_EQ(view->sign_pointtype->currentIndex(), 0);
    EXPECT_EQ(view->sign_historic->text(), "Assinatura Clube Destino João 11K");
    EXPECT_TRUE(view->sign_recurrenceInfo->toPlainText().startsWith(
        "Assinatura Clube Destino João 11K dia 5"));
    EXPECT_TRUE(view->sign_vinculateRecurrence->isChecked());
    view->sign_quantity->setText("12");
    EXPECT_EQ(view->sign_historic->text(), "Assinatura Clube Destino João 12K");
    view->sign_cost->setText("59,90");
    // Saving the edited plan rewrites the amount of the existing recurrence, so the table still
    // holds one row, now 59.90.
    view->saveSignBtn->click();
    EXPECT_EQ(rows("select amount from financial_recurrence"), QStringList({"59.90"}));

    // deleting the plan leaves its recurrence in the finance book
    messages.setConfirmAnswer(true);
    // The confirmation is answered yes, so the plan row goes while its recurrence stays in
    // financial_recurrence.
    view->removeSignBtn->click();
    EXPECT_EQ(messages.last().text, "Deseja mesmo excluir o registro?");
    EXPECT_EQ(view->DataSetSign()->Count(), 0);
    EXPECT_EQ(count("select count(*) from financial_recurrence"), 1);

    view->undoViewSignBtn->click();
    EXPECT_EQ(view->page->currentWidget(), view->abaGrid);
    EXPECT_TRUE(view->toolbar->isEnabled());
    EXPECT_TRUE(view->addBtn->isEnabled());
}

TEST_F(AccountClubScreenTest, ABonusTakesAnIntervalAndNoCost) {
    openPlans();
    view->addSignBtn->click();
    Choose(view->sign_pointtype, "Assinatura");
    view->sign_cost->setText("49,90");
    view->sign_endsat->setText("05/06/2024");
    // Switching from Assinatura to Bônus resets cost to 0 and clears the end date, whose empty
    // mask reads "//". It also enables the interval and hides the recurrence link.
    Choose(view->sign_pointtype, "Bônus");
    EXPECT_FALSE(view->sign_cost->isEnabled());
    EXPECT_EQ(view->sign_cost->AsValue(), 0);
    EXPECT_EQ(view->sign_endsat->text(), "//");
    EXPECT_TRUE(view->sign_interval->isEnabled());
    EXPECT_FALSE(view->sign_vinculateRecurrence->isVisible());
    view->sign_quantity->setText("2,5");
    // The bonus historic uses the prefix "Bonus" without the accent and keeps the decimal comma,
    // so 2,5 gives 2,5K.
    EXPECT_EQ(view->sign_historic->text(), "Bonus Clube Destino João 2,5K");
    view->sign_interval->setText("3,6,9");
    TypeAndLeave(view->sign_startsat, "01/01/2024");
    view->saveSignBtn->click();
    // Bônus is stored as point type 3, while Assinatura was stored as 1 in the earlier test.
    EXPECT_EQ(rows("select pointtype, interval, cost, historic from aclub_signature_point"),
              QStringList({"3|3,6,9|0.00|Bonus Clube Destino João 2,5K"}));
}

TEST_F(AccountClubScreenTest, APlanSavedWithoutATypeIsABonus) {
    openPlans();
    view->addSignBtn->click();
    view->sign_quantity->setText("1");
    // Without a type the historic is not generated, yet the saved row gets point type 3, the same
    // as Bônus.
    EXPECT_EQ(view->sign_historic->text(), ""); // no type: the historic is left alone
    view->saveSignBtn->click();
    EXPECT_EQ(rows("select pointtype from aclub_signature_point"), QStringList({"3"}));
}

} // namespace
