#include "../../bench/PainelBenchBook.h"
#include "../finance/FinanceFixture.h"
#include "PainelBook.h"

#include "painel/PainelRepo.h"

namespace {

const QDate kDay = kPainelBookDay;

class PainelTest : public FinanceTest {
protected:
    void SetUp() override {
        FinanceTest::SetUp();
        WritePainelBook([this](const QString& sql) { exec(sql); }, bank, revenue, expense);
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
    // Titular B's bonus lot, which the April sale took first, expires on 01/06/2025
    EXPECT_NEAR(figures.expiring.thousands, 15, 1e-9);
    EXPECT_EQ(figures.expiring.lots, 1);
    EXPECT_EQ(figures.expiring.memberships, 1);
    EXPECT_NEAR(figures.expiring.expiredThousands, 0, 1e-9);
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
    // a week after the bonus lot expired, its 15 K wait to be written off
    const TPainelExpiring june = TPainelRepo().Read(QDate(2025, 6, 8)).expiring;
    EXPECT_EQ(june.lots, 0);
    EXPECT_NEAR(june.expiredThousands, 15, 1e-9);
    EXPECT_EQ(april.day, QDate(2025, 4, 1));
    EXPECT_EQ(april.balance, Money());
}

// The path behind the projection, one row per day with something expected: the first day takes
// the 300,00 overdue with its own 200,00; the rent comes on the 25th of each month.
TEST_F(PainelTest, TheProjectionDayByDay) {
    const std::vector<TPainelProjectedDay> days = TPainelRepo().ProjectedDays(kDay);
    QStringList path;
    for (const TPainelProjectedDay& day : days)
        path << QString("%1 +%2 -%3 %4 = %5")
                    .arg(day.day.toString("dd/MM"), day.forecastIn.toSql(), day.forecastOut.toSql(),
                         day.recurrences.toSql(), day.balance.toSql());
    EXPECT_EQ(
        path,
        QStringList({"15/05 +0.00 -500.00 0.00 = 600.00", "20/05 +800.00 -0.00 0.00 = 1400.00",
                     "22/05 +0.00 -150.00 0.00 = 1250.00", "23/05 +0.00 -400.00 0.00 = 850.00",
                     "25/05 +0.00 -0.00 -600.00 = 250.00", "10/06 +2000.00 -0.00 0.00 = 2250.00",
                     "14/06 +0.00 -1000.00 0.00 = 1250.00", "15/06 +0.00 -500.00 0.00 = 750.00",
                     "25/06 +0.00 -0.00 -600.00 = 150.00", "25/07 +0.00 -0.00 -600.00 = -450.00"}));
    // it agrees with the daily cash flow from the day, also with entries dated after it (one
    // beyond the window) and an open receivable without a due day
    entry(0, bank, "100.00", "2025-06-01");
    entry(1, "caixa", "40.00", "2025-09-01");
    exec("insert into financial_forecast (id, seq, direction, planid, amount, status, "
         "installment, quantityinstallments, historic) values ('nodue', 0, 0, '" +
         revenue + "', 70.00, 0, 1, 1, 'Sem vencimento')");
    QStringList flow, painel;
    FbQuery* row = context().SqlOpen(
        "select c.daybalance, c.forecast_balance from cash_flow(2, '2025-05-15') c "
        "where c.daybalance > '2025-05-15' and c.daybalance <= '2025-08-13' order by 1");
    for (; !row->eof(); row->next())
        flow << row->value(0).toDate().toString("dd/MM") + " " + row->asMoney(1).toSql();
    context().Transacao()->commit();
    const std::vector<TPainelProjectedDay> again = TPainelRepo().ProjectedDays(kDay);
    for (size_t i = 1; i < again.size(); ++i)
        painel << again[i].day.toString("dd/MM") + " " + again[i].balance.toSql();
    EXPECT_EQ(painel, flow);
    EXPECT_TRUE(painel.contains("01/06 350.00")) << painel.join(", ").toStdString();
    EXPECT_EQ(again.front().balance, M("600.00"));

    // the CPF lines open the membership's sales from the start of its club's period
    const TPainelFigures figures = TPainelRepo().Read(kDay);
    ASSERT_EQ(figures.cpfSlots.size(), 2u);
    EXPECT_EQ(figures.cpfSlots[0].accountClubId, "ta-aurora");
    EXPECT_EQ(figures.cpfSlots[0].periodStart, QDate(2025, 1, 1));
    exec("update club set restarttype = 3 where id = 'aurora'");
    EXPECT_EQ(TPainelRepo().Read(kDay).cpfSlots[0].periodStart, QDate(2024, 5, 15));
    exec("update club set restarttype = 0 where id = 'aurora'");
    EXPECT_FALSE(TPainelRepo().Read(kDay).cpfSlots[0].periodStart.isValid());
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
    EXPECT_EQ(figures.expiring.lots, 0);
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

using PainelBenchBookTest = DatabaseTest;

// On a smaller book shaped as the benchmark's, each figure equals a plain query of the tables.
TEST_F(PainelBenchBookTest, EachFigureEqualsAPlainQuery) {
    const QDate day(2025, 1, 20);
    WritePainelBenchBook(context(), day, {20, 730, 60, 300, 300, 1000});
    const TPainelFigures figures = TPainelRepo().Read(day);
    const auto rows = [&](const QString& sql) {
        QStringList lines;
        for (FbQuery* row = context().SqlOpen(sql); !row->eof(); row->next())
            lines << row->value(0).toString().trimmed() + " " + row->value(1).toString();
        context().Transacao()->commit();
        return lines;
    };
    const auto money = [](Money value) { return value.toSql(); };

    // the stock: every active movement up to the end of the day, by club
    QStringList stock;
    for (const TPainelClubStock& club : figures.stock)
        stock << club.clubName + " " + QString::number(club.thousands, 'f', 3);
    EXPECT_EQ(stock,
              rows("select c.name, cast(cast(sum(i.quantity) as numeric(18,3)) as varchar(30)) "
                   "from inventory i "
                   "inner join account_club ac on ac.id = i.accountclubid "
                   "inner join club c on c.id = ac.clubid "
                   "where i.isactive = 1 and i.createdat < '2025-01-21' "
                   "group by c.name "
                   "order by c.name"));
    EXPECT_EQ(figures.stock.size(), 4u);

    // the sales finished from the 1st
    EXPECT_EQ(rows("select count(*), cast(sum(s.total - s.totalcost) as varchar(30)) from sales s "
                   "where s.finishedat >= '2025-01-01' and s.finishedat < '2025-01-21'"),
              QStringList{QString::number(figures.monthSales) + " " + money(figures.monthProfit)});
    EXPECT_GT(figures.monthSales, 0);

    // the open payables of each span
    const auto payables = [&](const char* from, const char* to) {
        return rows(QString("select count(*), cast(coalesce(sum(f.amount), 0) as varchar(30)) "
                            "from financial_forecast f "
                            "where f.status = 0 and f.direction = 1 and f.dueat >= '%1' "
                            "and f.dueat < '%2'")
                        .arg(from, to));
    };
    const auto due = [&](const TPainelDue& span) {
        return QStringList{QString::number(span.count) + " " + money(span.amount)};
    };
    EXPECT_EQ(payables("1900-01-01", "2025-01-20"), due(figures.overdue));
    EXPECT_EQ(payables("2025-01-20", "2025-01-28"), due(figures.within7));
    EXPECT_EQ(payables("2025-01-20", "2025-02-20"), due(figures.within30));
    EXPECT_GT(figures.overdue.count, 0);

    // the lots holding points that expire within 30 days and the K expired, by their real
    // expiry; about two years on, the lots still holding points expire
    int expiringSeen = 0;
    double expiredSeen = 0;
    for (const QDate on : {day, day.addDays(630), day.addDays(660), day.addDays(690)}) {
        const TPainelExpiring expiring = TPainelRepo().Read(on).expiring;
        EXPECT_EQ(
            rows(QString(
                     "select coalesce(sum(iif(e > '%1', 1, 0)), 0), "
                     "cast(cast(coalesce(sum(iif(e > '%1', lotleft, 0)), 0) as numeric(18,3)) as "
                     "varchar(30)) || ' ' || "
                     "cast(cast(coalesce(sum(iif(e <= '%1', lotleft, 0)), 0) as numeric(18,3)) as "
                     "varchar(30)) "
                     "from (select inventory_lot_expiry(accountclubid, expiresat) e, "
                     "lotleft from inventory "
                     "where isactive = 1 and quantity > 0 and lotleft > 0) i "
                     "where e <= '%2'")
                     .arg(on.toString(Qt::ISODate), on.addDays(30).toString(Qt::ISODate))),
            QStringList{QString("%1 %2 %3")
                            .arg(expiring.lots)
                            .arg(expiring.thousands, 0, 'f', 3)
                            .arg(expiring.expiredThousands, 0, 'f', 3)})
            << on.toString(Qt::ISODate).toStdString();
        expiringSeen += expiring.lots;
        expiredSeen += expiring.expiredThousands;
    }
    EXPECT_GT(expiringSeen, 0);
    EXPECT_GT(expiredSeen, 0);

    // the days ahead, as the daily cash flow from the day gives them
    QStringList ahead;
    for (const TPainelProjectedDay& point : TPainelRepo().ProjectedDays(day))
        if (point.day > day)
            ahead << point.day.toString("yyyy-MM-dd") + " " + money(point.balance);
    EXPECT_EQ(
        ahead,
        rows("select cast(c.daybalance as varchar(10)), cast(c.forecast_balance as varchar(30)) "
             "from cash_flow(2, '2025-01-20') c "
             "where c.daybalance > '2025-01-20' and c.daybalance <= '2025-04-20' "
             "order by 1"));
    EXPECT_GT(ahead.size(), 30);

    // the passengers of each membership with a limit, from the start of its club's period
    ASSERT_EQ(figures.cpfSlots.size(), 10u);
    for (const TPainelCpfSlots& slot : figures.cpfSlots) {
        SCOPED_TRACE(slot.accountClubId.toStdString());
        const QString since =
            slot.periodStart.isValid() ? slot.periodStart.toString("yyyy-MM-dd") : "1900-01-01";
        EXPECT_EQ(context()
                      .SqlScalar(QString("select coalesce(sum(i.passagercount), 0) "
                                         "from inventory i "
                                         "where i.accountclubid = '%1' and i.isactive = 1 "
                                         "and i.pointtype = 6 and i.createdat >= '%2' "
                                         "and i.createdat < '2025-01-21'")
                                     .arg(slot.accountClubId, since))
                      .AsInteger,
                  slot.used);
        context().Transacao()->commit();
    }
}

// The Painel on a server: the book there, and another user at hand.
class ConcurrentPainelTest : public FinanceOnServerTest {
protected:
    void SetUp() override {
        FinanceOnServerTest::SetUp();
        if (IsSkipped())
            return;
        WritePainelBook(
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
