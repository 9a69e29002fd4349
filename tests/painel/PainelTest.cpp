#include "../finance/FinanceFixture.h"

#include "painel/PainelRepo.h"

namespace {

const QDate kDay(2025, 5, 15);

// A reseller's book on 15/05/2025, written straight into the tables: two clubs, three
// memberships with purchases and sales, entries on two cash accounts, open payables and
// receivables, one paid payable and a monthly rent still expected.
void WriteBook(const std::function<void(const QString&)>& exec, const QString& bank,
               const QString& revenue, const QString& expense) {
    exec("insert into plan_type (id, seq, name, kind, iscashorbank) values "
         "('caixa', 0, 'Caixa', 0, 1)");
    int entries = 0;
    const auto entry = [&](int direction, const QString& planId, const char* amount,
                           const char* day) {
        exec(QString("insert into financial (id, direction, planid, amount, paidat) values "
                     "('e%1', %2, '%3', %4, '%5')")
                 .arg(++entries)
                 .arg(direction)
                 .arg(planId, amount, day));
    };
    exec("insert into club (id, seq, name, clubtype, limitemissions, restarttype) values "
         "('aurora', 1, 'Aurora', 0, 25, 2)");
    exec("insert into club (id, seq, name, clubtype, limitemissions, restarttype) values "
         "('cofre', 2, 'Cofre', 1, 0, 0)");
    exec("insert into account (id, seq, name) values ('ta', 1, 'Titular A')");
    exec("insert into account (id, seq, name) values ('tb', 2, 'Titular B')");
    exec("insert into account_club (id, accountid, clubid) values ('ta-aurora', 'ta', "
         "'aurora')");
    exec("insert into account_club (id, accountid, clubid) values ('tb-aurora', 'tb', "
         "'aurora')");
    exec("insert into account_club (id, accountid, clubid) values ('ta-cofre', 'ta', 'cofre')");
    // membership, day, K, cost per 1K, point type (0 purchase, 3 bonus, 6 sale), passengers
    const struct {
        const char* membership;
        const char* day;
        const char* quantity;
        const char* cost;
        int type;
        int passengers;
    } movements[] = {
        {"tb-aurora", "2024-06-01", "25", "0", 3, 0},
        {"ta-aurora", "2024-12-10", "10", "18", 0, 0},
        {"ta-aurora", "2024-12-15", "-10", "0", 6, 5},
        {"ta-aurora", "2025-01-10", "100", "18", 0, 0},
        {"tb-aurora", "2025-02-05", "50", "21", 0, 0},
        {"ta-cofre", "2025-04-01", "200", "12.5", 0, 0},
        {"tb-aurora", "2025-04-28", "-10", "0", 6, 2},
        {"ta-aurora", "2025-05-03", "-30", "0", 6, 3},
    };
    int id = 0;
    for (const auto& m : movements)
        exec(QString("insert into inventory (id, accountclubid, historic, createdat, quantity, "
                     "cost, isactive, pointtype, passagercount) values ('i%1', '%2', "
                     "'Movimento', '%3', %4, %5, 1, %6, %7)")
                 .arg(++id)
                 .arg(m.membership, m.day, m.quantity, m.cost)
                 .arg(m.type)
                 .arg(m.passengers));
    exec("insert into sales (id, seq, soldat, finishedat, total, totalcost) values "
         "('s1', 1, '2025-05-03', '2025-05-03', 900.00, 540.00)");
    exec("insert into sales (id, seq, soldat, finishedat, total, totalcost) values "
         "('s2', 2, '2025-04-28', '2025-04-28', 400.00, 200.00)");
    exec("insert into sales (id, seq, soldat, total, totalcost) values "
         "('s3', 3, '2025-05-10', 500.00, 0)");
    entry(0, bank, "1500.00", "2025-05-01");
    entry(1, bank, "500.00", "2025-05-05");
    entry(0, "caixa", "100.00", "2025-05-02");
    // direction, amount, due day, status
    const struct {
        int direction;
        const char* amount;
        const char* due;
        int status;
    } forecasts[] = {
        {1, "300.00", "2025-05-10", 0},  {1, "200.00", "2025-05-15", 0},
        {1, "150.00", "2025-05-22", 0},  {1, "400.00", "2025-05-23", 0},
        {1, "1000.00", "2025-06-14", 0}, {1, "500.00", "2025-06-15", 0},
        {1, "999.00", "2025-05-12", 1},  {0, "800.00", "2025-05-20", 0},
        {0, "2000.00", "2025-06-10", 0},
    };
    int forecastId = 0;
    for (const auto& f : forecasts)
        exec(QString("insert into financial_forecast (id, seq, direction, planid, amount, "
                     "dueat, status, installment, quantityinstallments, historic, eventday) "
                     "values ('f%1', 0, %2, '%3', %4, '%5', %6, 1, 1, 'Previsão', "
                     "'2025-01-01')")
                 .arg(++forecastId)
                 .arg(f.direction)
                 .arg(f.direction == 0 ? revenue : expense, f.amount, f.due)
                 .arg(f.status));
    exec("insert into financial_recurrence (id, direction, planid, amount, dayrecurrence, "
         "historic, validitystarts, validityends, appliedmonth) values ('rent', 1, '" +
         expense + "', 600.00, 25, 'Aluguel', '2025-01', '2025-12', '2025-04')");
}

class PainelTest : public FinanceTest {
protected:
    void SetUp() override {
        FinanceTest::SetUp();
        WriteBook([this](const QString& sql) { exec(sql); }, bank, revenue, expense);
    }

    void entry(int direction, const QString& planId, const char* amount, const char* day) {
        exec(QString("insert into financial (id, direction, planid, amount, paidat) values "
                     "('later%1', %2, '%3', %4, '%5')")
                 .arg(++laterEntries)
                 .arg(direction)
                 .arg(planId, amount, day));
    }

    static QString cpfLines(const TPainelFigures& figures) {
        QStringList lines;
        for (const TPainelCpfSlots& slot : figures.cpfSlots)
            lines << QString("%1 – %2: %3 de %4")
                         .arg(slot.clubName, slot.holderName)
                         .arg(slot.used)
                         .arg(slot.limit);
        return lines.join("; ");
    }

    int laterEntries = 0;
};

TEST_F(PainelTest, TheWorkedBookReadsItsFiguresOnTheDay) {
    const TPainelFigures figures = TPainelRepo().Read(kDay);
    // 70 K at 18,000 and 65 K at 14,000; 200 K at 12,500
    ASSERT_EQ(figures.stock.size(), 2u);
    EXPECT_EQ(figures.stock[0].clubName, "Aurora");
    EXPECT_NEAR(figures.stock[0].thousands, 135, 1e-9);
    EXPECT_EQ(figures.stock[0].cost, M("2170.00"));
    EXPECT_EQ(figures.stock[1].clubName, "Cofre");
    EXPECT_NEAR(figures.stock[1].thousands, 200, 1e-9);
    EXPECT_EQ(figures.stock[1].cost, M("2500.00"));
    // S1 only: S2 was finished in April and S3 is open
    EXPECT_EQ(figures.monthSales, 1);
    EXPECT_EQ(figures.monthProfit, M("360.00"));
    // the paid 999,00 and the 500,00 due in 31 days are left out
    EXPECT_EQ(figures.overdue.count, 1);
    EXPECT_EQ(figures.overdue.amount, M("300.00"));
    EXPECT_EQ(figures.within7.count, 2);
    EXPECT_EQ(figures.within7.amount, M("350.00"));
    EXPECT_EQ(figures.within30.count, 4);
    EXPECT_EQ(figures.within30.amount, M("1750.00"));
    // 1.100,00 in the banks; the rent of July takes the balance below zero
    EXPECT_TRUE(figures.projection.goesNegative);
    EXPECT_EQ(figures.projection.day, QDate(2025, 7, 25));
    EXPECT_EQ(figures.projection.balance, M("-450.00"));
    EXPECT_EQ(figures.projection.until, QDate(2025, 8, 13));
    // December's 5 passengers fall before the 1st of January; the bank club has no limit
    EXPECT_EQ(cpfLines(figures), "Aurora – Titular A: 3 de 25; Aurora – Titular B: 2 de 25");

    // the overdue 300,00 paid from the bank on the day changes nothing ahead
    exec("update financial_forecast set status = 1 where amount = 300.00");
    entry(1, bank, "300.00", "2025-05-15");
    const TPainelProjection paid = TPainelRepo().Read(kDay).projection;
    EXPECT_EQ(paid.day, QDate(2025, 7, 25));
    EXPECT_EQ(paid.balance, M("-450.00"));

    // a month earlier nothing goes below zero within 90 days: the lowest balance and its day
    const TPainelProjection april = TPainelRepo().Read(QDate(2025, 4, 1)).projection;
    EXPECT_FALSE(april.goesNegative);
    EXPECT_EQ(april.day, QDate(2025, 4, 1));
    EXPECT_EQ(april.balance, Money());
}

using EmptyPainelTest = FinanceTest;

TEST_F(EmptyPainelTest, AnEmptyBookReadsZerosAndNoSlots) {
    const TPainelFigures figures = TPainelRepo().Read(kDay);
    EXPECT_TRUE(figures.stock.empty());
    EXPECT_EQ(figures.monthSales, 0);
    EXPECT_EQ(figures.monthProfit, Money());
    EXPECT_EQ(figures.overdue.count + figures.within7.count + figures.within30.count, 0);
    EXPECT_EQ(figures.within30.amount, Money());
    EXPECT_FALSE(figures.projection.goesNegative);
    EXPECT_EQ(figures.projection.day, kDay);
    EXPECT_EQ(figures.projection.balance, Money());
    EXPECT_TRUE(figures.cpfSlots.empty());
}

// Data the screens would not write still gives a clear result: a forecast without a due day and
// a recurrence whose months cannot be read expect nothing, a club that never restarts counts
// every sale up to the day, and a later sale does not count yet.
TEST_F(PainelTest, OddDataGivesAClearResult) {
    exec("insert into financial_forecast (id, seq, direction, planid, amount, status, "
         "installment, quantityinstallments, historic) values ('nodue', 0, 1, '" +
         expense + "', 5000.00, 0, 1, 1, 'Sem vencimento')");
    exec("insert into financial_recurrence (id, direction, planid, amount, dayrecurrence, "
         "historic, validitystarts, validityends) values ('odd', 1, '" +
         expense + "', 9000.00, 10, 'Meses ilegíveis', '__/____', 'xx')");
    exec("update club set restarttype = 0 where id = 'aurora'");
    exec("insert into inventory (id, accountclubid, historic, createdat, quantity, cost, isactive, "
         "pointtype, passagercount) values ('later', 'ta-aurora', 'Venda', '2025-05-20', -1, 0, 1, "
         "6, 4)");
    const TPainelFigures figures = TPainelRepo().Read(kDay);
    EXPECT_EQ(figures.within30.amount, M("1750.00"));
    EXPECT_EQ(figures.projection.day, QDate(2025, 7, 25));
    EXPECT_EQ(figures.projection.balance, M("-450.00"));
    EXPECT_EQ(cpfLines(figures), "Aurora – Titular A: 8 de 25; Aurora – Titular B: 2 de 25");
}

// The Painel on a server: the book there, and another user at hand.
class ConcurrentPainelTest : public FinanceOnServerTest {
protected:
    void SetUp() override {
        FinanceOnServerTest::SetUp();
        if (IsSkipped())
            return;
        WriteBook(
            [this](const QString& sql) {
                context().SqlExec(sql);
                context().Transacao()->commit();
            },
            bank, revenue, expense);
    }
};

// Another user pays the 200,00 due on the day from the bank while the Painel reads: without
// waiting for it, and unseen by that read, whose figures all stand at one instant.
TEST_F(ConcurrentPainelTest, AReadStandsAtOneInstantWhileAnotherUserPays) {
    QString otherError;
    TPainelRepo::BetweenFigures = [&] {
        TPainelRepo::BetweenFigures = nullptr;
        try {
            TBaseContext other;
            other.ConfigureStr(writers.location);
            other.Banco()->afterConnect = nullptr;
            other.SqlExec("update financial_forecast set status = 1 where amount = 200.00");
            other.SqlExec("insert into financial (id, direction, planid, amount, paidat) values "
                          "('paid', 1, '" +
                          bank + "', 200.00, '2025-05-15')");
            other.Transacao()->commit();
        } catch (const std::exception& e) {
            otherError = QString::fromUtf8(e.what());
        }
    };
    const TPainelFigures during = TPainelRepo().Read(kDay);
    EXPECT_EQ(otherError, "");
    EXPECT_EQ(during.within7.count, 2);
    EXPECT_EQ(during.within7.amount, M("350.00"));
    EXPECT_EQ(during.projection.day, QDate(2025, 7, 25));
    EXPECT_EQ(during.projection.balance, M("-450.00"));

    // read again, the payment shows: one payable less, the same path ahead
    const TPainelFigures after = TPainelRepo().Read(kDay);
    EXPECT_EQ(after.within7.count, 1);
    EXPECT_EQ(after.within7.amount, M("150.00"));
    EXPECT_EQ(after.projection.balance, M("-450.00"));
}

} // namespace
