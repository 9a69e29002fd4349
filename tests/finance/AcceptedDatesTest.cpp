/*
 * Checks that each model which validates a record before it is written accepts a day inside the
 * accepted range and refuses one outside it. On refusal it must give the range message and the
 * name of the property that failed. The cases() table pairs a model label and property name with a
 * lambda that builds a model valid in every other respect, with the day under test placed in that
 * one property. The static builders below fill the other required fields. The single test runs
 * every case over three days inside the range and four outside it.
 */
#include "FinanceFixture.h"

#include "base/AcceptedDates.h"
#include "cards/FinancialTransferModel.h"
#include "cards/InvocePayementModel.h"
#include "finance/ApplyFinanciaRecurrenceModel.h"
#include "points/BatchModel.h"
#include "sales/SalesModel.h"

namespace {

// Every day a model of a write carries lies between 01/01/1900 and 31/12/2099: a year typed as
// 0001 or 9999 is refused by the model's own check, whoever writes it, and the refusal names
// the property.
class AcceptedDatesTest : public ::testing::Test {
protected:
    // Each model valid in every other respect, with the day under test in one property.
    using Check = std::function<bool(TDateTime day, QString& error, QString& property)>;
    // model is only a label for the trace, while property must equal the name Valid reports back
    // on refusal.
    struct Case {
        const char* model;
        const char* property;
        Check valid;
    };

    // Builds a fresh table on each call. The lambdas capture nothing, so every call of valid
    // builds a new model from scratch and no state leaks between days or cases.
    static std::vector<Case> cases() {
        return {
            {"forecast", "eventDay",
             [](TDateTime day, QString& e, QString& p) {
                 // The other day is fixed well inside the range, so only the day under test can
                 // make Valid fail.
                 return forecast(day, Day(2024, 3, 10)).Valid(e, p);
             }},
            {"forecast", "dueAt",
             [](TDateTime day, QString& e, QString& p) {
                 return forecast(Day(2024, 3, 1), day).Valid(e, p);
             }},
            {"entry", "paidAt",
             [](TDateTime day, QString& e, QString& p) {
                 TFinancialModel entry;
                 entry.direction = qint16(goIn);
                 entry.amount = M("10.00");
                 entry.planId = "bank";
                 entry.paidAt = day;
                 return entry.Valid(e, p);
             }},
            {"transfer", "eventDay",
             [](TDateTime day, QString& e, QString& p) {
                 TFinancialTransferModel transfer;
                 transfer.eventDay = day;
                 transfer.amount = M("10.00");
                 transfer.sourceId = "a";
                 transfer.destinyId = "b";
                 return transfer.Valid(e, p);
             }},
            {"invoice closing", "paidAt",
             [](TDateTime day, QString& e, QString& p) {
                 // The same payment model has two checks: ValidPayment tests both paidAt and
                 // dueAt, while ValidAdvance is only tested here for paidAt.
                 return invoicePayment(day, Day(2024, 3, 10)).ValidPayment(e, p);
             }},
            {"invoice closing", "dueAt",
             [](TDateTime day, QString& e, QString& p) {
                 return invoicePayment(Day(2024, 3, 9), day).ValidPayment(e, p);
             }},
            {"invoice advance", "paidAt",
             [](TDateTime day, QString& e, QString& p) {
                 return invoicePayment(day, Day(2024, 3, 10)).ValidAdvance(e, p);
             }},
            {"recurrence application", "eventDay",
             [](TDateTime day, QString& e, QString& p) {
                 return application(day, Day(2024, 3, 10)).Valid(e, p);
             }},
            {"recurrence application", "dueAt",
             [](TDateTime day, QString& e, QString& p) {
                 return application(Day(2024, 3, 10), day).Valid(e, p);
             }},
            {"batch", "createdAt",
             [](TDateTime day, QString& e, QString& p) {
                 TBatchModel batch;
                 batch.accountClubId = "m1";
                 batch.quantity = 10;
                 batch.createdAt = day;
                 return batch.Valid(e, p);
             }},
            {"batch transfer", "creditAt",
             [](TDateTime day, QString& e, QString& p) {
                 TBatchModel batch;
                 batch.typeOperation = 1;
                 batch.accountClubId = "m1";
                 batch.accountClubSourceId = "m2";
                 batch.quantity = 10;
                 // createdAt sits exactly on the lower bound, which must pass, so a refusal can
                 // only come from creditAt. This case also sets typeOperation and a second account
                 // alongside creditAt.
                 batch.createdAt = Day(1900, 1, 1);
                 batch.creditAt = day;
                 return batch.Valid(e, p);
             }},
            {"batch payment", "firstInstallment",
             [](TDateTime day, QString& e, QString& p) {
                 TBatchModel batch;
                 batch.accountClubId = "m1";
                 batch.quantity = 10;
                 batch.createdAt = Day(2024, 3, 1);
                 // One payment is appended so that its firstInstallment carries the day under test
                 // inside an otherwise valid batch.
                 batch.payments.push_back(std::make_unique<TBatchPaymentModel>());
                 batch.payments.back()->firstInstallment = day;
                 return batch.Valid(e, p);
             }},
            {"sale", "soldAt",
             [](TDateTime day, QString& e, QString& p) {
                 // A null finishedAt makes sale() mark the sale unfinished, so only soldAt is in
                 // play.
                 return sale(day, TDateTime()).Valid(e, p);
             }},
            {"sale", "finishedAt",
             [](TDateTime day, QString& e, QString& p) {
                 // soldAt is on the lower bound and finishedAt is non-null, so the sale counts as
                 // finished and finishedAt is the day checked.
                 return sale(Day(1900, 1, 1), day).Valid(e, p);
             }},
            {"points movement", "createdAt",
             [](TDateTime day, QString& e, QString& p) {
                 // Only createdAt is set, and the cases inside the range expect true, so the
                 // movement must validate with every other field left at its default.
                 TInventoryModel movement;
                 movement.createdAt = day;
                 return movement.Valid(e, p);
             }},
        };
    }

    static TFinancialForecastModel forecast(TDateTime event, TDateTime due) {
        TFinancialForecastModel model;
        model.eventDay = event;
        model.dueAt = due;
        model.amount = M("10.00");
        model.planId = "exp";
        model.historic = "Compra";
        return model;
    }
    static TInvocePayementModel invoicePayment(TDateTime paid, TDateTime due) {
        TInvocePayementModel model;
        model.paidAt = paid;
        model.dueAt = due;
        model.bankPlanId = "bank";
        model.historic = "Fatura";
        model.amount = M("10.00");
        model.expensePlanId = "in";
        return model;
    }
    static TApplyFinanciaRecurrenceModel application(TDateTime event, TDateTime due) {
        TApplyFinanciaRecurrenceModel model;
        model.eventDay = event;
        model.dueAt = due;
        model.amount = M("10.00");
        model.planId = "exp";
        model.historic = "Aluguel";
        return model;
    }
    static TSalesModel sale(TDateTime sold, TDateTime finished) {
        TSalesModel model;
        model.clientId = "cl1";
        model.soldAt = sold;
        model.finishedAt = finished;
        // Derives the finished flag from finishedAt, so a sale with a finish day is always marked
        // finished and one without is never marked.
        model.finished = !finished.isNull();
        auto receipt = std::make_unique<TSalePaymentModel>();
        receipt->planId = "rev";
        receipt->amount = M("10.00");
        model.payments.push_back(std::move(receipt));
        return model;
    }
};

// The inside days are both bounds plus a leap day. The outside days are the day just past each
// bound and the years 1 and 9999.
TEST_F(AcceptedDatesTest, EveryModelRefusesADayOutsideTheRangeAndNamesItsProperty) {
    const TDateTime inside[] = {Day(1900, 1, 1), Day(2024, 2, 29), Day(2099, 12, 31)};
    const TDateTime outside[] = {Day(1, 1, 1), Day(1899, 12, 31), Day(2100, 1, 1),
                                 Day(9999, 12, 31)};
    for (const Case& c : cases()) {
        // Names the model and property so a failure inside the loops shows which case broke.
        SCOPED_TRACE(std::string(c.model) + " " + c.property);
        for (const TDateTime day : inside) {
            QString error, property;
            EXPECT_TRUE(c.valid(day, error, property))
                << day.date().toString("dd/MM/yyyy").toStdString() << ": " << error.toStdString();
        }
        for (const TDateTime day : outside) {
            SCOPED_TRACE(day.date().toString("dd/MM/yyyy").toStdString());
            QString error, property;
            EXPECT_FALSE(c.valid(day, error, property));
            // Every model must give the very same text, whichever property it refuses.
            EXPECT_EQ(error, "Data fora do intervalo aceito (01/01/1900 a 31/12/2099)");
            EXPECT_EQ(property, c.property);
        }
    }
}

} // namespace
