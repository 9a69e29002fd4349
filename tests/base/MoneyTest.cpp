/*
 * Checks Money, an amount kept as a whole number of cents. It covers parsing pt_BR text, rounding
 * half to even at the cent, formatting back, converting to and from doubles and SQL decimals, and
 * refusing text that is not an amount or that falls outside the range. MoneyStoreTest writes the
 * same amounts into a numeric(18,2) column, both as literals and as bound parameters. It then
 * reads them back and sums them through TBaseData, FbQuery and SQL.
 */
#include "TestSupport.h"

#include "base/Exception.h"
#include "base/Format.h"
#include "base/Money.h"
#include "data/BaseData.h"
#include "data/HelperRtti.h"
#include "data/firebird/FbQuery.h"

#include <QLocale>
#include <limits>

namespace {

const QLocale kBrazil(QLocale::Portuguese, QLocale::Brazil);

// One amount seen four ways; the fields must agree for every case, both here and after a round
// trip through the database.
struct AmountCase {
    const char* typed;    // as a user types it
    qint64 cents;         // the amount kept, half to even at the cent
    const char* shown;    // formatted back in pt_BR
    const char* fromText; // what the same decimal gives through a double (a computed ratio)
};

// Decimal ties and values that a binary double cannot hold exactly.
const AmountCase kAmounts[] = {
    {"2,345", 234, "2,34", "2.345"},
    {"2,675", 268, "2,68", "2.675"},
    {"20,125", 2012, "20,12", "20.125"},
    {"20,375", 2038, "20,38", "20.375"},
    {"100,125", 10012, "100,12", "100.125"},
    {"0,29", 29, "0,29", "0.29"},
    {"1.311,10", 131110, "1.311,10", "1311.1"},
    {"R$ -3,5", -350, "-3,50", "-3.5"},
    {"1311,105", 131110, "1.311,10", "1311.105"},
};

// Ties go to the even cent: "2,345" is 234.5 cents and keeps 234, "2,675" keeps 268, and
// "1311,105" keeps 131110.
TEST(MoneyTest, ParsesRoundsAndFormatsDecimalValues) {
    for (const AmountCase& c : kAmounts) {
        SCOPED_TRACE(c.typed);
        const Money typed = Money::parse(QString::fromUtf8(c.typed), kBrazil);
        EXPECT_EQ(typed.cents(), c.cents);
        EXPECT_EQ(typed.format(kBrazil), QString::fromUtf8(c.shown));
        // 2.675 as a double lies just below 2,675, yet it must still give 268 cents, the same as
        // the typed text.
        EXPECT_EQ(Money::fromDouble(QString::fromLatin1(c.fromText).toDouble()), typed);
        // toSql and fromDecimal must round-trip to the same cents.
        EXPECT_EQ(Money::fromDecimal(typed.toSql()), typed);
        // arithmetic stays in cents: three times the amount, less twice it, is the amount
        EXPECT_EQ(typed * 3 - typed - typed, typed);
    }
    EXPECT_EQ(Money::fromCents(5).toSql(), "0.05");
    EXPECT_EQ(Money::fromCents(-5).toSql(), "-0.05");
    // With false, no thousands separator is written.
    EXPECT_EQ(Money::fromCents(123456789).format(kBrazil, false), "1234567,89");
    // RoundDecimal rounds doubles the same way: 2.355 gives 2.36, the even cent, and -0.125 gives
    // -0.12.
    EXPECT_DOUBLE_EQ(RoundDecimal(2.345, 2), 2.34);
    EXPECT_DOUBLE_EQ(RoundDecimal(2.355, 2), 2.36);
    EXPECT_DOUBLE_EQ(RoundDecimal(9.995, 2), 10.0);
    EXPECT_DOUBLE_EQ(RoundDecimal(-0.125, 2), -0.12);
}

TEST(MoneyTest, RefusesWhatIsNotAnAmount) {
    // In pt_BR a period groups thousands in threes, so "1.23" and "12.34.5" are refused instead of
    // being read as decimals.
    for (const char* text : {"", "abc", "1,2,3", "12.34.5", "1.23", "--1", "1e5", "R$"}) {
        SCOPED_TRACE(text);
        Money value;
        EXPECT_FALSE(Money::tryParse(QString::fromUtf8(text), value, kBrazil));
    }
    // fromDecimal takes SQL text with a period, so a comma throws, and so do the next two values,
    // which lie beyond the largest amount read below.
    EXPECT_THROW(Money::fromDecimal("1,5"), Exception);
    EXPECT_THROW(Money::fromDecimal("99999999999999999999"), Exception);
    EXPECT_THROW(Money::fromDecimal("92233720368547758.07"), Exception);
    // the whole range of a numeric(18,2) column reads
    EXPECT_EQ(Money::fromDecimal("-9999999999999999.99"), -Money::columnMax());
    // The largest amount read is 9223372036854775806 cents; one cent more throws, as checked
    // above.
    EXPECT_EQ(Money::fromDecimal("92233720368547758.06").cents(), 9223372036854775806);
    EXPECT_THROW(Money::fromDouble(std::numeric_limits<double>::infinity()), Exception);
    // %s and %f write the plain decimal, %n adds thousands groups and %m puts R$ in front; none of
    // them uses the Brazilian comma.
    EXPECT_EQ(Format("%s|%f|%n|%m", {QVariant::fromValue(Money::fromCents(123456)),
                                     QVariant::fromValue(Money::fromCents(234)),
                                     QVariant::fromValue(Money::fromCents(123456)),
                                     QVariant::fromValue(Money::fromCents(-5))}),
              "1234.56|2.34|1,234.56|R$ -0.05");
}

class MoneyStoreTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        context().conectar();
        // Creates the amounts table with a numeric(18,2) column and commits it before any test
        // writes to it.
        context().SqlExec("create table amounts (id integer, amount numeric(18,2))");
        context().SqlExec("commit");
    }
};

TEST_F(MoneyStoreTest, AmountsGoToTheDatabaseAndBackExact) {
    int id = 0;
    for (const AmountCase& c : kAmounts) {
        const Money amount = Money::parse(QString::fromUtf8(c.typed), kBrazil);
        // once as a literal, once as a bound parameter
        context().SqlExec(
            QStringLiteral("insert into amounts values (%1, %2)").arg(++id).arg(amount.toSql()));
        FbQuery bound(context().Banco(), context().Transacao());
        bound.setSql("insert into amounts values (:id, :amount)");
        bound.setParam("id", ++id);
        bound.setParam("amount", QVariant::fromValue(amount));
        bound.execute();
    }
    context().SqlExec("commit");
    const std::unique_ptr<TBaseData> rows =
        context().NewClientOOP("select id, amount from amounts order by id");
    // Two decimals for the amount column, which DisplayText must then write as the case's shown
    // text.
    rows->SetFloatFormat({"amount=2"});
    rows->First();
    for (const AmountCase& c : kAmounts) {
        SCOPED_TRACE(c.typed);
        // The loop's increment moves to the next row, twice per case, covering the literal row and
        // the bound row.
        for (int twice = 0; twice < 2; ++twice, rows->Next()) {
            EXPECT_EQ(rows->fmoney("amount").cents(), c.cents);
            EXPECT_EQ(rows->Value(rows->CurrentRow(), 1).value<Money>().cents(), c.cents);
            EXPECT_EQ(rows->DisplayText(rows->CurrentRow(), 1), QString::fromUtf8(c.shown));
        }
    }
    // Id 13 is the literal row of the seventh case, "1.311,10"; asString keeps the column's two
    // decimals.
    FbQuery* query = context().SqlOpen("select amount from amounts where id = 13");
    EXPECT_EQ(query->asMoney(0), Money::fromCents(131110));
    EXPECT_EQ(query->asString(0), "1311.10");
}

TEST_F(MoneyStoreTest, SumsOfManyCentsAreExact) {
    // ten thousand amounts of 0.10 and 0.01 to 0.99: a binary sum drifts, cents do not
    qint64 expected = 0;
    for (int i = 0; i < 10000; ++i) {
        // Odd rows hold 10 cents and even rows hold 1 to 99: rows 0, 1 and 2 hold 1, 10 and 3
        // cents.
        const qint64 cents = i % 2 ? 10 : 1 + i % 99;
        expected += cents;
        context().SqlExec(QStringLiteral("insert into amounts values (%1, %2)")
                              .arg(i)
                              .arg(Money::fromCents(cents).toSql()));
    }
    context().SqlExec("commit");
    const std::unique_ptr<TBaseData> rows = context().NewClientOOP("select amount from amounts");
    // fsumMoney adds cents; fsum must equal the exact total turned into a double, and the SQL sum
    // read as Money must match it too.
    EXPECT_EQ(rows->fsumMoney("amount", true).cents(), expected);
    EXPECT_EQ(rows->fsum("amount", true), Money::fromCents(expected).toDouble());
    EXPECT_EQ(context().SqlScalar("select sum(amount) from amounts").Value.value<Money>().cents(),
              expected);
}

} // namespace
