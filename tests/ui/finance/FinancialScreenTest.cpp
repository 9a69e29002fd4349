/*
 * Drives the ledger screen (TFinancialView) and its three side pages as a user would: typed
 * entries with their validation, a payment page that closes a forecast, transfers between accounts
 * or onto a card, and the cash-flow page with its chart and its recurrence list. The fixture adds
 * a second bank in SetUp so transfers have a destination. clipped finds controls that a page cuts
 * off, and enterHandEntry fills the entry form. Results are checked both as stored rows, with dot
 * decimals and ISO days, and as the grids display them, with comma decimals and dd/MM/yyyy days.
 * Tests touching today's month build their expectations from the current date.
 */
#include "FinanceScreenFixture.h"

#include "finance/CashFlowRepo.h"
#include "finance/FinancialRecurrenceRepo.h"
#include "finance/PostFinancialUseCase.h"
#include "finance/ReopenForeCastUseCase.h"
#include "screens/FormControls.h"
#include "screens/PlotColumns.h"
#include "screens/qx_edits_dx.h"
#include "ui/finance/CashFlowChart.h"
#include "ui/finance/CashFlowPage.h"
#include "ui/finance/FinancialRecurrenceApplyModal.h"
#include "ui/finance/FinancialVW.h"
#include "ui/finance/PaymentPage.h"
#include "ui/finance/TransferPage.h"

#include <QAbstractAxis>
#include <QAction>
#include <QApplication>
#include <QBarSet>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QToolButton>
#include <numeric>

namespace {

class FinancialScreenTest : public FinanceScreenTest {
protected:
    void SetUp() override {
        FinanceScreenTest::SetUp();
        // A second cash-or-bank account, so the bank combos list two accounts and transfers have a
        // destination.
        second = newPlan("Banco Brisa", kCashOrBank);
    }
    // the visible controls of a page that stand outside it or are narrower than their text
    static QStringList clipped(QWidget* page) {
        QStringList found;
        const QRect area = page->rect();
        for (QWidget* control : page->findChildren<QWidget*>()) {
            // Hidden controls and Qt's own internal children, whose object names start with qt_,
            // are skipped.
            if (!control->isVisible() || control->objectName().startsWith("qt_"))
                continue;
            // Only controls that show text or content are measured; layouts' containers and other
            // plain widgets are skipped.
            if (!qobject_cast<QLabel*>(control) && !qobject_cast<QLineEdit*>(control) &&
                !qobject_cast<QComboBox*>(control) && !qobject_cast<QAbstractButton*>(control) &&
                !qobject_cast<QGroupBox*>(control) && !qobject_cast<QTableView*>(control) &&
                !qobject_cast<QGraphicsView*>(control))
                continue;
            // The control's origin is mapped into page coordinates, so a nested control is
            // compared against the page's rectangle rather than its parent's.
            const QRect shown(control->mapTo(page, QPoint(0, 0)), control->size());
            // Unnamed controls are reported by their class name, so a report still points at some
            // widget.
            const QString name = control->objectName().isEmpty()
                                     ? QString::fromLatin1(control->metaObject()->className())
                                     : control->objectName();
            // A control lying outside the page is reported once as outside, even if it is also
            // narrow; a control inside is narrow when either side is below its minimumSizeHint,
            // for example a 40-pixel button whose hint is 60.
            if (!area.contains(shown))
                found << name + " outside";
            else if (control->width() < control->minimumSizeHint().width() ||
                     control->height() < control->minimumSizeHint().height())
                found << name + " narrow";
        }
        return found;
    }
    // A negative direction leaves the direction and bank unset, which the first refusal needs.
    // Otherwise the index is set, directionExit runs as leaving the combo would, and then the bank
    // is chosen. Days are typed as digits, so "10032024" is 10/03/2024.
    void enterHandEntry(TFinancialView& view, int direction, const QString& amount,
                        const QString& day) {
        view.addBtn->click();
        if (direction >= 0) {
            view.direction->setCurrentIndex(direction);
            view.directionExit();
            choose(view.planid, "Banco Aurora");
        }
        TypeInto(view.amount, amount);
        TypeInto(view.paidat, day);
        TypeInto(view.historic, "Recebimento avulso");
    }

    QString second;
};

TEST_F(FinancialScreenTest, AnEntryTypedByHandIsValidatedSavedChangedOnlyInItsTextAndRemoved) {
    auto view = open<TFinancialView>();
    EXPECT_EQ(tabCaption(*view, view->abaGrid), "Registro de conta");
    EXPECT_EQ(view->flowBtn->toolTip(), "Fluxo de caixa");
    EXPECT_EQ(view->ToolButton10->toolTip(), "Transferências entre contas / Depósitos / Saques");
    EXPECT_EQ(view->ToolButton3->toolTip(), "Efetuar um pagamento ou recebimento");
    for (QWidget* page :
         std::initializer_list<QWidget*>{view->abaPay, view->abaTransfer, view->abaFluxoDeCaixa})
        EXPECT_FALSE(view->page->isTabVisible(view->page->indexOf(page)));
    EXPECT_EQ(view->abaFluxoDeCaixa->flowType->ItemIndex(), int(cfMonthly));

    // each refusal names its field, and nothing reaches the database
    const struct {
        int direction;
        const char *amount, *day, *message, *field;
    } refusals[] = {
        {-1, "80,00", "10032024", "Entrada ou saída precisa ser selecionada", "direction"},
        {0, "0,00", "10032024", "Valor deve ser maior que zero", "amount"},
        {0, "80,00", "", "Data do pagamento precisa ser preenchida", "paidat"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.message);
        messages.clear();
        enterHandEntry(*view, r.direction, r.amount, r.day);
        view->saveBtn->click();
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.last().text, QString::fromUtf8(r.message));
        // Control finds the widget by its object name, so the field column must match the form's
        // widget names.
        EXPECT_EQ(view->focusWidget(), Control<QWidget>(view.get(), r.field));
        EXPECT_TRUE(Editing(*view));
        // Each refusal leaves the form editing; cancelling starts the next row from a fresh add.
        view->cancelEdit();
    }
    messages.clear();
    // Direction and amount are given but no bank is chosen. Once a direction is set, the bank
    // combo offers exactly the two cash-or-bank accounts.
    view->addBtn->click();
    view->direction->setCurrentIndex(0);
    view->directionExit();
    EXPECT_EQ(items(view->planid), QStringList({"Banco Aurora", "Banco Brisa"}));
    TypeInto(view->amount, "80,00");
    view->saveBtn->click();
    EXPECT_EQ(messages.last().text, "Banco de pagamento precisa ser selecionado");
    EXPECT_EQ(view->focusWidget(), view->planid);
    view->cancelEdit();
    // None of the refused saves wrote a row.
    EXPECT_EQ(count("select count(*) from financial"), 0);

    // a receipt of 80,00
    messages.clear();
    enterHandEntry(*view, 0, "80,00", "10032024");
    view->saveBtn->click();
    ASSERT_TRUE(messages.empty()) << messages.last().text.toStdString();
    EXPECT_TRUE(showing(*view, view->abaGrid));
    // entryRows yields direction|plan|amount|day|description|[closeid]; an empty bracket means the
    // entry is tied to no payment.
    EXPECT_EQ(entryRows(), QStringList({"0|" + bank + "|80.00|2024-03-10|Recebimento avulso|[]"}));
    EXPECT_EQ(ColumnTexts(view->GridDataSet(), "amount"), QStringList({"80,00"}));
    EXPECT_EQ(ColumnTexts(view->GridDataSet(), "direction"), QStringList({"Entrada"}));

    // changed, only its description can move
    view->updateBtn->click();
    // In update mode direction, amount, day and bank are all disabled, so only the description can
    // change.
    for (QWidget* locked :
         {static_cast<QWidget*>(view->direction), static_cast<QWidget*>(view->amount),
          static_cast<QWidget*>(view->paidat), static_cast<QWidget*>(view->planid)})
        EXPECT_FALSE(locked->isEnabled()) << locked->objectName().toStdString();
    EXPECT_EQ(view->planid->currentText(), "Banco Aurora");
    TypeInto(view->historic, "Recebimento de juros");
    view->saveBtn->click();
    ASSERT_TRUE(messages.empty()) << messages.last().text.toStdString();
    EXPECT_EQ(entryRows(),
              QStringList({"0|" + bank + "|80.00|2024-03-10|Recebimento de juros|[]"}));

    // removed after the confirmation
    view->removeBtn->click();
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(messages.last().text.startsWith("Deseja mesmo excluir o registro?"));
    EXPECT_EQ(count("select count(*) from financial"), 0);
    EXPECT_EQ(view->GridDataSet()->Count(), 0);
    EXPECT_TRUE(balances(bank).isEmpty());
}

TEST_F(FinancialScreenTest, AFreeReceiptIsPaidOnItsPageRefusedRemovalAndReversedOnTheForecasts) {
    auto view = open<TFinancialView>();
    view->ToolButton3->click();
    ASSERT_TRUE(showing(*view, view->abaPay));
    EXPECT_EQ(tabCaption(*view, view->abaPay), "Pagamento de valores");
    // Before a direction is chosen, the plan label reads "?" and its combo is empty, while the
    // bank combo already lists both banks and the day defaults to today.
    EXPECT_EQ(view->abaPay->lbPayPlanId->text(), "?");
    EXPECT_EQ(view->abaPay->lbPayBank->text(), "Banco");
    EXPECT_EQ(view->abaPay->pay_direction->currentIndex(), -1);
    EXPECT_EQ(view->abaPay->pay_PlanId->count(), 0);
    EXPECT_EQ(items(view->abaPay->pay_bankPlanId), QStringList({"Banco Aurora", "Banco Brisa"}));
    EXPECT_EQ(view->abaPay->pay_eventDay->text(), TDateTime::today().date().toString("dd/MM/yyyy"));
    EXPECT_EQ(view->focusWidget(), view->abaPay->pay_direction);

    // nothing chosen: refused after the day and the amount
    view->abaPay->payConfirmBtn->click();
    EXPECT_EQ(messages.last().text, "Valor deve ser maior que zero");
    TypeInto(view->abaPay->pay_amount, "80,00");
    // Leaving the event day copies it into the paid day while that is still untouched; the second
    // leave shows that a paid day already set stays.
    TypeAndLeave(view->abaPay->pay_eventDay, "10/03/2024");
    EXPECT_EQ(view->abaPay->pay_paidAt->text(), "10/03/2024");
    TypeAndLeave(view->abaPay->pay_eventDay, "11/03/2024");
    EXPECT_EQ(view->abaPay->pay_paidAt->text(), "10/03/2024"); // a paid day typed is kept
    view->abaPay->payConfirmBtn->click();
    EXPECT_EQ(messages.last().text, "Entrada ou saída precisa ser selecionada");

    // Index 1, outgoing, lists the expense and other-outgoing plans and relabels the bank as the
    // paying one; index 0, incoming, lists the revenue plans instead.
    view->abaPay->pay_direction->setCurrentIndex(1);
    EXPECT_EQ(items(view->abaPay->pay_PlanId), QStringList({"Compras de pontos", "Tarifas"}));
    EXPECT_EQ(view->abaPay->lbPayPlanId->text(), "Despesa/Outras saídas");
    EXPECT_EQ(view->abaPay->lbPayBank->text(), "Banco de pagamento");
    view->abaPay->pay_direction->setCurrentIndex(0);
    EXPECT_EQ(items(view->abaPay->pay_PlanId),
              QStringList({"Juros recebidos", "Vendas de milhas"}));
    EXPECT_EQ(view->abaPay->lbPayPlanId->text(), "Receita/Outras entradas");
    EXPECT_EQ(view->abaPay->lbPayBank->text(), "Banco de recebimento");
    view->abaPay->payConfirmBtn->click();
    EXPECT_EQ(messages.last().text, "Receitas/Outras entradas precisa ser selecionada");
    view->abaPay->pay_PlanId->setCurrentIndex(
        view->abaPay->pay_PlanId->findText("Vendas de milhas"));
    // setCurrentIndex does not emit activated, which only user interaction raises, so it is
    // emitted by hand; the handler copies the plan's name into the description.
    emit view->abaPay->pay_PlanId->activated(view->abaPay->pay_PlanId->currentIndex());
    EXPECT_EQ(view->abaPay->pay_historic->text(), "Vendas de milhas");
    view->abaPay->payConfirmBtn->click();
    EXPECT_EQ(messages.last().text, "Banco de pagamento precisa ser selecionado");
    choose(view->abaPay->pay_bankPlanId, "Banco Aurora");
    messages.clear();
    view->abaPay->payConfirmBtn->click();
    ASSERT_TRUE(messages.empty()) << messages.last().text.toStdString();
    EXPECT_TRUE(showing(*view, view->abaGrid));
    EXPECT_FALSE(view->page->isTabVisible(view->page->indexOf(view->abaPay)));

    // The payment gives the entry a close id that also marks the forecast it wrote, tying the two
    // rows together.
    const QString closeId = rows("select closeid from financial").value(0);
    EXPECT_FALSE(closeId.isEmpty());
    EXPECT_EQ(entryRows(),
              QStringList({"0|" + bank + "|80.00|2024-03-10|Vendas de milhas|[" + closeId + "]"}));
    // The payment writes a forecast already settled (status 1), due and paid on the same day, for
    // the revenue plan and carrying the same close id.
    EXPECT_EQ(rows("select direction, planid, cast(amount as varchar(20)), status, "
                   "cast(cast(dueat as date) as varchar(10)), cast(cast(paidat as date) as "
                   "varchar(10)), closeid from financial_forecast"),
              QStringList({"0|" + revenue + "|80.00|1|2024-03-10|2024-03-10|" + closeId}));
    EXPECT_EQ(view->GridDataSet()->Count(), 1);

    // its entry is not removed by hand: the message points to the reversal
    messages.clear();
    // Two messages are raised; the last is a warning with the use case's text explaining that a
    // payment's entry is undone from the forecasts, and the row stays.
    view->removeBtn->click();
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_EQ(messages.last().kind, TMessageKind::Warning);
    EXPECT_EQ(messages.last().text, TRemoveFinancialUseCase::WrittenByPayment());
    EXPECT_EQ(count("select count(*) from financial"), 1);

    // the reversal of the forecast deletes it
    TReopenForeCastUseCase reopen;
    ASSERT_TRUE(reopen.Run(rows("select id from financial_forecast").value(0)));
    view->refreshBtn->click();
    EXPECT_EQ(view->GridDataSet()->Count(), 0);

    // "Voltar" writes nothing
    view->ToolButton3->click();
    // The undo button leaves the payment page without writing anything.
    view->abaPay->payFinanUndoBtn->click();
    EXPECT_TRUE(showing(*view, view->abaGrid));
    EXPECT_EQ(count("select count(*) from financial"), 0);
}

TEST_F(FinancialScreenTest, APixMovesMoneyBetweenAccountsWithTheProposedDescription) {
    auto view = open<TFinancialView>();
    view->ToolButton10->click();
    ASSERT_TRUE(showing(*view, view->abaTransfer));
    EXPECT_EQ(tabCaption(*view, view->abaTransfer), "Transferência de valores");
    EXPECT_EQ(items(view->abaTransfer->transf_type_),
              QStringList({"PIX", "Depósito", "TED", "DOC", "Cartão"}));
    EXPECT_EQ(view->abaTransfer->transf_type_->currentText(), "PIX");
    // The card combo is enabled only for the card type.
    EXPECT_FALSE(view->abaTransfer->transf_accountCardId->isEnabled());
    EXPECT_EQ(view->abaTransfer->lbtransf_SourceId->text(), "Origem");
    EXPECT_EQ(items(view->abaTransfer->transf_SourceId),
              QStringList({"Banco Aurora", "Banco Brisa"}));
    EXPECT_EQ(items(view->abaTransfer->transf_DestinyId),
              QStringList({"Banco Aurora", "Banco Brisa"}));
    EXPECT_EQ(view->abaTransfer->transf_eventDay->text(),
              TDateTime::today().date().toString("dd/MM/yyyy"));

    // the description table: type, source and destination as they are chosen
    const struct {
        const char *type, *source, *destiny, *historic;
    } proposals[] = {
        {"PIX", "", "", "PIX ?  ? "},
        {"PIX", "Banco Aurora", "", "PIX Banco Aurora ? "},
        {"PIX", "Banco Aurora", "Banco Brisa", "PIX Banco Aurora Banco Brisa"},
        {"TED", "Banco Aurora", "Banco Brisa", "TED Banco Aurora Banco Brisa"},
        {"Depósito", "Banco Brisa", "Banco Aurora", "Depósito Banco Brisa Banco Aurora"},
        {"DOC", "Banco Brisa", "Banco Brisa", "DOC Banco Brisa Banco Brisa"},
    };
    for (const auto& p : proposals) {
        SCOPED_TRACE(p.historic);
        choose(view->abaTransfer->transf_type_, QString::fromUtf8(p.type));
        if (*p.source)
            choose(view->abaTransfer->transf_SourceId, p.source);
        if (*p.destiny)
            choose(view->abaTransfer->transf_DestinyId, p.destiny);
        EXPECT_EQ(view->abaTransfer->transf_historic->text(), QString::fromUtf8(p.historic));
    }

    // a zero amount is refused before anything is written; the page stays with its values
    choose(view->abaTransfer->transf_type_, "PIX");
    choose(view->abaTransfer->transf_SourceId, "Banco Aurora");
    choose(view->abaTransfer->transf_DestinyId, "Banco Brisa");
    // The amount is still empty here, so the confirmation fails on the amount and the page keeps
    // its choices.
    TypeInto(view->abaTransfer->transf_eventDay, "10032024");
    view->abaTransfer->confirmTransferBtn->click();
    EXPECT_EQ(messages.last().text, "Valor deve ser maior que zero");
    EXPECT_TRUE(showing(*view, view->abaTransfer));
    EXPECT_EQ(count("select count(*) from financial"), 0);

    TypeInto(view->abaTransfer->transf_amount, "250,00");
    messages.clear();
    view->abaTransfer->confirmTransferBtn->click();
    ASSERT_TRUE(messages.empty()) << messages.last().text.toStdString();
    EXPECT_TRUE(showing(*view, view->abaGrid));
    // A transfer writes two rows with the same amount, day and description: an outgoing (1) row on
    // the source bank and an incoming (0) row on the destination.
    EXPECT_EQ(entryRows(),
              QStringList({"1|" + bank + "|250.00|2024-03-10|PIX Banco Aurora Banco Brisa|[]",
                           "0|" + second + "|250.00|2024-03-10|PIX Banco Aurora Banco Brisa|[]"}));
    EXPECT_EQ(view->GridDataSet()->Count(), 2);

    // a transfer goes whole, from either row, once the user is told so
    view->grid->selectRow(0);
    // The recorder answers yes to the question, so the removal goes ahead.
    messages.setConfirmAnswer(true);
    view->removeBtn->click();
    EXPECT_EQ(messages.last().text, "Esta transferência de R$ 250,00 de Banco Aurora para Banco "
                                    "Brisa será excluída por inteiro (as duas partes). "
                                    "Continuar?");
    EXPECT_EQ(count("select count(*) from financial"), 0);
    // Removing one row took its pair too, so no balance is left on any account.
    EXPECT_TRUE(balances().isEmpty());
}

TEST_F(FinancialScreenTest, ACardTransferSwitchesTheSourceToOtherOutgoingAndWritesACardForecast) {
    newCard(); // closes on the 1st, due on the 9th
    auto view = open<TFinancialView>();
    view->ToolButton10->click();
    choose(view->abaTransfer->transf_SourceId, "Banco Aurora");
    choose(view->abaTransfer->transf_type_, "TED"); // between banks the source stays
    EXPECT_EQ(view->abaTransfer->transf_SourceId->currentText(), "Banco Aurora");

    // With the card type the source becomes an other-outgoing plan: the label changes, the combo
    // lists only that kind of plan, and the earlier bank choice is cleared to -1.
    choose(view->abaTransfer->transf_type_, "Cartão");
    EXPECT_TRUE(view->abaTransfer->transf_accountCardId->isEnabled());
    EXPECT_EQ(view->abaTransfer->lbtransf_SourceId->text(), "Outras saídas");
    EXPECT_EQ(items(view->abaTransfer->transf_SourceId), QStringList({"Tarifas"}));
    EXPECT_EQ(view->abaTransfer->transf_SourceId->currentIndex(), -1);
    EXPECT_EQ(items(view->abaTransfer->transf_accountCardId), QStringList({"Visa Ouro"}));
    EXPECT_EQ(view->abaTransfer->transf_historic->text(), "Cartão ?  ? ");
    // Confirmation checks run in order: amount, then card, then source, then destination; each
    // click fixes one and reveals the next.
    view->abaTransfer->confirmTransferBtn->click();
    EXPECT_EQ(messages.last().text, "Valor deve ser maior que zero");
    TypeInto(view->abaTransfer->transf_amount, "500,00");
    view->abaTransfer->confirmTransferBtn->click();
    EXPECT_EQ(messages.last().text, "Cartão precisa ser selecionado");
    choose(view->abaTransfer->transf_accountCardId, "Visa Ouro");
    EXPECT_EQ(view->abaTransfer->transf_historic->text(), "Cartão Visa Ouro ? ");
    view->abaTransfer->confirmTransferBtn->click();
    EXPECT_EQ(messages.last().text, "Outras saídas precisa ser selecionada");
    choose(view->abaTransfer->transf_SourceId, "Tarifas");
    view->abaTransfer->confirmTransferBtn->click();
    EXPECT_EQ(messages.last().text, "Destino precisa ser selecionado");
    choose(view->abaTransfer->transf_DestinyId, "Banco Brisa");
    EXPECT_EQ(view->abaTransfer->transf_historic->text(), "Cartão Visa Ouro Banco Brisa");

    // back to PIX: the banks again, nothing chosen
    choose(view->abaTransfer->transf_type_, "PIX");
    EXPECT_FALSE(view->abaTransfer->transf_accountCardId->isEnabled());
    EXPECT_EQ(view->abaTransfer->lbtransf_SourceId->text(), "Origem");
    EXPECT_EQ(items(view->abaTransfer->transf_SourceId),
              QStringList({"Banco Aurora", "Banco Brisa"}));
    EXPECT_EQ(view->abaTransfer->transf_SourceId->currentIndex(), -1);
    // Going back clears only the source; the chosen destination stays in the description.
    EXPECT_EQ(view->abaTransfer->transf_historic->text(), "PIX ?  Banco Brisa");

    choose(view->abaTransfer->transf_type_, "Cartão");
    choose(view->abaTransfer->transf_SourceId, "Tarifas");
    TypeInto(view->abaTransfer->transf_eventDay, "10032024");
    messages.clear();
    view->abaTransfer->confirmTransferBtn->click();
    ASSERT_TRUE(messages.empty()) << messages.last().text.toStdString();
    // bought on 10/03, after the closing day of the 1st: due with the April invoice on 09/04
    EXPECT_EQ(rows("select direction, planid, cast(amount as varchar(20)), status, "
                   "cast(cast(dueat as date) as varchar(10)), accountcardid from "
                   "financial_forecast"),
              QStringList({"1|" + otherOut + "|500.00|0|2024-04-09|k1"}));
    // Only the destination gets a ledger row, an incoming 500,00; the card side exists only as the
    // open forecast (status 0) on the other-outgoing plan.
    EXPECT_EQ(entryRows(),
              QStringList({"0|" + second + "|500.00|2024-03-10|Cartão Visa Ouro Banco Brisa|[]"}));

    // "Voltar" leaves the page and writes nothing
    view->ToolButton10->click();
    view->abaTransfer->undoTransferBtn->click();
    EXPECT_TRUE(showing(*view, view->abaGrid));
    EXPECT_FALSE(view->page->isTabVisible(view->page->indexOf(view->abaTransfer)));
    EXPECT_EQ(count("select count(*) from financial"), 1);
}

TEST_F(FinancialScreenTest, TheCashFlowPageListsThePeriodsAndTheChartFollowsTheGrid) {
    smallBook();
    auto view = open<TFinancialView>();
    view->flowBtn->click();
    ASSERT_TRUE(showing(*view, view->abaFluxoDeCaixa));
    EXPECT_EQ(tabCaption(*view, view->abaFluxoDeCaixa), "Fluxo de Caixa");
    EXPECT_EQ(view->abaFluxoDeCaixa->flowType->title(), "Formato");
    EXPECT_EQ(view->abaFluxoDeCaixa->flowType->Items(),
              QStringList({"Mensal", "Dez dias", "Diário"}));
    EXPECT_EQ(view->abaFluxoDeCaixa->flowType->Columns(), 3);
    TBaseData* flow = view->abaFluxoDeCaixa->gridFlow->DataSet();
    ASSERT_EQ(flow, view->abaFluxoDeCaixa->dataSetFlow);
    // Monthly periods are keyed by each month's first day. The forecast_out and recurrence_out
    // columns carry the expected outgoings next to the realised balance.
    EXPECT_EQ(ColumnTexts(flow, "daybalance"),
              QStringList({"01/03/2024", "01/04/2024", "01/05/2024"}));
    EXPECT_EQ(ColumnTexts(flow, "balance"), QStringList({"750,00", "930,00", "930,00"}));
    EXPECT_EQ(ColumnTexts(flow, "forecast_out"), QStringList({"0,00", "400,00", "0,00"}));
    EXPECT_EQ(ColumnTexts(flow, "recurrence_out"), QStringList({"0,00", "90,00", "90,00"}));

    // Rebuilds the categories from the grid rows with PeriodText for the current format, and the
    // bar values and balance points from the same rows, with x set to the row index. Then every
    // drawn balance point must be one of those points.
    const auto chartMatchesGrid = [&] {
        TCashFlowChart* chart = view->abaFluxoDeCaixa->chartFlow;
        QStringList periods;
        for (int row = 0; row < flow->Count(); ++row)
            periods << TCashFlowChart::PeriodText(
                flow->Value(row, flow->FieldIndex("daybalance")).toDate(),
                EnumCashFlowType(view->abaFluxoDeCaixa->flowType->ItemIndex()));
        EXPECT_EQ(chart->Categories(), periods);
        QList<qreal> in, out;
        QList<QPointF> balance;
        for (int row = 0; row < flow->Count(); ++row) {
            in << flow->Value(row, flow->FieldIndex("incoming")).value<Money>().toDouble();
            out << flow->Value(row, flow->FieldIndex("outcoming")).value<Money>().toDouble();
            balance << QPointF(
                row, flow->Value(row, flow->FieldIndex("balance")).value<Money>().toDouble());
        }
        EXPECT_EQ(chart->Incoming(), in);
        EXPECT_EQ(chart->Outgoing(), out);
        EXPECT_EQ(chart->BalancePoints(), balance);
        // every period's balance is a point of the line
        QList<QPointF> drawn;
        for (QLineSeries* series : chart->BalanceSeries())
            for (const QPointF& point : series->points())
                if (point.x() == qRound(point.x()) && !drawn.contains(point))
                    drawn << point;
        EXPECT_EQ(drawn, balance);
    };
    chartMatchesGrid();
    EXPECT_EQ(view->abaFluxoDeCaixa->chartFlow->Categories(),
              QStringList({"03/2024", "04/2024", "05/2024"}));
    EXPECT_EQ(view->abaFluxoDeCaixa->chartFlow->ShownLabels(),
              view->abaFluxoDeCaixa->chartFlow->Categories());

    // another format reloads the page, the daily one under the wait cursor
    bool waited = false;
    const auto watch = QObject::connect(flow, &QAbstractItemModel::modelReset, [&] {
        waited = QApplication::overrideCursor() &&
                 QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    });
    view->abaFluxoDeCaixa->flowType->SetItemIndex(cfDaily);
    EXPECT_TRUE(waited);
    // The override cursor is restored once the daily reload ends.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(showing(*view, view->abaFluxoDeCaixa));
    EXPECT_EQ(ColumnTexts(flow, "daybalance"),
              QStringList({"04/03/2024", "15/03/2024", "25/03/2024", "02/04/2024", "12/04/2024",
                           "20/04/2024", "30/04/2024", "31/05/2024"}));
    chartMatchesGrid();
    view->abaFluxoDeCaixa->flowType->SetItemIndex(cfTenDays);
    // The ten-day reload happened without the wait cursor, unlike the daily one.
    EXPECT_FALSE(waited);
    QObject::disconnect(watch);
    EXPECT_EQ(ColumnTexts(flow, "daybalance"),
              QStringList({"01/03/2024", "11/03/2024", "21/03/2024", "01/04/2024", "11/04/2024",
                           "21/04/2024", "21/05/2024"}));
    EXPECT_EQ(ColumnTexts(flow, "balance"), QStringList({"1.000,00", "800,00", "750,00", "1.050,00",
                                                         "930,00", "930,00", "930,00"}));
    chartMatchesGrid();

    // sorted in the grid, the chart follows
    flow->AddIndex("byBalance", "balance", true);
    flow->SetIndexName("byBalance");
    EXPECT_EQ(ColumnTexts(flow, "balance").first(), "1.050,00");
    chartMatchesGrid();
    // Clearing the index name returns the grid to its unsorted order.
    flow->SetIndexName(QString());

    // the book is in the past: the whole line solid, none red
    TCashFlowChart* chart = view->abaFluxoDeCaixa->chartFlow;
    // Nothing lies after today, so the first piece is solid and the second piece holds a single
    // point.
    EXPECT_EQ(chart->BalanceSeries().first()->pen().style(), Qt::SolidLine);
    EXPECT_EQ(chart->BalanceSeries().last()->points().size(), 1);
    for (const QPointF& point : chart->BalancePoints())
        EXPECT_EQ(chart->LineColorAt(point.y()), TCashFlowChart::BalanceColor());

    view->abaFluxoDeCaixa->closeFlow->click();
    EXPECT_TRUE(showing(*view, view->abaGrid));
    EXPECT_FALSE(view->page->isTabVisible(view->page->indexOf(view->abaFluxoDeCaixa)));
}

TEST_F(FinancialScreenTest, TheBalanceLineIsDashedAfterTodayAndRedBelowZero) {
    const QDate today = QDate::currentDate();
    const QDate thisMonth(today.year(), today.month(), 1);
    // Entries fall two and one months before this month and one and two months after it; this
    // month itself has none, so the last past period is index 1.
    newEntry(goIn, "100.00", TDateTime::fromDate(thisMonth.addMonths(-2)));
    newEntry(goOut, "300.00", TDateTime::fromDate(thisMonth.addMonths(-1)));
    newEntry(goIn, "500.00", TDateTime::fromDate(thisMonth.addMonths(1)));
    newEntry(goOut, "400.00", TDateTime::fromDate(thisMonth.addMonths(2)));
    auto view = open<TFinancialView>();
    view->flowBtn->click();
    TCashFlowChart* chart = view->abaFluxoDeCaixa->chartFlow;
    EXPECT_EQ(chart->TodayIndex(), 1);
    // balances 100, -200, 300, -100: solid to last month, dashed after, red below zero
    QStringList drawn;
    for (QLineSeries* series : chart->BalanceSeries()) {
        QStringList points;
        for (const QPointF& point : series->points())
            points << QString("%1:%2").arg(point.x()).arg(point.y());
        drawn << (series->pen().style() == Qt::DashLine ? "dashed " : "solid ") + points.join(' ');
    }
    // The two pieces share the point 1:-200, so the line runs on without a gap from solid to
    // dashed.
    EXPECT_EQ(drawn, QStringList({"solid 0:100 1:-200", "dashed 1:-200 2:300 3:-100"}));
    // Pending events are processed so the chart is laid out before it is grabbed.
    QApplication::processEvents();
    const struct {
        qreal balance;
        QColor color;
    } colours[] = {{100, TCashFlowChart::BalanceColor()}, {-200, TCashFlowChart::NegativeColor()},
                   {300, TCashFlowChart::BalanceColor()}, {-100, TCashFlowChart::NegativeColor()},
                   {1, TCashFlowChart::BalanceColor()},   {-1, TCashFlowChart::NegativeColor()}};
    // The colour depends only on the sign of the balance: 1 already takes the normal colour and -1
    // the negative one.
    for (const auto& c : colours)
        EXPECT_EQ(chart->LineColorAt(c.balance), c.color) << c.balance;
    // and so it is painted: a pixel of the line above zero and one below
    const QImage image = chart->grab().toImage();
    // Maps a data point through the chart into scene coordinates, then into the view's pixels, and
    // reads that pixel from the grabbed image.
    const auto pixelOf = [&](qreal x, qreal y) {
        return image.pixelColor(chart->mapFromScene(
            chart->chart()->mapToPosition(QPointF(x, y), chart->BalanceSeries().first())));
    };
    // The point above zero is not red-dominated, while the point at -200 is, so the negative
    // colour is really painted.
    EXPECT_EQ(pixelOf(0, 100).red() > pixelOf(0, 100).blue(), false);
    EXPECT_EQ(pixelOf(1, -200).red() > pixelOf(1, -200).blue(), true);

    // an open payable due next month: from there on the dashed line follows the balance
    // expected, the grid's "Saldo previsto"
    newForecast(goOut, expense, M("50.00"), TDateTime::fromDate(thisMonth.addMonths(1)));
    view->abaFluxoDeCaixa->Open();
    EXPECT_EQ(ColumnTexts(view->abaFluxoDeCaixa->dataSetFlow, "forecast_balance"),
              QStringList({"100,00", "-200,00", "250,00", "-150,00"}));
    EXPECT_EQ(chart->BalanceSeries().last()->points(),
              QList<QPointF>({{1, -200}, {2, 250}, {3, -150}}));
    // the bars after this month add what is expected, and are drawn lighter
    EXPECT_EQ(chart->Outgoing(), QList<qreal>({0, 300, 50, 400}));
    EXPECT_EQ(chart->ExpectedBars(), QList<int>({2, 3}));
}

// A five-year daily view draws two line series and no more bars or points than the plot has
// pixel columns: each column keeps the first, lowest, highest and last balance of its days.
TEST_F(FinancialScreenTest, ALongDailyViewDrawsWhatItsWidthShows) {
    // For each column, ReduceLine keeps the first, lowest, highest and last point, in x order,
    // with duplicates merged. With one column over all twelve points it keeps 0:5 first, 2:80
    // highest, 4:-3 lowest and 11:11 last. With two columns of six, the second column's first and
    // highest are both 6:80 and give one point.
    const QList<QPointF> step{{0, 5},  {1, 5},  {2, 80}, {3, 80}, {4, -3}, {5, 80},
                              {6, 80}, {7, 80}, {8, 10}, {9, 12}, {10, 9}, {11, 11}};
    const struct {
        int columns;
        QList<QPointF> kept;
    } reductions[] = {
        {12, step},
        {3,
         {{0, 5},
          {2, 80},
          {3, 80},
          {4, -3},
          {5, 80},
          {7, 80},
          {8, 10},
          {9, 12},
          {10, 9},
          {11, 11}}},
        {2, {{0, 5}, {2, 80}, {4, -3}, {5, 80}, {6, 80}, {10, 9}, {11, 11}}},
        {1, {{0, 5}, {2, 80}, {4, -3}, {11, 11}}},
    };
    for (const auto& r : reductions)
        EXPECT_EQ(PlotColumns::ReduceLine(step, r.columns), r.kept) << r.columns;
    // SumBy adds neighbours in groups of the given size, and a short last group stands alone: 1+2,
    // 3+4, 5.
    EXPECT_EQ(PlotColumns::SumBy({1, 2, 3, 4, 5}, 2), QList<qreal>({3, 7, 5}));

    // 80,00 in every third day, 35,00 out on the others
    exec(QString("execute block as declare i integer = 0; begin while (i < 1826) do begin "
                 "insert into financial (id, direction, planid, amount, paidat, historic) "
                 "values ('e-' || :i, iif(mod(:i, 3) = 0, 0, 1), '%1', iif(mod(:i, 3) = 0, 80, "
                 "35), dateadd(:i day to timestamp '2020-01-01 00:00:00'), 'Lançamento'); "
                 "i = i + 1; end end")
             .arg(bank));
    // The resize is repeated after open; the chart's plot area, derived from this width, fixes the
    // column count.
    auto view = open<TFinancialView>();
    view->resize(1100, 700);
    view->flowBtn->click();
    view->abaFluxoDeCaixa->flowType->SetItemIndex(cfDaily);
    QApplication::processEvents();
    TCashFlowChart* chart = view->abaFluxoDeCaixa->chartFlow;
    ASSERT_EQ(chart->BalancePoints().size(), 1826);
    // Pixel columns are the plot area's width, which is narrower than the window.
    const int columns = int(chart->chart()->plotArea().width());
    EXPECT_LT(columns, 1100);
    EXPECT_EQ(chart->chart()->series().size(), 3); // the bars and the line's two pieces
    const QList<qreal> bars = chart->Incoming();
    EXPECT_LE(bars.size(), columns);
    // Bucketing keeps the incoming total: days 0, 3, …, 1824 each bring 80,00, which is 609 days
    // out of 1826.
    EXPECT_EQ(std::accumulate(bars.begin(), bars.end(), 0.0), 80.0 * 609);
    qsizetype points = 0;
    for (QLineSeries* series : chart->BalanceSeries())
        points += series->count();
    // The bound allows the four points kept per column plus one more.
    EXPECT_LE(points, 4 * columns + 1);
    // The whole book lies before today, so the first piece ends at the last balance point.
    EXPECT_EQ(chart->BalanceSeries().first()->points().last(), chart->BalancePoints().last());
}

TEST_F(FinancialScreenTest, TheRecurrencesBesideTheCashFlowArePaintedMarkedAndApplied) {
    // Months are compared as yyyy-MM texts, built from today.
    const QString month = TDateTime::today().date().toString("yyyy-MM");
    const QString lastMonth = TDateTime::today().date().addMonths(-1).toString("yyyy-MM");
    const QString nextYear = TDateTime::today().date().addYears(1).toString("yyyy-MM");
    // Three recurrences expected to show as applied, to apply and normal; rC's period ends last
    // month and its last argument is a blank month mask.
    newRecurrence31("rA", "Aplicada", "2024-01", nextYear, month);
    newRecurrence31("rB", "A aplicar", "2024-01", nextYear, lastMonth);
    newRecurrence31("rC", "Encerrada", "2024-01", lastMonth, "    -  ");
    auto view = open<TFinancialView>();
    view->flowBtn->click();
    TBaseData* list = view->abaFluxoDeCaixa->gridRecurrence->DataSet();
    ASSERT_EQ(list, view->abaFluxoDeCaixa->dataSetRecurrences);
    ASSERT_EQ(list->Count(), 3);
    // a dataset of its own: the recurrence screen's list is another
    EXPECT_NE(list, TSingleton<TFinancialRecurrenceRepo>::GetInstance()->DataClient());

    // its columns, in the page's order
    QStringList shown;
    QHeaderView* header = view->abaFluxoDeCaixa->gridRecurrence->horizontalHeader();
    // Columns are collected in visual order, skipping hidden sections and lowercasing the names,
    // to match the repository's column list.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            shown << list->Field(logical).FieldName.toLower();
    }
    EXPECT_EQ(shown, TCashFlowRecurrenceRepo::Columns());

    // Selection and the current index are cleared first so highlighting does not cover the row
    // colour. One pixel just inside each row's description cell is compared with RecurrenceColor;
    // when no colour is expected, any pixel is accepted.
    const auto colours = [&] {
        QStringList painted;
        view->abaFluxoDeCaixa->gridRecurrence->clearSelection();
        view->abaFluxoDeCaixa->gridRecurrence->setCurrentIndex(QModelIndex());
        const QImage image = view->abaFluxoDeCaixa->gridRecurrence->viewport()->grab().toImage();
        for (int row = 0; row < list->Count(); ++row) {
            const QModelIndex cell = view->abaFluxoDeCaixa->gridRecurrence->model()->index(
                row, list->FieldIndex("historic"));
            const QColor pixel = image.pixelColor(
                view->abaFluxoDeCaixa->gridRecurrence->visualRect(cell).topLeft() + QPoint(2, 2));
            const QColor expected = TCashFlowPage::RecurrenceColor(*list, row, month);
            EXPECT_EQ(pixel, expected.isValid() ? expected : pixel);
            painted << list->DisplayText(row, list->FieldIndex("historic")) + ":" +
                           (expected == TCashFlowPage::AppliedColor()   ? "applied"
                            : expected == TCashFlowPage::ToApplyColor() ? "to apply"
                                                                        : "normal");
        }
        return painted;
    };
    EXPECT_EQ(colours(),
              QStringList({"Aplicada:applied", "A aplicar:to apply", "Encerrada:normal"}));

    // marked for this month: grey, and the cash flow reloaded
    view->abaFluxoDeCaixa->gridRecurrence->selectRow(1);
    ASSERT_EQ(list->fstr("id"), "rB");
    // Marking sets rB's applied month to this month with no message, and the row turns to the
    // applied colour.
    view->abaFluxoDeCaixa->markRecurrenceAction->trigger();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(TSingleton<TFinancialRecurrenceRepo>::GetInstance()->GetById("rB")->appliedMonth,
              month);
    EXPECT_EQ(colours(),
              QStringList({"Aplicada:applied", "A aplicar:applied", "Encerrada:normal"}));
    // unmarked: green again, within its validity
    view->abaFluxoDeCaixa->gridRecurrence->selectRow(1);
    // Unmarking clears the applied month to an empty text, and the row goes back to the to-apply
    // colour.
    view->abaFluxoDeCaixa->unmarkRecurrenceAction->trigger();
    EXPECT_EQ(TSingleton<TFinancialRecurrenceRepo>::GetInstance()->GetById("rB")->appliedMonth, "");
    EXPECT_EQ(colours(),
              QStringList({"Aplicada:applied", "A aplicar:to apply", "Encerrada:normal"}));
    EXPECT_EQ(view->abaFluxoDeCaixa->contextMenuRecurrence->actions().size(), 2);
    EXPECT_EQ(view->abaFluxoDeCaixa->markRecurrenceAction->text(),
              "Marcar recorrência como aplicada para este mês");
    EXPECT_EQ(view->abaFluxoDeCaixa->unmarkRecurrenceAction->text(),
              "Desmarcar recorrência como aplicada para este mês");

    // applied through the dialog: the forecast written and the list refreshed
    view->abaFluxoDeCaixa->gridRecurrence->selectRow(1);
    QString proposed;
    // runApplyDialog replaces showing the modal: the test reads the proposed due day, checks that
    // updating the applied month is ticked, and saves.
    view->abaFluxoDeCaixa->runApplyDialog = [&](TFinancialRecurrenceApplyModal& dialog) {
        proposed = dialog.conta_dueat->text();
        EXPECT_TRUE(dialog.updateApplyMonth->isChecked());
        dialog.saveContaBtn->click();
    };
    view->abaFluxoDeCaixa->applyRecurrenceBtn->click();
    EXPECT_FALSE(proposed.isEmpty());
    EXPECT_EQ(count("select count(*) from financial_forecast where status = 0"), 1);
    // The proposed day is dd/MM/yyyy, so characters 6–9 give the year and 3–4 the month, forming
    // the yyyy-MM stored as rB's applied month.
    EXPECT_EQ(rows("select appliedmonth from financial_recurrence where id = 'rB'"),
              QStringList({proposed.mid(6, 4) + "-" + proposed.mid(3, 2)}));
    EXPECT_EQ(list->Count(), 3);

    // a mark that fails says so
    refuse("financial_recurrence", "update");
    messages.clear();
    view->abaFluxoDeCaixa->gridRecurrence->selectRow(2);
    view->abaFluxoDeCaixa->markRecurrenceAction->trigger();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.last().kind, TMessageKind::Warning);
    EXPECT_TRUE(messages.last().text.startsWith(
        "Não foi possível marcar a recorrência como aplicada para este mês: "))
        << messages.last().text.toStdString();
    EXPECT_TRUE(messages.last().text.contains("Recusado pelo banco"));
    messages.clear();
    // Unmarking hits the same refusal and reports it with its own prefix.
    view->abaFluxoDeCaixa->unmarkRecurrenceAction->trigger();
    EXPECT_TRUE(messages.last().text.startsWith(
        "Não foi possível desmarcar a recorrência como aplicada para este mês: "));
}

// Under a real display (scripts/test runs them offscreen, xvfb-run shows them), every control of
// the three pages and the chart is whole.
TEST_F(FinancialScreenTest, ThePagesAndTheChartShowEveryControlWhole) {
    smallBook();
    newCard();
    auto view = open<TFinancialView>();
    // A smaller window than open's, so the check covers a tighter layout.
    view->resize(1024, 640);
    QApplication::processEvents();
    view->ToolButton3->click();
    QApplication::processEvents();
    // An empty list means no visible control of the payment page is outside it or narrower than
    // its hint.
    EXPECT_EQ(clipped(view->abaPay), QStringList());
    view->ToolButton10->click();
    // The card type is chosen first because it enables the card combo and relabels the source, so
    // those controls are measured too.
    choose(view->abaTransfer->transf_type_, "Cartão");
    QApplication::processEvents();
    EXPECT_EQ(clipped(view->abaTransfer), QStringList());
    view->flowBtn->click();
    QApplication::processEvents();
    EXPECT_EQ(clipped(view->abaFluxoDeCaixa), QStringList());
    EXPECT_GE(view->abaFluxoDeCaixa->chartFlow->height(), 220);
    EXPECT_GE(view->abaFluxoDeCaixa->gridFlow->height(), 120);
    // the chart draws its bars inside its plot
    const QRectF plot = view->abaFluxoDeCaixa->chartFlow->chart()->plotArea();
    EXPECT_GT(plot.width(), 200);
    EXPECT_GT(plot.height(), 80);
    const QImage image = view->abaFluxoDeCaixa->chartFlow->grab().toImage();
    int barPixels = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == QColor(76, 153, 76))
                ++barPixels;
    EXPECT_GT(barPixels, 50);

    // a long daily view names as many days as fit, evenly spaced from the first
    for (int day = 1; day <= 90; ++day)
        newEntry(day % 3 ? goOut : goIn, "35.00",
                 TDateTime::fromDate(QDate(2024, 6, day % 30 + 1).addMonths(day / 30)));
    view->abaFluxoDeCaixa->flowType->SetItemIndex(cfDaily);
    QApplication::processEvents();
    const QStringList all = view->abaFluxoDeCaixa->chartFlow->Categories();
    const QStringList shown = view->abaFluxoDeCaixa->chartFlow->ShownLabels();
    ASSERT_GT(all.size(), 90);
    EXPECT_LT(shown.size(), all.size());
    EXPECT_GT(shown.size(), 3);
    EXPECT_EQ(shown.first(), all.first());
    // step is the index of the second shown label, and every shown label i must be category i ×
    // step, so labels are evenly spaced from the first day.
    const qsizetype step = all.indexOf(shown.value(1));
    for (qsizetype i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i], all.value(i * step));
    const QFontMetrics metrics(
        view->abaFluxoDeCaixa->chartFlow->chart()->axes(Qt::Horizontal).first()->labelsFont());
    // The shown labels, each as wide as the first, must fit together in the plot's width.
    EXPECT_LE(shown.size() * metrics.horizontalAdvance(shown.first()),
              view->abaFluxoDeCaixa->chartFlow->chart()->plotArea().width());
    EXPECT_EQ(clipped(view->abaFluxoDeCaixa), QStringList());

    view->abaFluxoDeCaixa->closeFlow->click();
    view->addBtn->click();
    QApplication::processEvents();
    // The entry form, opened by the add button, is measured last under the same rule.
    EXPECT_EQ(clipped(view->abaCadastro), QStringList());
}

// The amounts' axis reads as money reads everywhere: "R$ 1.000,00".
TEST_F(FinancialScreenTest, TheCashFlowChartWritesItsAmountsInReais) {
    smallBook();
    auto view = open<TFinancialView>();
    view->resize(1024, 640);
    view->flowBtn->click();
    const QStringList texts = ChartTexts(view->abaFluxoDeCaixa->chartFlow);
    // Keeps texts of the form R$, an optional minus, digits grouped in threes by dots, and two
    // decimals after a comma.
    const QStringList amounts =
        texts.filter(QRegularExpression(QStringLiteral("^R\\$ -?\\d{1,3}(\\.\\d{3})*,\\d{2}$")));
    // At least three axis texts must read as money, and 1.000,00 must be among them.
    EXPECT_GE(amounts.size(), 3) << texts.join('|').toStdString();
    EXPECT_TRUE(amounts.contains("R$ 1.000,00")) << texts.join('|').toStdString();
}

} // namespace
