/*
 * Checks that once the Visa card's March invoice is closed and paid, every way of writing a card
 * forecast into March, or of moving one out of it, is refused with the same message. The case list
 * covers purchases, installments, due-date moves, batches, sale fees, recurrences and transfers.
 * Each case is run between two snapshots of the books (forecasts, payments, invoices, batches,
 * finished sales and applied recurrences), and the snapshots must match. SetUp makes the closed
 * invoice through TCloseInvoiceUseCase. The last check shows that the same purchase due in April,
 * still open, is accepted.
 */
#include "../sales/SalesFixture.h"

#include "base/Exception.h"
#include "cards/CloseInvoiceUseCase.h"
#include "cards/FinancialTransferUseCase.h"
#include "cards/InvocePayementModel.h"
#include "finance/AdjustDueDateUseCase.h"
#include "finance/ApplyFinancialRecurrenceUseCase.h"
#include "finance/PostFinancialForecastUseCase.h"
#include "points/BatchModelHelper.h"
#include "points/BatchRepo.h"
#include "sales/SalesRepo.h"

namespace {

// The March invoice of the Visa card (closing on the 1st, due on the 10th) is closed and paid.
// Whatever would write a forecast of that card into March, or move one out of it, is refused
// before anything is written: the paid invoice keeps its books.
class ClosedInvoiceTest : public SalesTest {
protected:
    // The March invoice holds only the 300,00 purchase, so the payment and the invoice amount both
    // equal it. ASSERT_TRUE stops the test at once, printing lastError, if the closing fails.
    void SetUp() override {
        SalesTest::SetUp();
        card = newCard(NewAccount("Bia"), "Visa", 1, 10);
        march = newCardPurchase(card, M("300.00"), Day(2024, 3, 10), "Passagem");
        april = newCardPurchase(card, M("40.00"), Day(2024, 4, 10), "Abril");
        TInvocePayementModel payment;
        payment.invoiceId = rows(QString("select id from invoice_card where accountcardid = "
                                         "'%1' and month_ = 3")
                                     .arg(card))
                                .value(0);
        payment.accountCardId = card;
        payment.dueAt = Day(2024, 3, 10);
        payment.paidAt = Day(2024, 3, 9);
        payment.bankPlanId = bank;
        payment.historic = "Fatura 03/2024 Visa";
        payment.amount = M("300.00");
        payment.invoiceAmount = M("300.00");
        TCloseInvoiceUseCase close;
        ASSERT_TRUE(close.Run(payment)) << close.lastError.toStdString();
    }

    // The rows are concatenated into one list, so a single comparison shows that nothing anywhere
    // was added, changed or removed.
    QStringList book() {
        return rows("select id, direction, planid, amount, dueat, status, closeid from "
                    "financial_forecast order by id") +
               rows("select id, amount, closeid from financial order by id") +
               rows("select id, year_, month_, status from invoice_card order by id") +
               rows("select id from batch union all select id from sales where finishedat is "
                    "not null union all select appliedmonth from financial_recurrence");
    }
    // a card forecast as the purchase panel and the recurrence dialog make it
    TFinancialForecastModel cardForecast(TDateTime due) const {
        // Bought on 20 February, the day after the 1 February closing, so with the due day at 10
        // it belongs to the March invoice unless a later due date is given.
        TFinancialForecastModel forecast;
        forecast.direction = qint16(goOut);
        forecast.planId = expense;
        forecast.amount = M("1000.00");
        forecast.eventDay = Day(2024, 2, 20);
        forecast.dueAt = due;
        forecast.historic = "Hotel";
        forecast.accountCardId = card;
        forecast.splitInstallmentsQuantity = 1;
        return forecast;
    }
    // Runs monthly on the 20th through 2024, on the card. Returns the id the recurrence holds
    // after Post.
    QString cardRecurrence() {
        TFinancialRecurrence recurrence;
        recurrence.direction = qint16(goOut);
        recurrence.planId = expense;
        recurrence.amount = M("39.90");
        recurrence.dayRecurrence = 20;
        recurrence.historic = "Clube";
        recurrence.validityStarts = "2024-01";
        recurrence.validityEnds = "2024-12";
        recurrence.accountCardId = card;
        recurrences().Post(recurrence, true);
        return recurrence.id;
    }

    // The ids of the card and of its March and April purchases; the purchase ids are what
    // TAdjustDueDateUseCase moves.
    QString card, march, april;
};

// the message of a use case that answers false, or of an error raised
QString refusalOf(const std::function<bool(QString&)>& write) {
    QString error;
    try {
        if (write(error))
            return QStringLiteral("<written>");
    } catch (const Exception& refusal) {
        return refusal.message();
    }
    return error;
}

TEST_F(ClosedInvoiceTest, NothingWritesIntoAClosedInvoiceNorMovesOutOfIt) {
    const struct {
        const char* writer;
        std::function<bool(QString&)> write;
    } cases[] = {
        {"a purchase on the purchase panel",
         [&](QString& error) {
             TFinancialForecastModel purchase = cardForecast(Day(2024, 3, 10));
             TPostFinancialForecastUseCase post;
             const bool written = post.Run(purchase);
             error = post.lastError;
             return written;
         }},
        {"an installment of a series that reaches March",
         [&](QString& error) {
             // Three monthly installments from 10 February: the second would fall due on 10 March,
             // inside the closed invoice.
             TFinancialForecastModel purchase = cardForecast(Day(2024, 2, 10));
             purchase.splitInstallmentsQuantity = 3;
             TPostFinancialForecastUseCase post;
             const bool written = post.Run(purchase);
             error = post.lastError;
             return written;
         }},
        {"April's purchase moved back into March",
         [&](QString&) { return TAdjustDueDateUseCase().Run(april, -1); }},
        {"March's purchase moved out to April",
         [&](QString&) { return TAdjustDueDateUseCase().Run(march, 1); }},
        {"a batch paid on the card",
         [&](QString&) {
             // The installment is due 10 March on the card, so the batch's payment would land in
             // March.
             auto batch = TBatchModelHelper::NewBuyBatch();
             batch->accountClubId = membership;
             batch->quantity = 10;
             batch->createdAt = Day(2024, 2, 20);
             batch->historic = "Compra";
             auto payment = std::make_unique<TBatchPaymentModel>();
             payment->amount = M("200.00");
             payment->installments = 1;
             payment->planId = expense;
             payment->accountCardId = card;
             payment->firstInstallment = Day(2024, 3, 10);
             batch->payments.push_back(std::move(payment));
             return TSingleton<TBatchRepo>::GetInstance()->Post(*batch);
         }},
        {"a sale's fee on the card",
         [&](QString&) {
             TSalesModel sale;
             sale.clientId = "cl1";
             sale.soldAt = Day(2024, 2, 20);
             sale.finished = true;
             sale.finishedAt = Day(2024, 2, 20);
             auto fee = std::make_unique<TSalePaymentModel>();
             auto plan = std::make_shared<TPlanTypeModel>();
             plan->id = expense;
             plan->kind = qint16(kExpense);
             fee->setPlan(plan);
             fee->setCreditCard(cards().GetAccountCard(card));
             fee->planId = expense;
             fee->accountCardId = card;
             fee->amount = M("15.00");
             fee->installments = 1;
             sale.payments.push_back(std::move(fee));
             return TSingleton<TSalesRepo>::GetInstance()->Post(sale);
         }},
        {"a recurrence applied on the card",
         [&](QString& error) {
             const QString id = cardRecurrence();
             TApplyFinanciaRecurrenceModel payload;
             payload.recurrenceId = id;
             payload.eventDay = Day(2024, 2, 20);
             payload.dueAt = Day(2024, 3, 10);
             payload.planId = expense;
             payload.historic = "Clube";
             payload.amount = M("39.90");
             TApplyFinancialRecurrenceUseCase apply;
             const bool written = apply.Run(payload);
             error = apply.lastError;
             return written;
         }},
        {"a recurrence applied on the card from the cash flow",
         [&](QString& error) {
             const auto read = recurrences().GetById(cardRecurrence());
             TFinancialForecast forecast = cardForecast(Day(2024, 3, 10));
             TApplyFinancialRecurrenceUseCase apply;
             const bool written = apply.Run(forecast, *read, true);
             error = apply.lastError;
             return written;
         }},
        {"money brought in through the card",
         [&](QString& error) {
             // A transfer through the card on 20 February falls after the 1 February closing, so
             // its charge would belong to March.
             const auto visa = cards().GetAccountCard(card);
             TFinancialTransferModel transfer;
             transfer.eventDay = Day(2024, 2, 20);
             transfer.amount = M("500.00");
             transfer.type_ = EnumTransferType::Card;
             transfer.accountCardId = card;
             transfer.card = visa.get();
             transfer.sourceId = otherOut;
             transfer.destinyId = bank;
             transfer.historic = "Saque";
             TFinancialTransferUseCase transfers;
             const bool written = transfers.Run(transfer);
             error = transfers.lastError;
             return written;
         }},
    };
    // The snapshot is taken per case, after the previous case's recurrences are gone, so each case
    // is compared only with what it could write.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.writer);
        const QStringList before = book();
        EXPECT_EQ(refusalOf(c.write), "A fatura 03/2024 do cartão Visa já está fechada: reabra "
                                      "a fatura para incluir esta compra.");
        // the recurrences the cases make are theirs; nothing else is written
        exec("delete from financial_recurrence");
        EXPECT_EQ(book(), before);
    }

    // April is open: the same purchase goes in there
    TFinancialForecastModel purchase = cardForecast(Day(2024, 4, 10));
    // The same card purchase, due in April, goes through, so the refusals above come from the
    // closed invoice and not from the purchase itself.
    TPostFinancialForecastUseCase post;
    EXPECT_TRUE(post.Run(purchase)) << post.lastError.toStdString();
}

} // namespace
