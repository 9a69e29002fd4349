#include "FinanceFixture.h"
#include "ServerFixture.h"

#include "finance/FinancialBalanceHistoryRepo.h"
#include "finance/PlanBalanceRepo.h"
#include "finance/StartingChartUseCase.h"

namespace {

QStringList names(const std::vector<std::unique_ptr<TPlanTypeModel>>& plans) {
    QStringList list;
    for (const auto& plan : plans)
        list << plan->name;
    return list;
}

using ChartTest = FinanceTest;

TEST_F(ChartTest, ListsActiveAccountsByKind) {
    newPlan("Caixa d'água", kCashOrBank); // a quote in a name
    const QString closed = newPlan("Banco encerrado", kCashOrBank);
    plans().Remove(closed);

    const struct {
        EnumKinds kinds;
        QString sqlList;
        QStringList names;
    } cases[] = {
        {{kCashOrBank}, "0", {"Banco Aurora", "Caixa d'água"}},
        {{kOuthersIn, kRevenue}, "1, 3", {"Juros recebidos", "Vendas de milhas"}},
        {{kOuthersOut, kExpense}, "2, 4", {"Compras de pontos", "Tarifas"}},
        {{}, "", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TPlanTypeRepo::KindsToSql(c.kinds), c.sqlList);
        EXPECT_EQ(names(plans().GetByKind(c.kinds)), c.names) << c.sqlList.toStdString();
    }

    // removed, the account stays in the table
    EXPECT_EQ(plans().GetById(closed)->name, "Banco encerrado");
    EXPECT_TRUE(plans().GetById("it's not there")->id.isEmpty());
}

TEST_F(ChartTest, CashOrBankListNamesTheNumberAndKind) {
    const auto banks = plans().GetListCashOrBank(true);
    ASSERT_EQ(banks.size(), 1u);
    const int seq = plans().GetById(bank)->seq;
    EXPECT_EQ(banks[0]->id, bank);
    EXPECT_EQ(banks[0]->name, QString("Banco Aurora [Num: %1 Natureza: Bancos]").arg(seq));
    EXPECT_EQ(names(plans().GetListCashOrBank(false)).size(), 4);
}

TEST_F(ChartTest, BalancesOfEveryDayAndTheEntriesOfOne) {
    const struct {
        qint16 direction;
        Money amount;
        TDateTime day;
    } book[] = {
        {goIn, M("1000.00"), Day(2024, 3, 1)},
        {goOut, M("250.25"), Day(2024, 3, 1)},
        {goOut, M("0.10"), Day(2024, 3, 5)},
        {goIn, M("0.20"), Day(2024, 3, 5)},
    };
    for (const auto& line : book) {
        TFinancial entry;
        entry.direction = line.direction;
        entry.planId = bank;
        entry.amount = line.amount;
        entry.paidAt = line.day;
        entry.historic = "Lançamento";
        entries().Post(entry, true);
    }

    auto& balanceRepo = *TSingleton<TPlanBalanceRepo>::GetInstance();
    int scrolled = 0;
    balanceRepo.AfterScroll = [&] { ++scrolled; };
    TBaseData* days = balanceRepo.GetDataSetActives(bank);
    ASSERT_EQ(days->Count(), 2);
    days->First(); // newest first
    EXPECT_EQ(days->fdate("factday"), Day(2024, 3, 5));
    scrolled = 0;
    days->Next(); // the screen follows the selected day
    EXPECT_EQ(days->fdate("factday"), Day(2024, 3, 1));
    EXPECT_EQ(scrolled, 1);
    balanceRepo.AfterScroll = nullptr;
    days->First();
    EXPECT_EQ(scrolled, 1);
    EXPECT_EQ(days->FieldByName("balance").DisplayLabel, "Saldo");
    EXPECT_FALSE(days->FieldByName("planid").Visible);
    const QStringList expected{"2024-03-01|0.00|1000.00|250.25|749.75",
                               "2024-03-05|749.75|0.20|0.10|749.85"};
    EXPECT_EQ(balances(bank), expected);

    // the chart shows each account's latest balance; one without entries shows none
    TBaseData* chart = plans().GetDataSetActives();
    int found = 0;
    for (chart->First(); !chart->Eof(); chart->Next()) {
        if (chart->fstr("id") == bank) {
            EXPECT_EQ(chart->fdate("factday"), Day(2024, 3, 5));
            EXPECT_DOUBLE_EQ(chart->ffloat("balance"), 749.85);
            ++found;
        } else if (chart->fstr("id") == expense) {
            EXPECT_TRUE(chart->fnull("balance"));
            EXPECT_TRUE(chart->fnull("factday"));
            ++found;
        }
    }
    EXPECT_EQ(found, 2);
    EXPECT_EQ(chart->FieldByName("kind").DisplayLabel, "Natureza");
    EXPECT_FALSE(chart->FieldByName("balanceid").Visible);

    // the entries of one day, then every entry again: the day's condition does not stay
    auto& history = *TSingleton<TFinancialBalanceHistoryRepo>::GetInstance();
    EXPECT_EQ(history.GetDataSetActives(bank, Day(2024, 3, 5))->Count(), 2);
    EXPECT_EQ(history.GetDataSetActives("o'hara", Day(2024, 3, 5))->Count(), 0);
    EXPECT_EQ(history.GetDataSetActives()->Count(), 4);
    // nor after a failed search
    history.AfterGetDataSet = [](TBaseData*) { throw std::runtime_error("falhou"); };
    EXPECT_THROW(history.GetDataSetActives(bank, Day(2024, 3, 5)), std::runtime_error);
    history.AfterGetDataSet = nullptr;
    EXPECT_EQ(history.GetDataSetActives()->Count(), 4);
    // the finance list keeps a grid of its own
    EXPECT_EQ(entries().GetDataSetActives()->Count(), 4);
    EXPECT_NE(entries().DataClient(), history.DataClient());
}

// A new database, whose chart of accounts is empty.
class StartingChartTest : public FinanceTest {
protected:
    void SetUp() override { DatabaseTest::SetUp(); }
    QStringList activeAccounts() {
        return rows("select name, kind, iscashorbank from plan_type where isactive = 1 "
                    "order by kind, name");
    }
};

// The starting chart is written whole, once; a chart with any account, even a removed one,
// gets nothing.
TEST_F(StartingChartTest, AnEmptyChartGetsTheResellersAccountsOnce) {
    EXPECT_TRUE(TStartingChartUseCase::ChartIsEmpty());
    TStartingChartUseCase startingChart;
    ASSERT_TRUE(startingChart.Run()) << startingChart.lastError.toStdString();
    EXPECT_EQ(activeAccounts(),
              QStringList({"Banco|0|1", "Caixa|0|1", "Vendas de milhas|1|0",
                           "Assinaturas de clubes|2|0", "Compras de pontos|2|0",
                           "Tarifas e taxas|2|0", "Outras entradas|3|0", "Outras saídas|4|0"}));

    exec("update plan_type set isactive = 0");
    EXPECT_FALSE(TStartingChartUseCase::ChartIsEmpty());
    EXPECT_FALSE(startingChart.Run());
    EXPECT_EQ(startingChart.lastError, "");
    EXPECT_EQ(count("select count(*) from plan_type"), 8);
}

// Two users answer "Sim" at the same instant on a server: the second, waiting for the first's
// lock, finds the chart written and writes nothing.
TEST_F(StartingChartTest, TwoUsersAnsweringAtOnceWriteTheChartOnce) {
    if (!ServerWriters::Available())
        GTEST_SKIP() << "KESTRAM_TEST_SERVER is not set: no Firebird server for this run";
    ServerWriters writers;
    writers.Open(freshDatabase("shared.fdb"));
    int foundBySecond = -1;
    writers.SecondWriterOnLock({TStartingChartUseCase::LockOwner()}, [&](TBaseContext& second) {
        foundBySecond = second.SqlScalar("select count(*) from plan_type").AsInteger;
    });
    TStartingChartUseCase startingChart;
    ASSERT_TRUE(startingChart.Run()) << startingChart.lastError.toStdString();
    writers.JoinSecond();
    EXPECT_TRUE(writers.sawWaiting) << "the second answer never waited for the first's lock";
    EXPECT_EQ(writers.secondError, "");
    EXPECT_EQ(foundBySecond, 8);
    EXPECT_EQ(count("select count(*) from plan_type"), 8);
}

} // namespace
