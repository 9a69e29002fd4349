/*
 * Tests how forecasts are divided into installments, validated, saved, moved to other due dates
 * and listed. The first three tests call TSplitInstallmentsUseCase and Valid directly on a
 * TFinancialForecastModel and touch no database. The fixture tests go through
 * TPostFinancialForecastUseCase, TAdjustDueDateUseCase and the forecasts() repository on the
 * FinanceTest database, then read rows back with SQL. The ForecastsTest helpers seed a purchase
 * payment, post a divided series and turn due dates into text, so each expectation is a plain
 * string list.
 */
#include "FinanceFixture.h"

#include "base/Exception.h"
#include "finance/AdjustDueDateUseCase.h"
#include "finance/PostFinancialForecastUseCase.h"
#include "finance/SplitInstallmentsUseCase.h"

namespace {

// The table covers even and uneven splits, a few cents spread over ten parts, quantities of zero,
// one and below zero, and a saved forecast; the size of the expected list is the installment
// count. Worked: 10.00 in 3 is 1000 cents, 333 each with 1 left over, and the first part takes it,
// giving 3.34, 3.33 and 3.33.
TEST(SplitInstallmentsTest, DividesInExactCentsTheFirstTakingTheRest) {
    const struct {
        const char* amount;
        int quantity;
        const char* id;
        QStringList amounts; // one per installment
    } cases[] = {
        {"10.00", 4, "", {"2.50", "2.50", "2.50", "2.50"}},
        {"10.00", 3, "", {"3.34", "3.33", "3.33"}},
        {"8.20", 2, "", {"4.10", "4.10"}},
        {"1311.10", 10, "", QStringList(10, "131.11")},
        {"1.71", 3, "", {"0.57", "0.57", "0.57"}},
        {"0.05", 10, "", QStringList{"0.05"} + QStringList(9, "0.00")},
        {"12.34", 0, "", {"12.34"}},
        {"12.34", 1, "", {"12.34"}},
        {"12.34", -2, "", {"12.34"}},
        {"12.34", 3, "a-saved-forecast", {"12.34"}}, // a saved forecast is never divided
    };
    for (const auto& c : cases) {
        // One test runs every row, so the trace tells which amount and quantity failed.
        SCOPED_TRACE(QString("%1 in %2").arg(c.amount).arg(c.quantity).toStdString());
        TFinancialForecastModel payload;
        payload.id = c.id;
        payload.amount = M(c.amount);
        // The cast matches the field's qint16 type; Run is expected to overwrite the field with
        // the number of parts it made.
        payload.splitInstallmentsQuantity = qint16(c.quantity);
        payload.dueAt = TDateTime(Day(2024, 5, 10).value() + 0.75); // the time of day goes
        payload.historic = "Compra";
        payload.planId = "plan";
        const auto installments = TSplitInstallmentsUseCase().Run(payload);

        const int n = int(c.amounts.size());
        ASSERT_EQ(int(installments.size()), n);
        // Quantities of 0 and -2, and a saved forecast asking for 3, must all come back as 1.
        EXPECT_EQ(payload.splitInstallmentsQuantity, n);
        QStringList amounts;
        Money total;
        for (int i = 0; i < n; ++i) {
            const TFinancialForecast& part = *installments[size_t(i)];
            amounts << part.amount.toSql();
            total += part.amount;
            EXPECT_EQ(part.installment, i + 1);
            EXPECT_EQ(part.quantityInstallments, n);
            // Part i is due i months after the first day with the time dropped, so the 0.75 of a
            // day added above must not reach any installment.
            EXPECT_EQ(part.dueAt, TDateTime::fromDate(QDate(2024, 5, 10).addMonths(i)));
            EXPECT_EQ(part.splitId, installments[0]->splitId);
            EXPECT_EQ(part.id, c.id);
            EXPECT_EQ(part.historic, "Compra");
            EXPECT_EQ(part.planId, "plan");
        }
        EXPECT_EQ(amounts, c.amounts);
        // The sum check shows that no cent is lost, for example 0.05 in ten giving 0.05 and then
        // nine 0.00.
        EXPECT_EQ(total, M(c.amount));
        EXPECT_EQ(installments[0]->splitId.isEmpty(), n == 1);
    }
}

// From January 31, QDate::addMonths clamps to the last day of a shorter month, so February gives
// the 29th in leap year 2024. March must still be the 31st, so each date is counted from the first
// due date and not from the clamped one before it.
TEST(SplitInstallmentsTest, EndOfMonthDueDatesFollowTheFirstOne) {
    TFinancialForecastModel payload;
    payload.amount = M("100.00");
    payload.splitInstallmentsQuantity = 3;
    payload.dueAt = Day(2024, 1, 31);
    const auto installments = TSplitInstallmentsUseCase().Run(payload);
    ASSERT_EQ(installments.size(), 3u);
    const struct {
        const char* amount;
        TDateTime due;
    } expected[] = {
        {"33.34", Day(2024, 1, 31)}, {"33.33", Day(2024, 2, 29)}, {"33.33", Day(2024, 3, 31)}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(installments[i]->amount, M(expected[i].amount));
        EXPECT_EQ(installments[i]->dueAt, expected[i].due);
    }
}

// Some cases break two fields, and Valid must report the one it checks first, which fixes the
// order: event day, due date, amount, plan, historic. Amount must be above zero, and a plan or
// historic of blanks counts as empty.
TEST(ForecastModelTest, ValidReportsTheFirstFailingCheck) {
    const auto valid = [] {
        TFinancialForecastModel model;
        model.eventDay = Day(2024, 1, 1);
        model.dueAt = Day(2024, 2, 1);
        model.amount = M("1.00");
        model.planId = "plan";
        model.historic = "Aluguel";
        return model;
    };
    const struct {
        std::function<void(TFinancialForecastModel&)> change;
        QString message;
    } cases[] = {
        {[](auto& m) { m.eventDay = TDateTime(), m.amount = Money(); },
         "Data do evento precisa ser preenchida"},
        {[](auto& m) { m.dueAt = TDateTime(), m.planId.clear(); },
         "Data do vencimento precisa ser preenchida"},
        {[](auto& m) { m.amount = Money(); }, "Valor deve ser maior que zero"},
        {[](auto& m) { m.amount = M("-0.01"); }, "Valor deve ser maior que zero"},
        {[](auto& m) { m.planId = "  "; }, "Plano de contas precisa ser informado"},
        {[](auto& m) { m.historic = " "; }, "Histórico precisa ser preenchido"},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh valid model, so only the lambda's change differs.
        TFinancialForecastModel model = valid();
        c.change(model);
        QString error;
        EXPECT_FALSE(model.Valid(error));
        EXPECT_EQ(error, c.message);
    }
    QString error;
    // The untouched model passes, so each failure above came from its change alone.
    EXPECT_TRUE(valid().Valid(error));
}

// Adds helpers over FinanceTest that write through the database and then read results back as
// rows.
class ForecastsTest : public FinanceTest {
protected:
    // a purchase of points with one payment, for a series of installments
    QString newBatchPayment() {
        // Each row names the id of the one before it (account, club, account_club, batch,
        // batch_payment), so they are inserted in this order. The payment 'bp' is the only one the
        // tests later link forecasts to.
        for (const char* sql :
             {"insert into account (id, seq, name) values ('a', 0, 'Ana')",
              "insert into club (id, seq, name, clubtype) values ('c', 0, 'Clube', 0)",
              "insert into account_club (id, accountid, clubid) values ('ac', 'a', 'c')",
              "insert into batch (id, accountclubid, historic, quantity, seq) values ('b', 'ac', "
              "'Compra', 10, 0)",
              "insert into batch_payment (id, batchid, amount, installments) values ('bp', 'b', "
              "100, 3)"})
            context().SqlExec(sql);
        context().Transacao()->commit();
        return "bp";
    }

    // a new forecast saved through the use case, divided into installments
    void postSeries(Money amount, int quantity, TDateTime due, const QString& batchPaymentId) {
        TFinancialForecastModel model;
        model.direction = goOut;
        model.planId = expense;
        model.amount = amount;
        model.dueAt = due;
        model.eventDay = due;
        model.historic = "Compra de pontos";
        model.batchPaymentId = batchPaymentId;
        model.splitInstallmentsQuantity = qint16(quantity);
        TPostFinancialForecastUseCase post;
        // ASSERT_TRUE inside a void helper returns only from the helper; on failure it shows the
        // use case's lastError.
        ASSERT_TRUE(post.Run(model)) << post.lastError.toStdString();
    }

    // "installment:yyyy-MM-dd" of each forecast in due order
    QStringList dueDates(const QString& where) {
        // Casting dueat to a date and then to varchar(10) gives yyyy-MM-dd. Ordering by
        // installment first keeps the series order even when two rows share a day.
        return rows("select installment || ':' || cast(cast(dueat as date) as varchar(10)) from "
                    "financial_forecast where " +
                    where + " order by installment, dueat");
    }
};

TEST_F(ForecastsTest, ANewForecastIsSavedAsItsInstallments) {
    // 1311.10 in 10 divides evenly into 131.11. The summary row expects ten rows under one split
    // key, the full total, and status 0 on every row.
    postSeries(M("1311.10"), 10, Day(2024, 1, 31), QString());
    EXPECT_EQ(rows("select count(*), count(distinct splitid), cast(sum(amount) as varchar(20)), "
                   "min(status), max(status) from financial_forecast"),
              QStringList{"10|1|1311.10|0|0"});
    EXPECT_EQ(rows("select distinct cast(amount as varchar(20)) from financial_forecast"),
              QStringList{"131.11"});

    // an edit of a saved one is saved alone, never divided again
    const QString id = rows("select id from financial_forecast where installment = 2").value(0);
    // GetModel fills planName from the forecast's plan.
    auto model = forecasts().GetModel(id);
    EXPECT_EQ(model->planName, "Compras de pontos");
    model->historic = "Parcela d'ontem";
    // The model already has an id, so posting it saves only that row and the new quantity of 4 is
    // ignored; the count stays 10. The historic holds an apostrophe, and it must come back
    // unchanged.
    model->splitInstallmentsQuantity = 4;
    EXPECT_TRUE(TPostFinancialForecastUseCase().Run(*model));
    EXPECT_EQ(count("select count(*) from financial_forecast"), 10);
    EXPECT_EQ(forecasts().GetModel(id)->historic, "Parcela d'ontem");

    // an invalid one writes nothing and leaves its reason in the log
    TFinancialForecastModel invalid;
    TPostFinancialForecastUseCase post;
    // An empty model fails on the first check; the reason goes to lastError and to the log under
    // the class and method name, and no row is written.
    EXPECT_FALSE(post.Run(invalid));
    EXPECT_EQ(post.lastError, "Data do evento precisa ser preenchida");
    EXPECT_TRUE(errorLog().contains(
        "TPostFinancialForecastUseCase.Run - Data do evento precisa ser preenchida"));
    EXPECT_EQ(count("select count(*) from financial_forecast"), 10);
}

// The series starts due Jan 31, Feb 29 and Mar 31, and each step shifts one forecast by the given
// number of months and builds on the one before. In step 1, +1 from the first moves all three,
// each from its own day: Jan 31 to Feb 29, Feb 29 to Mar 29, Mar 31 to Apr 30. In step 2, -1 from
// the second moves Mar 29 to Feb 29 and Apr 30 to Mar 30, and the first keeps its day.
TEST_F(ForecastsTest, MovingADueDateMovesThatInstallmentAndTheLaterOnes) {
    const QString batchPayment = newBatchPayment();
    const QString series = "batchpaymentid = 'bp'";
    postSeries(M("100.00"), 3, Day(2024, 1, 31), batchPayment);
    // Returns the first id whose installment number matches.
    const auto id = [&](int installment) {
        return rows(QString("select id from financial_forecast where installment = %1")
                        .arg(installment))
            .value(0);
    };
    // This forecast has no batch payment, so it is the only one the "batchpaymentid is null"
    // filter shows.
    const QString loose = newForecast(goOut, expense, M("5.00"), Day(2024, 2, 10));

    const struct {
        int installment; // 0: the forecast without a purchase
        // Months to shift: positive moves later, negative earlier.
        int position;
        QStringList series;
        QString loose;
    } steps[] = {
        // forward from the first: all three go, each from its own day
        {1, 1, {"1:2024-02-29", "2:2024-03-29", "3:2024-04-30"}, "1:2024-02-10"},
        // back from the second: the first stays where it is
        {2, -1, {"1:2024-02-29", "2:2024-02-29", "3:2024-03-30"}, "1:2024-02-10"},
        // the last alone
        {3, 1, {"1:2024-02-29", "2:2024-02-29", "3:2024-04-30"}, "1:2024-02-10"},
        // a forecast of no purchase moves alone
        {0, -1, {"1:2024-02-29", "2:2024-02-29", "3:2024-04-30"}, "1:2024-01-10"},
        // forward from the second again: the first shares its day but is earlier by number
        {2, 1, {"1:2024-02-29", "2:2024-03-29", "3:2024-05-30"}, "1:2024-01-10"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.installment);
        // An installment of 0 picks the loose forecast instead of a series member.
        EXPECT_TRUE(TAdjustDueDateUseCase().Run(step.installment ? id(step.installment) : loose,
                                                step.position));
        EXPECT_EQ(dueDates(series), step.series);
        EXPECT_EQ(dueDates("batchpaymentid is null"), QStringList{step.loose});
    }
    // An unknown id, which also holds a quote, must only make Run return false.
    EXPECT_FALSE(TAdjustDueDateUseCase().Run("no ' such", 1));
}

// The second of three rows names an account the database refuses, so PostRange must throw and
// close its transaction.
TEST_F(ForecastsTest, AFailureInTheMiddleOfARangeLeavesNothingBehind) {
    std::vector<std::unique_ptr<TFinancialForecast>> range;
    for (int i = 0; i < 3; ++i) {
        range.push_back(std::make_unique<TFinancialForecast>());
        range.back()->planId = expense;
        range.back()->amount = M("1.00");
        range.back()->historic = QString("Parcela %1").arg(i + 1);
    }
    range[1]->planId = "no-such-account"; // refused by the database
    EXPECT_THROW(forecasts().PostRange(range, true), Exception);
    EXPECT_FALSE(context().Transacao()->active());

    // the next, unrelated commit brings nothing of it along
    newPlan("Outra conta", kExpense);
    EXPECT_EQ(count("select count(*) from financial_forecast"), 0);
}

TEST_F(ForecastsTest, ListsOfAPurchaseAPaymentAndACardPeriod) {
    newBatchPayment();
    // 'k''1' is the SQL spelling of the id k'1, so the card id that later queries match on
    // contains a quote.
    context().SqlExec("insert into account_card (id, accountid, name, closeday, dueday) values "
                      "('k''1', 'a', 'Cartão', 3, 10)");
    context().Transacao()->commit();
    const QString first = newForecast(goOut, expense, M("1.00"), Day(2024, 3, 1), "bp");
    newForecast(goOut, expense, M("2.00"), Day(2024, 4, 1), "bp");
    TFinancialForecast card;
    card.planId = expense;
    card.amount = M("3.00");
    card.dueAt = Day(2024, 3, 31);
    card.accountCardId = "k'1";
    forecasts().Post(card, true);

    EXPECT_EQ(forecasts().GetListByBatchId("bp").size(), 2u);
    // An empty batch id returns nothing, even though the card forecast has no batch.
    EXPECT_TRUE(forecasts().GetListByBatchId("").empty());
    // A close id that would widen a condition pasted into the query must still match nothing.
    EXPECT_TRUE(forecasts().GetListByCloseId("x' or 1=1 or 'x").empty());
    // The card forecast is due on March 31, the last day of the period, and it is found, so the
    // end day is included.
    const auto period =
        forecasts().GetListByInvoicePeriod(Day(2024, 3, 1), Day(2024, 3, 31), "k'1");
    ASSERT_EQ(period.size(), 1u);
    EXPECT_EQ(period[0]->amount, M("3.00"));

    // the grid: conditions joined, the purchase told in the detail column
    TBaseData* grid = forecasts().GetDataSetActives({"f.status = 0", "f.batchpaymentid = 'bp'"});
    ASSERT_EQ(grid->Count(), 2);
    grid->First();
    EXPECT_EQ(grid->fstr("id"), first);
    const int detail = grid->FieldIndex("detail");
    // The detail of a purchase forecast starts with "Compra Num " and ends with the batch's
    // historic, "Compra".
    EXPECT_TRUE(grid->DisplayText(0, detail).startsWith("Compra Num "))
        << grid->DisplayText(0, detail).toStdString();
    EXPECT_TRUE(grid->DisplayText(0, detail).endsWith(" - Compra"));
    // Status and direction are shown as text, not as their stored numbers.
    EXPECT_EQ(grid->DisplayText(0, grid->FieldIndex("status")), "Aberta");
    EXPECT_EQ(grid->DisplayText(0, grid->FieldIndex("direction")), "Saída");
    // With no conditions, all three open forecasts are listed.
    EXPECT_EQ(forecasts().GetDataSetActives()->Count(), 3);
    EXPECT_EQ(forecasts().GetDataSetActives()->DisplayText(1, detail), ""); // the card's

    // deleted for real
    EXPECT_TRUE(forecasts().Remove(first, true));
    EXPECT_TRUE(forecasts().GetModel(first)->id.isEmpty());
}

} // namespace
