/*
 * Tests the chart of accounts on a fixture database holding a bank, a revenue, an expense and
 * other in and out accounts. It covers listing active accounts by kind, the cash-or-bank pick
 * list, the daily balances shown by the balance grid and the chart, and the starting chart written
 * into an empty database. Entries go in through the repositories or as raw committed SQL. Expected
 * daily figures are either written out by hand or summed again from the financial table, so the
 * balance rows are checked against the entries after every write. The last test is skipped when
 * ServerWriters::Available() reports no server.
 */
#include "FinanceFixture.h"
#include "ServerFixture.h"

#include "finance/FinancialBalanceHistoryRepo.h"
#include "finance/PlanBalanceRepo.h"
#include "finance/StartingChartUseCase.h"

namespace {

// Keeps the repository's order, so comparing with a fixed list also checks the order the names
// came back in.
QStringList names(const std::vector<std::unique_ptr<TPlanTypeModel>>& plans) {
    QStringList list;
    for (const auto& plan : plans)
        list << plan->name;
    return list;
}

using ChartTest = FinanceTest;

// Each case pairs a set of kinds with the SQL list KindsToSql should build and the active names
// GetByKind should return; the removed bank must be missing from the cash-or-bank case.
TEST_F(ChartTest, ListsActiveAccountsByKind) {
    newPlan("Caixa d'água", kCashOrBank); // a quote in a name
    const QString closed = newPlan("Banco encerrado", kCashOrBank);
    // Removal takes the account out of the active lists, yet GetById below still reads its row.
    plans().Remove(closed);

    // The last case expects an empty kind set to give an empty SQL list and no accounts at all,
    // not every account.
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
        // The SQL list is streamed into the failure message so a failing case can be told apart.
        EXPECT_EQ(names(plans().GetByKind(c.kinds)), c.names) << c.sqlList.toStdString();
    }

    // removed, the account stays in the table
    EXPECT_EQ(plans().GetById(closed)->name, "Banco encerrado");
    // An unknown id gives back an object with an empty id rather than a null pointer, which is why
    // the result is dereferenced directly.
    EXPECT_TRUE(plans().GetById("it's not there")->id.isEmpty());
}

TEST_F(ChartTest, CashOrBankListNamesTheNumberAndKind) {
    // With true only the one active cash-or-bank account is listed; with false the list has four
    // names, one fewer than the fixture's five accounts.
    const auto banks = plans().GetListCashOrBank(true);
    ASSERT_EQ(banks.size(), 1u);
    // seq is assigned when the account is posted, so the expected label is built from the stored
    // value.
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
    // Two entries on 1 March and two on 5 March, all on the bank, each posted with commit; this
    // yields exactly two balance days.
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
    // Counts record moves, so the test can see that one Next fires the hook once and that clearing
    // it stops the calls.
    balanceRepo.AfterScroll = [&] { ++scrolled; };
    TBaseData* days = balanceRepo.GetDataSetActives(bank);
    ASSERT_EQ(days->Count(), 2);
    days->First(); // newest first
    EXPECT_EQ(days->fdate("factday"), Day(2024, 3, 5));
    // Reset because the earlier First may already have fired the hook.
    scrolled = 0;
    days->Next(); // the screen follows the selected day
    EXPECT_EQ(days->fdate("factday"), Day(2024, 3, 1));
    EXPECT_EQ(scrolled, 1);
    balanceRepo.AfterScroll = nullptr;
    days->First();
    // Still 1: First after the hook is cleared must not call it.
    EXPECT_EQ(scrolled, 1);
    EXPECT_EQ(days->FieldByName("balance").DisplayLabel, "Saldo");
    EXPECT_FALSE(days->FieldByName("planid").Visible);
    // 1 March: previous 0.00, in 1000.00, out 250.25, balance 1000.00 - 250.25 = 749.75; 5 March
    // carries 749.75, adds 0.20 and takes 0.10, giving 749.85.
    const QStringList expected{"2024-03-01|0.00|1000.00|250.25|749.75",
                               "2024-03-05|749.75|0.20|0.10|749.85"};
    EXPECT_EQ(balances(bank), expected);

    // the chart shows each account's latest balance; one without entries shows none
    TBaseData* chart = plans().GetDataSetActives();
    int found = 0;
    // Walks every chart row but checks only the bank and the expense account; found equal to 2
    // proves both rows were met once.
    for (chart->First(); !chart->Eof(); chart->Next()) {
        if (chart->fstr("id") == bank) {
            EXPECT_EQ(chart->fdate("factday"), Day(2024, 3, 5));
            EXPECT_DOUBLE_EQ(chart->ffloat("balance"), 749.85);
            ++found;
        } else if (chart->fstr("id") == expense) {
            // The expense account has no entries, so both its latest day and its balance are null.
            EXPECT_TRUE(chart->fnull("balance"));
            EXPECT_TRUE(chart->fnull("factday"));
            ++found;
        }
    }
    EXPECT_EQ(found, 2);
    EXPECT_EQ(chart->FieldByName("kind").DisplayLabel, "Natureza");
    EXPECT_FALSE(chart->FieldByName("id").Visible);

    // the entries of one day, then every entry again: the day's condition does not stay
    auto& history = *TSingleton<TFinancialBalanceHistoryRepo>::GetInstance();
    // Account plus day gives the two entries of 5 March; an id containing a quote must match
    // nothing rather than break the query.
    EXPECT_EQ(history.GetDataSetActives(bank, Day(2024, 3, 5))->Count(), 2);
    EXPECT_EQ(history.GetDataSetActives("o'hara", Day(2024, 3, 5))->Count(), 0);
    // Called with no arguments it lists all four entries, showing the earlier account and day
    // filter was not kept.
    EXPECT_EQ(history.GetDataSetActives()->Count(), 4);
    // nor after a failed search
    history.AfterGetDataSet = [](TBaseData*) { throw std::runtime_error("falhou"); };
    EXPECT_THROW(history.GetDataSetActives(bank, Day(2024, 3, 5)), std::runtime_error);
    history.AfterGetDataSet = nullptr;
    EXPECT_EQ(history.GetDataSetActives()->Count(), 4);
    // the finance list keeps a grid of its own
    EXPECT_EQ(entries().GetDataSetActives()->Count(), 4);
    // Separate data clients: the entries repository and the history repository do not share one
    // dataset.
    EXPECT_NE(entries().DataClient(), history.DataClient());
}

// The days of each account as the grid shows them, the latest first, as "day|previous|in|out|
// balance", and its latest day and balance as the chart lists them.
QStringList gridOf(const QString& planId) {
    // Uses the same column order and money text as balances(), so the grid can be compared with
    // the table's list once that list is reversed.
    QStringList days;
    TBaseData* grid = TSingleton<TPlanBalanceRepo>::GetInstance()->GetDataSetActives(planId);
    for (grid->First(); !grid->Eof(); grid->Next())
        days << QStringList{grid->fdate("factday").date().toString(Qt::ISODate),
                            grid->fmoney("previous_balance").toSql(),
                            grid->fmoney("incoming").toSql(), grid->fmoney("outgoing").toSql(),
                            grid->fmoney("balance").toSql()}
                    .join('|');
    return days;
}

// Entries dated before others, changed, moved to another day or account and removed: after each
// write every account's days, through the grid, the view and the chart's latest balance, are
// those summed from the entries themselves.
TEST_F(ChartTest, DailyBalancesFollowEntriesWrittenInAnyOrder) {
    // A second bank receives entries moved off the first, so both accounts' days are checked after
    // each write.
    const QString second = newPlan("Banco Brisa", kCashOrBank);
    // The writes go straight to the financial table as SQL, bypassing the repositories, so the
    // daily balances can only follow through the database.
    const QString writes[] = {
        "insert into financial (id, direction, planid, amount, paidat) "
        "values ('a', 0, '%1', 500.00, '2024-03-10')",
        "insert into financial (id, direction, planid, amount, paidat) "
        "values ('b', 1, '%1', 120.35, '2024-03-20')",
        // dated before every other day
        "insert into financial (id, direction, planid, amount, paidat) "
        "values ('c', 0, '%1', 0.10, '2024-01-02')",
        // a second entry of a day
        "insert into financial (id, direction, planid, amount, paidat) "
        "values ('d', 1, '%1', 79.65, '2024-03-10')",
        "update financial set amount = 600.00 where id = 'a'",
        "update financial set direction = 1 where id = 'c'",
        "update financial set paidat = '2024-02-01' where id = 'b'",
        "update financial set paidat = '2024-04-01' where id = 'd'",
        "update financial set planid = '%2' where id = 'a'",
        "update financial set planid = '%2', paidat = '2024-01-02' where id = 'b'",
        "delete from financial where id = 'c'",
        "delete from financial where id = 'd'",
        "delete from financial where id = 'a'",
        "delete from financial where id = 'b'",
    };
    for (const QString& write : writes) {
        SCOPED_TRACE(write.toStdString());
        // %1 and %2 are swapped for the two account ids; each write is committed before reading,
        // since rows() reads committed data.
        context().SqlExec(QString(write).replace("%1", bank).replace("%2", second));
        context().Transacao()->commit();
        for (const QString& planId : {bank, second}) {
            // summed from the entries, day by day
            QStringList expected;
            Money balance;
            // Groups the account's entries by calendar day, with direction 0 summed as incoming
            // and every other direction as outgoing.
            for (const QString& day :
                 rows("select cast(cast(paidat as date) as varchar(10)), "
                      "cast(sum(iif(direction = 0, amount, 0)) as varchar(20)), "
                      "cast(sum(iif(direction = 0, 0, amount)) as varchar(20)) "
                      "from financial where planid = " +
                      TBaseContext::QuotedStr(planId) + " group by 1 order by 1")) {
                const QStringList parts = day.split('|');
                const Money in = Money::fromDecimal(parts[1]);
                const Money out = Money::fromDecimal(parts[2]);
                // After the first two inserts, the bank shows 2024-03-10 with previous 0.00, in
                // 500.00 and balance 500.00, then 2024-03-20 with previous 500.00, out 120.35 and
                // balance 379.65.
                expected << QStringList{parts[0], balance.toSql(), in.toSql(), out.toSql(),
                                        (balance + in - out).toSql()}
                                .join('|');
                balance = balance + in - out;
            }
            EXPECT_EQ(balances(planId), expected);
            // The grid lists the latest day first, so the expected list is reversed, and
            // expected.first() then holds the latest day.
            std::reverse(expected.begin(), expected.end());
            EXPECT_EQ(gridOf(planId), expected);

            TBaseData* chart = plans().GetDataSetActives();
            // The loop has no body; it only moves the cursor to the account's row.
            for (chart->First(); !chart->Eof() && chart->fstr("id") != planId; chart->Next()) {
            }
            // Stops this write's remaining checks if the account is missing from the chart.
            ASSERT_FALSE(chart->Eof());
            // After the final deletes an account has no entries left, and the chart must show a
            // null day and balance for it.
            if (expected.isEmpty()) {
                EXPECT_TRUE(chart->fnull("balance"));
                EXPECT_TRUE(chart->fnull("factday"));
            } else {
                EXPECT_EQ(chart->fdate("factday").date().toString(Qt::ISODate),
                          expected.first().section('|', 0, 0));
                // balance holds the running total after the last summed day, which is the chart's
                // latest balance.
                EXPECT_EQ(chart->fmoney("balance").toSql(), balance.toSql());
            }
        }
    }
}

// A new database, whose chart of accounts is empty.
class StartingChartTest : public FinanceTest {
protected:
    // Calls DatabaseTest::SetUp directly, skipping FinanceTest's accounts, so the chart starts
    // empty.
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
    // lastError is streamed so a failed run shows its reason.
    ASSERT_TRUE(startingChart.Run()) << startingChart.lastError.toStdString();
    EXPECT_EQ(activeAccounts(),
              QStringList({"Banco|0|1", "Caixa|0|1", "Vendas de milhas|1|0",
                           "Assinaturas de clubes|2|0", "Compras de pontos|2|0",
                           "Tarifas e taxas|2|0", "Outras entradas|3|0", "Outras saídas|4|0"}));

    // With every account made inactive the chart still counts as not empty, so a second Run
    // returns false, leaves lastError empty and adds nothing to the eight rows.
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
    // Runs on the second connection once it is waiting for the lock named by LockOwner(); the
    // accounts it counts after that show what the first run committed.
    writers.SecondWriterOnLock({TStartingChartUseCase::LockOwner()}, [&](TBaseContext& second) {
        foundBySecond = second.SqlScalar("select count(*) from plan_type").AsInteger;
    });
    TStartingChartUseCase startingChart;
    ASSERT_TRUE(startingChart.Run()) << startingChart.lastError.toStdString();
    writers.JoinSecond();
    EXPECT_TRUE(writers.sawWaiting) << "the second answer never waited for the first's lock";
    EXPECT_EQ(writers.secondError, "");
    // Eight means the second connection read the whole chart written by the first.
    EXPECT_EQ(foundBySecond, 8);
    EXPECT_EQ(count("select count(*) from plan_type"), 8);
}

} // namespace
