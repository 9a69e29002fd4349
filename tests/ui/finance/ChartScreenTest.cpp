/*
 * Drives the chart-of-accounts screen (TPlanTypeView) as a user would. The tests create, rename
 * and deactivate an account, open one bank's daily-balance tab with its entries pane, and watch a
 * payment made on the forecasts screen reach the chart once its MDI subwindow is active again. The
 * fixture class adds newEntry, which posts a ledger row straight through the entries repository,
 * and selectBalanceDay, which moves the balance grid to a day by its displayed text. The tests
 * also use FinanceScreenTest's open, selectRow and messages helpers, and the accounts FinanceTest
 * seeds. Five of those accounts show in the grid before anything is added.
 */
#include "FinanceScreenFixture.h"

#include "base/Exception.h"
#include "data/TransactionGuard.h"
#include "finance/FinancialBalanceHistoryRepo.h"
#include "finance/PlanBalanceRepo.h"
#include "screens/Changes.h"
#include "ui/finance/FinancialForecastVW.h"
#include "ui/finance/PlanTypeVW.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>

#include <QSplitter>
#include <QToolButton>

namespace {

class ChartScreenTest : public FinanceScreenTest {
protected:
    // Builds a TFinancial from a direction, a decimal amount text read by M, a paid day and a
    // description, and posts it without going through any screen, so each test can set up balances
    // before the view opens.
    void newEntry(const QString& planId, EnumPlanDirection direction, const char* amount,
                  TDateTime day, const QString& historic) {
        TFinancial entry;
        // The enum is stored in the entry's 16-bit direction field, so goIn and goOut keep their
        // numeric values.
        entry.direction = qint16(direction);
        entry.planId = planId;
        entry.amount = M(amount);
        entry.paidAt = day;
        entry.historic = historic;
        entries().Post(entry, true);
    }
    // Looks for the row whose factday column displays the given text, in the dd/MM/yyyy form the
    // grid shows, and selects it; when no row matches, the test records a failure but keeps
    // running.
    static void selectBalanceDay(TPlanTypeView& view, const QString& day) {
        TBaseData* data = view.gridBalance->DataSet();
        for (int row = 0; row < data->Count(); ++row)
            if (data->DisplayText(row, data->FieldIndex("factday")) == day) {
                view.gridBalance->selectRow(row);
                return;
            }
        ADD_FAILURE() << "no day " << day.toStdString();
    }
};

TEST_F(ChartScreenTest, AccountsAreKeptAndASavedAccountKeepsItsKind) {
    auto view = open<TPlanTypeView>();
    EXPECT_EQ(view->windowTitle(), "Plano de contas");
    EXPECT_EQ(tabCaption(*view, view->abaGrid), "Plano de contas");
    EXPECT_FALSE(view->searchBtn->isVisible());
    EXPECT_EQ(view->ToolButton9->toolTip(), "Visualizar o saldo diário");
    // The fixture's five accounts are listed before anything is added; this count is checked again
    // after the refused saves and after the removal.
    EXPECT_EQ(view->GridDataSet()->Count(), 5);

    // the repository takes any name and kind: the screen asks for both
    view->addBtn->click();
    EXPECT_EQ(items(view->kind),
              QStringList({"Bancos", "Receita", "Despesa", "Outras entradas", "Outras saídas"}));
    EXPECT_TRUE(view->kind->isEnabled());
    // Only the sequence is typed, so the first save is refused for the empty name and the second
    // for the unselected kind, each time with focus moved to the field at fault and nothing added
    // to the grid.
    TypeInto(view->seq, "120");
    view->saveBtn->click();
    EXPECT_EQ(messages.last().text, "Nome precisa ser preenchido");
    EXPECT_EQ(view->focusWidget(), view->name);
    TypeInto(view->name, "Caixa da loja");
    view->saveBtn->click();
    EXPECT_EQ(messages.last().text, "Natureza precisa ser selecionada");
    EXPECT_EQ(view->focusWidget(), view->kind);
    EXPECT_EQ(view->GridDataSet()->Count(), 5);

    messages.clear();
    choose(view->kind, "Bancos");
    view->saveBtn->click();
    ASSERT_TRUE(messages.empty()) << messages.last().text.toStdString();
    // Bancos is the first kind and is stored as 0; an account of that kind is written with
    // iscashorbank = 1, and the typed sequence 120 is kept.
    EXPECT_EQ(rows("select seq, kind, iscashorbank from plan_type where name = 'Caixa da loja'"),
              QStringList({"120|0|1"}));

    selectRow(*view, "name", "Caixa da loja");
    view->updateBtn->click();
    // On update the kind combo is disabled, so a saved account can change its name but keeps the
    // kind it was created with.
    EXPECT_FALSE(view->kind->isEnabled());
    EXPECT_EQ(view->kind->currentText(), "Bancos");
    TypeInto(view->name, "Caixa central");
    view->saveBtn->click();
    EXPECT_EQ(rows("select seq, kind from plan_type where name = 'Caixa central'"),
              QStringList({"120|0"}));

    selectRow(*view, "name", "Caixa central");
    view->removeBtn->click();
    // Removal hides the account from the grid, which is back to five rows, while its plan_type row
    // stays with isactive = 0.
    EXPECT_EQ(view->GridDataSet()->Count(), 5);
    EXPECT_EQ(count("select count(*) from plan_type where isactive = 0"), 1);
}

TEST_F(ChartScreenTest, DailyBalancesAndTheEntriesOfADay) {
    const QString other = newPlan("Banco Boreal", kCashOrBank);
    newEntry(bank, goIn, "100.00", Day(2024, 1, 10), "Venda");
    newEntry(bank, goOut, "30.00", Day(2024, 1, 10), "Tarifa");
    newEntry(other, goIn, "7.00", Day(2024, 1, 10), "Outro banco");
    newEntry(bank, goIn, "5.00", Day(2024, 1, 9), "Juros");
    newEntry(bank, goOut, "20.00", Day(2024, 1, 12), "Aluguel");
    auto view = open<TPlanTypeView>();
    selectRow(*view, "name", "Banco Aurora");
    view->ToolButton9->click();
    ASSERT_TRUE(showing(*view, view->abaSaldos));
    EXPECT_EQ(tabCaption(*view, view->abaSaldos), "Saldo Banco Aurora");
    TBaseData* days = view->gridBalance->DataSet();
    // Only this bank's entries count, newest day first, each balance running on from the day
    // before: 09/01 +5,00 = 5,00; 10/01 +100,00 −30,00 = 75,00; 12/01 −20,00 = 55,00. The 7,00
    // posted to the other bank on 10/01 must not appear.
    EXPECT_EQ(ColumnTexts(days, "factday"),
              QStringList({"12/01/2024", "10/01/2024", "09/01/2024"}));
    EXPECT_EQ(ColumnTexts(days, "balance"), QStringList({"55,00", "75,00", "5,00"}));
    EXPECT_EQ(days->FieldByName("previous_balance").DisplayLabel, "Saldo Anterior");
    EXPECT_FALSE(view->balanceHistoryPanel->isVisible());

    // ToolButton5 toggles the entries pane. It opens on the selected day, the first row 12/01, so
    // only that day's single entry shows, and the splitter gives its first part 475 pixels.
    view->ToolButton5->click();
    EXPECT_TRUE(view->EntriesPaneOn());
    EXPECT_TRUE(view->balanceHistoryPanel->isVisible());
    EXPECT_EQ(view->balanceHistorySpliter->sizes().value(0), 475);
    EXPECT_EQ(ColumnTexts(view->gridBalanceHistory->DataSet(), "historic"),
              QStringList({"Aluguel"}));

    // the pane follows the day, for this account only
    selectBalanceDay(*view, "10/01/2024");
    QStringList shown = ColumnTexts(view->gridBalanceHistory->DataSet(), "historic");
    shown.sort();
    // Sorted before comparing, because only which entries of 10/01 appear is checked, not their
    // order.
    EXPECT_EQ(shown, QStringList({"Tarifa", "Venda"}));

    // the entries list elsewhere is not restricted by the day shown here
    EXPECT_EQ(entries().GetDataSetActives()->Count(), 5);
    EXPECT_EQ(TSingleton<TFinancialBalanceHistoryRepo>::GetInstance()->GetDataSetActives()->Count(),
              5);

    // off: the pane hides and no longer follows
    view->ToolButton5->click();
    EXPECT_FALSE(view->balanceHistoryPanel->isVisible());
    selectBalanceDay(*view, "09/01/2024");
    // Once the pane is off, selecting a day no longer filters it: its dataset holds all five
    // entries of both banks.
    EXPECT_EQ(view->gridBalanceHistory->DataSet()->Count(), 5);

    // ToolButton1 goes back to the grid tab and hides the balance tab again.
    view->ToolButton1->click();
    EXPECT_TRUE(showing(*view, view->abaGrid));
    EXPECT_FALSE(view->page->isTabVisible(view->page->indexOf(view->abaSaldos)));
}

// The chart stays open behind the forecasts while a payment is made there: it shows the new
// balance when brought back, without its refresh button; a refused payment announces nothing.
TEST_F(ChartScreenTest, TheOpenChartShowsABalancePaidOnAnotherScreen) {
    newForecast(goOut, expense, M("100.00"), Day(2024, 1, 10));
    newForecast(goOut, expense, M("40.00"), Day(2024, 1, 20));
    // A real MDI area holds both screens maximized, so the test can move activation between them
    // as a user switching screens does.
    QMdiArea area;
    area.resize(1366, 700);
    // The views are created with new because addSubWindow hands them to the area, which deletes
    // them with itself at the end of the test.
    auto* chart = new TPlanTypeView;
    auto* forecasts = new TFinancialForecastView;
    QMdiSubWindow* chartWindow = area.addSubWindow(chart);
    QMdiSubWindow* forecastWindow = area.addSubWindow(forecasts);
    area.show();
    chartWindow->showMaximized();
    forecastWindow->showMaximized();
    area.setActiveSubWindow(forecastWindow);
    // Reads the balance the chart grid displays for the bank's row. A distinct marker text comes
    // back when the row is missing, so a lost row fails differently from an empty balance.
    const auto bankBalance = [&] {
        TBaseData* data = chart->GridDataSet();
        for (int row = 0; row < data->Count(); ++row)
            if (data->DisplayText(row, data->FieldIndex("name")) == "Banco Aurora")
                return data->DisplayText(row, data->FieldIndex("balance"));
        return QStringLiteral("(sem linha)");
    };
    selectRow(*chart, "name", "Banco Aurora");
    // No entry exists yet, so the bank's balance cell is empty.
    EXPECT_EQ(bankBalance(), "");
    QSignalSpy heard(TChanges::Instance(), &TChanges::Changed);

    // Pays the forecast whose amount the grid displays as given. It opens the payment page, types
    // the amount, calls payAmountExit as leaving the field would, picks the bank and confirms.
    const auto pay = [&](const QString& amount) {
        selectRow(*forecasts, "amount", amount);
        forecasts->ToolButton1->click();
        TypeInto(forecasts->pay_amount, amount);
        forecasts->payAmountExit();
        choose(forecasts->pay_bankPlanId, "Banco Aurora");
        forecasts->payConfirmBtn->click();
    };
    pay("100,00");
    ASSERT_TRUE(messages.empty()) << messages.last().text.toStdString();
    // The payment emits exactly one Changed signal, and its first argument lists the changed
    // tables, which include plan_balance.
    ASSERT_EQ(heard.size(), 1);
    EXPECT_TRUE(heard[0][0].toStringList().contains("plan_balance"));
    EXPECT_EQ(bankBalance(), ""); // behind the active screen it waits

    area.setActiveSubWindow(chartWindow);
    EXPECT_EQ(bankBalance(), "-100,00");
    // After the reload the grid's cursor is still on the bank's record rather than back on the
    // first row.
    EXPECT_EQ(chart->GridDataSet()->fstr("name"), "Banco Aurora"); // on the same record

    // refused inside its transaction: nothing is heard and nothing reloads
    area.setActiveSubWindow(forecastWindow);
    // AfterLock throws inside the payment's transaction once it has locked. The hook is cleared
    // right after the call so that no later transaction in this process throws.
    TTransactionGuard::AfterLock = [] { throw Exception("recusado no meio"); };
    pay("40,00");
    TTransactionGuard::AfterLock = {};
    EXPECT_EQ(messages.last().text, "recusado no meio");
    EXPECT_EQ(heard.size(), 1);
    // Only the first payment's ledger row exists; the refused payment left neither a row nor a
    // second Changed signal.
    EXPECT_EQ(count("select count(*) from financial"), 1);
}

} // namespace
