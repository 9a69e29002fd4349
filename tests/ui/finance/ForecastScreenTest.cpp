/*
 * Drives the forecast screen through its widgets against a database and checks both what the
 * screen shows and the rows it stores. The cases cover entering a payable split into installments,
 * saves refused field by field, and payment with a difference and its reversal. They also cover
 * receivables, card forecasts that are refused payment here, shifting due dates with a failing
 * update, and the double confirmation on removal. The fixture creates the data, and its `messages`
 * recorder captures every dialog. Each test opens its own view, often after inserting rows, so the
 * grid starts from what is stored.
 */
#include "FinanceScreenFixture.h"

#include "screens/qx_edits_dx.h"
#include "ui/finance/FinancialForecastVW.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

// Adds three helpers on top of the finance fixture: one reads stored forecasts as flat strings,
// and two perform screen steps that several tests repeat.
class ForecastScreenTest : public FinanceScreenTest {
protected:
    // every forecast as "direction|status|amount|due|installment/quantity|account"
    QStringList stored() {
        // The order by due date and then direction keeps comparisons stable. In the payment test
        // the paid expense due 2024-01-10 comes before the difference dated 2024-01-15. A row
        // without installments reads "0/0".
        return rows("select direction, status, cast(amount as varchar(20)), "
                    "cast(cast(dueat as date) as varchar(10)), installment || '/' || "
                    "quantityinstallments, planid from financial_forecast order by dueat, "
                    "direction");
    }
    // the search panel's search with no filter: forecasts of every status
    void listEverything(TFinancialForecastView& view) {
        // searchEvent is a callable, so it is checked before being invoked. An ASSERT in a void
        // helper returns only from the helper, and the calling test goes on.
        ASSERT_TRUE(view.searchEvent);
        view.searchEvent({});
        // The grid must still be bound to the forecasts dataset after the search, or later row
        // counts would be read from another set.
        ASSERT_EQ(view.GridDataSet(), forecasts().DataClient());
    }
    // the payment page opened on the grid's row, the amount typed and left
    void startPayment(TFinancialForecastView& view, const QString& paid) {
        // ToolButton1 is the "Quitar conta" button and acts on the grid's current row.
        view.ToolButton1->click();
        ASSERT_TRUE(showing(view, view.abaPay));
        TypeInto(view.pay_amount, paid);
        // Typing alone does not recompute the difference. The exit handler does, as the payment
        // test shows when it changes 100,00 to 98,00.
        view.payAmountExit();
    }
};

TEST_F(ForecastScreenTest, APayableInInstallmentsIsEnteredOnTheScreen) {
    auto view = open<TFinancialForecastView>();
    EXPECT_EQ(tabCaption(*view, view->abaGrid), "Registro de conta");
    EXPECT_TRUE(view->searchBtn->isVisible());
    EXPECT_EQ(view->ToolButton1->toolTip(), "Quitar conta");
    EXPECT_EQ(view->ToolButton3->toolTip(), "Estornar conta quitada");

    view->addBtn->click();
    // The direction starts unselected. The "no direction" refused-save case depends on this.
    EXPECT_EQ(view->direction->currentIndex(), -1);
    EXPECT_EQ(items(view->direction), QStringList({"Entrada", "Saída"}));
    EXPECT_EQ(items(view->accountCardId).value(0), "(nenhum)");
    // directionExit must follow the index change, because it reloads the plan list for that
    // direction. "Entrada" lists income plans and hides the card panel, while "Saída" lists
    // expense plans and shows it.
    view->direction->setCurrentIndex(0);
    view->directionExit();
    EXPECT_EQ(items(view->planid), QStringList({"Juros recebidos", "Vendas de milhas"}));
    EXPECT_FALSE(view->panelCartao->isVisible());
    view->direction->setCurrentIndex(1);
    view->directionExit();
    EXPECT_EQ(items(view->planid), QStringList({"Compras de pontos", "Tarifas"}));
    EXPECT_TRUE(view->panelCartao->isVisible());

    choose(view->planid, "Compras de pontos");
    // Dates are typed as ddMMyyyy digits.
    TypeInto(view->eventDay, "05012024");
    TypeInto(view->amount, "300,00");
    TypeInto(view->dueat, "10012024");
    TypeInto(view->splitInstallmentsQuantity, "3");
    TypeInto(view->historic, "Notebook");
    view->saveBtn->click();
    // Streaming the last message makes a refused save say why it was refused.
    ASSERT_TRUE(messages.empty()) << messages.last().text.toStdString();
    EXPECT_TRUE(showing(*view, view->abaGrid));
    // Direction 1 is the expense side and status 0 is open. 300,00 over 3 gives 100,00 each. The
    // day 10 is kept and the month advances once per installment.
    EXPECT_EQ(stored(), QStringList({"1|0|100.00|2024-01-10|1/3|" + expense,
                                     "1|0|100.00|2024-02-10|2/3|" + expense,
                                     "1|0|100.00|2024-03-10|3/3|" + expense}));
    EXPECT_EQ(ColumnTexts(view->GridDataSet(), "amount"),
              QStringList({"100,00", "100,00", "100,00"}));

    // an installment shows its place and is saved alone, never divided again
    const QStringList shown{"1/3", "2/3", "3/3"};
    // Each installment opened for editing shows its place, keeps quantity and direction locked,
    // and saves back as one row. The count stays 3 afterwards.
    for (int row = 0; row < 3; ++row) {
        view->grid->selectRow(row);
        view->updateBtn->click();
        EXPECT_EQ(view->splitInstallmentsQuantity->text(), shown[row]);
        EXPECT_FALSE(view->splitInstallmentsQuantity->isEnabled());
        EXPECT_FALSE(view->direction->isEnabled());
        EXPECT_EQ(view->planid->currentText(), "Compras de pontos");
        EXPECT_EQ(view->amount->AsMoney(), M("100.00"));
        view->saveBtn->click();
    }
    EXPECT_EQ(stored().size(), 3);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ForecastScreenTest, ARefusedSaveNamesItsFieldAndWritesNothing) {
    // Each case breaks exactly one thing and names the message and the widget that must receive
    // focus.
    const struct {
        const char* name;
        bool chooseDirection;
        const char *eventDay, *amount, *historic;
        const char* message;
        const char* field;
    } cases[] = {
        {"no direction", false, "05012024", "10,00", "Conta",
         "Entrada ou saída precisa ser selecionada", "direction"},
        {"no amount", true, "05012024", "0,00", "Conta", "Valor deve ser maior que zero", "amount"},
        {"no event day", true, "", "10,00", "Conta", "Data do evento precisa ser preenchida",
         "eventDay"},
        {"no description", true, "05012024", "10,00", "", "Histórico precisa ser preenchido",
         "historic"},
        {"a day that does not exist", true, "31022024", "10,00", "Conta",
         "Existe um campo de data e/ou hora preenchido incorretamente", "eventDay"},
    };
    auto view = open<TFinancialForecastView>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the messages each round makes last() belong to this case.
        messages.clear();
        view->addBtn->click();
        if (c.chooseDirection) {
            // The valid cases choose the expense side and its "Tarifas" plan, so only the listed
            // fault remains.
            view->direction->setCurrentIndex(1);
            view->directionExit();
            choose(view->planid, "Tarifas");
        }
        TypeInto(view->eventDay, c.eventDay);
        TypeInto(view->amount, c.amount);
        TypeInto(view->dueat, "10012024");
        TypeInto(view->historic, c.historic);
        view->saveBtn->click();
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.last().text, QString::fromUtf8(c.message));
        // Focus must land on the widget whose object name the case gives.
        EXPECT_EQ(view->focusWidget(), Control<QWidget>(view.get(), c.field));
        EXPECT_TRUE(showing(*view, view->abaCadastro));
        EXPECT_TRUE(stored().isEmpty());
        // Leaves the edit before the next round clicks add again. The empty stored() check above
        // confirms nothing was written.
        view->cancelEdit();
    }
}

// 98,00 paid for 100,00: the 2,00 less goes the other way, as income.
TEST_F(ForecastScreenTest, APaymentWithADifferenceIsBookedAndReversed) {
    // A single open expense of 100,00 due 10/01/2024.
    newForecast(goOut, expense, M("100.00"), Day(2024, 1, 10));
    auto view = open<TFinancialForecastView>();
    ASSERT_EQ(view->GridDataSet()->Count(), 1);

    startPayment(*view, "100,00");
    EXPECT_EQ(tabCaption(*view, view->abaPay), "Quitação Compras de pontos");
    EXPECT_EQ(view->lbPayBank->text(), "Banco de pagamento");
    EXPECT_EQ(view->lbPayAmount->text(), "Valor pagamento");
    EXPECT_EQ(view->pay_paidAt->text(), QDate::currentDate().toString("dd/MM/yyyy"));
    EXPECT_EQ(items(view->pay_bankPlanId), QStringList({"Banco Aurora"}));
    // With the full amount typed the difference is zero, so no plan for it can be chosen.
    EXPECT_FALSE(view->pay_difPlanId->isEnabled());
    EXPECT_EQ(view->pay_difAmount->AsMoney(), Money());

    TypeInto(view->pay_amount, "98,00");
    view->payAmountExit();
    // The difference is paid minus forecast: 98,00 − 100,00 = −2,00. A nonzero value enables the
    // difference plan and lists the income plans, the side opposite the expense.
    EXPECT_EQ(view->pay_difAmount->AsMoney(), M("-2.00"));
    EXPECT_TRUE(view->pay_difPlanId->isEnabled());
    EXPECT_EQ(items(view->pay_difPlanId), QStringList({"Juros recebidos", "Vendas de milhas"}));

    // the bank is required before anything is written
    view->payConfirmBtn->click();
    EXPECT_EQ(messages.last().text, "Banco de pagamento precisa ser selecionado");
    // The failed confirm wrote no entry to financial.
    EXPECT_EQ(count("select count(*) from financial"), 0);

    TypeInto(view->pay_paidAt, "15012024");
    choose(view->pay_bankPlanId, "Banco Aurora");
    choose(view->pay_difPlanId, "Juros recebidos");
    TypeInto(view->pay_difHistoric, "Desconto");
    // Clears the bank warning so the empty check covers only this confirm.
    messages.clear();
    view->payConfirmBtn->click();
    ASSERT_TRUE(messages.empty()) << messages.last().text.toStdString();
    EXPECT_TRUE(showing(*view, view->abaGrid));
    EXPECT_FALSE(view->page->isTabVisible(view->page->indexOf(view->abaPay)));
    // The default grid lists only open forecasts, so the paid one disappears from it.
    EXPECT_EQ(view->GridDataSet()->Count(), 0);
    // The forecast keeps 100.00 and becomes status 1. The 2,00 difference is stored as a new
    // income forecast dated on the payment day, with no installments.
    EXPECT_EQ(stored(), QStringList({"1|1|100.00|2024-01-10|1/1|" + expense,
                                     "0|1|2.00|2024-01-15|0/0|" + otherIn}));
    // The bank gets one balance row on the payment day carrying 98,00, the amount actually paid.
    EXPECT_EQ(balances(bank), QStringList({"2024-01-15|0.00|0.00|98.00|-98.00"}));

    // reversed from the list of every forecast: the forecast reopens, the difference goes
    listEverything(*view);
    // The unfiltered search lists the paid forecast and the difference forecast.
    EXPECT_EQ(view->GridDataSet()->Count(), 2);
    selectRow(*view, "amount", "100,00");
    // paid, it is not removed: its entry would stay with nothing to reverse it
    view->removeBtn->click();
    // The refused removal deletes nothing: both forecasts and the one financial entry remain.
    EXPECT_EQ(messages.last().caption, "Atenção");
    EXPECT_EQ(messages.last().text,
              "Esta conta já foi paga: estorne o pagamento antes de excluí-la.");
    EXPECT_EQ(stored().size(), 2);
    EXPECT_EQ(count("select count(*) from financial"), 1);
    // With the confirmation answered no, the reversal does nothing and the entry stays.
    messages.setConfirmAnswer(false);
    view->ToolButton3->click();
    EXPECT_EQ(messages.last().text, "Deseja mesmo estornar o registro selecionado");
    EXPECT_EQ(count("select count(*) from financial"), 1);
    messages.setConfirmAnswer(true);
    view->ToolButton3->click();
    // Reversal reopens the forecast as status 0, removes the difference forecast and clears
    // financial.
    EXPECT_EQ(stored(), QStringList({"1|0|100.00|2024-01-10|1/1|" + expense}));
    EXPECT_EQ(count("select count(*) from financial"), 0);
    EXPECT_EQ(ColumnTexts(view->GridDataSet(), "amount"), QStringList({"100,00"}));

    // an open forecast cannot be reversed: the domain's message is shown
    view->ToolButton3->click();
    // This runs on the reopened forecast, which is the grid's only row.
    EXPECT_EQ(messages.last().text, "Registro não tem id de fechamento");
}

TEST_F(ForecastScreenTest, AReceivableIsReceivedWithItsOwnCaptions) {
    newForecast(goIn, revenue, M("50.00"), Day(2024, 1, 10));
    auto view = open<TFinancialForecastView>();
    startPayment(*view, "50,00");
    // The captions follow the direction: a receivable reads "recebimento".
    EXPECT_EQ(view->lbPayBank->text(), "Banco de recebimento");
    EXPECT_EQ(view->lbPayAmount->text(), "Valor recebimento");
    choose(view->pay_bankPlanId, "Banco Aurora");
    view->payConfirmBtn->click();
    // The amount paid equals the forecast, so there is no difference row, only the receivable
    // marked as paid.
    EXPECT_EQ(stored(), QStringList({"0|1|50.00|2024-01-10|1/1|" + revenue}));
    EXPECT_EQ(count("select count(*) from financial_forecast"), 1);

    // "Voltar" leaves the page without writing
    newForecast(goIn, revenue, M("70.00"), Day(2024, 2, 10));
    // Refresh makes the grid pick up the row inserted behind it. The paid 50,00 stays out of the
    // grid, so payment starts on the 70,00.
    view->GridDataSet()->Refresh();
    startPayment(*view, "70,00");
    view->payFinanUndoBtn->click();
    EXPECT_TRUE(showing(*view, view->abaGrid));
    // The single entry is still the one from the first receipt.
    EXPECT_EQ(count("select count(*) from financial"), 1);
}

TEST_F(ForecastScreenTest, ACardsForecastIsPaidAndReversedOnlyThroughItsInvoice) {
    const QString card = newCard();
    const QString id = newForecast(goOut, expense, M("80.00"), Day(2024, 1, 10));
    // The card is attached straight in the table and committed before the screen opens, so the
    // screen reads it from the start.
    context().SqlExec("update financial_forecast set accountcardid = '%s'", {card});
    context().Transacao()->commit();
    auto view = open<TFinancialForecastView>();
    view->ToolButton1->click();
    EXPECT_EQ(messages.last().caption, "Atenção");
    EXPECT_EQ(messages.last().text, "Cartão de crédito. Por favor utilize a fatura para quitação");
    EXPECT_TRUE(showing(*view, view->abaGrid));
    view->ToolButton3->click();
    EXPECT_EQ(messages.last().text, "Quitação de cartão de crédito deve ser estornada pela fatura");
    // Exactly two dialogs appear, one for each refusal, and the forecast stays open and unchanged.
    EXPECT_EQ(messages.messages().size(), 2);
    EXPECT_EQ(stored(), QStringList({"1|0|80.00|2024-01-10|1/1|" + expense}));

    view->updateBtn->click();
    // Editing shows the attached card by name and keeps the card panel visible.
    EXPECT_EQ(view->accountCardId->currentText(), "Visa Ouro");
    EXPECT_TRUE(view->panelCartao->isVisible());
}

TEST_F(ForecastScreenTest, DueDatesMoveForwardAndBackAndAFailureIsShown) {
    newForecast(goOut, expense, M("10.00"), Day(2024, 1, 31));
    auto view = open<TFinancialForecastView>();
    view->AjustarMesSeguinte->trigger();
    // 31/01/2024 plus a month becomes 29/02/2024, the last day of that leap-year month.
    EXPECT_EQ(ColumnTexts(view->GridDataSet(), "dueat"), QStringList({"29/02/2024"}));
    view->AjustarMesAnterior->trigger();
    // Going back gives 29/01 and not 31/01: the day lost to the clamp is not restored.
    EXPECT_EQ(ColumnTexts(view->GridDataSet(), "dueat"), QStringList({"29/01/2024"}));
    EXPECT_TRUE(messages.empty());

    // The database now rejects updates to financial_forecast.
    refuse("financial_forecast", "update");
    view->AjustarMesSeguinte->trigger();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.last().caption, "Erro");
    EXPECT_TRUE(messages.last().text.contains("Recusado pelo banco"));
    // The failed shift leaves the earlier due date in place, and no transaction is left open.
    EXPECT_EQ(stored(), QStringList({"1|0|10.00|2024-01-29|1/1|" + expense}));
    EXPECT_FALSE(context().Transacao()->active());
}

TEST_F(ForecastScreenTest, RemovalAsksTwice) {
    newForecast(goOut, expense, M("10.00"), Day(2024, 1, 31));
    auto view = open<TFinancialForecastView>();
    int asked = 0;
    // the first question is the register's, the second the screen's: answer yes, then no
    SetMessageHandler([&](TMessageKind, const QString&, const QString& text) {
        ++asked;
        // The handler's return value is the answer. Two questions confirm that the first yes led
        // to the second, and the no to the second leaves the row.
        return !text.startsWith("Deseja mesmo excluir o registro selecionado?");
    });
    view->removeBtn->click();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(view->GridDataSet()->Count(), 1);
    // Answering yes to both questions lets the removal go through.
    SetMessageHandler([](TMessageKind, const QString&, const QString&) { return true; });
    view->removeBtn->click();
    EXPECT_EQ(view->GridDataSet()->Count(), 0);
    EXPECT_TRUE(stored().isEmpty());
}

} // namespace
