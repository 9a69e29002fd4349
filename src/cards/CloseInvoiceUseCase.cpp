/*
 * Closes a card invoice. Inside Attempt it locks the invoice, refuses one already closed or an
 * invalid payload, and settles every open forecast of the due month. The settled total must still
 * match the amount the panel showed. Any gap between the amount paid and that total becomes a
 * closed difference forecast. The forecasts, the bank payment and finally the invoice's closed
 * status are then posted in that order, and the method returns the invoice's Post result.
 */
#include "CloseInvoiceUseCase.h"

#include "AcCardInvoiceRepo.h"
#include "InvocePayementModel.h"
#include "InvoiceOperations.h"
#include "base/Exception.h"
#include "data/BaseSingleton.h"
#include "data/EnumTypes.h"
#include "finance/FinancialForecastRepo.h"
#include "finance/FinancialRepo.h"

#include <QDate>

bool TCloseInvoiceUseCase::Run(const TInvocePayementModel& payload) {
    TFinancialForecastRepo* forecasts = TSingleton<TFinancialForecastRepo>::GetInstance();
    TFinancialRepo* entries = TSingleton<TFinancialRepo>::GetInstance();
    return Attempt(QStringLiteral("TCloseInvoiceUseCase"), payload.invoiceId, [&] {
        std::unique_ptr<TAcCardInvoiceModel> invoice =
            InvoiceOperations::Lock(payload.invoiceId, {payload.bankPlanId});
        InvoiceOperations::RefuseClosed(
            *invoice, QStringLiteral("Fatura já está fechada: para pagar compras que chegaram "
                                     "depois, reabra a fatura e feche-a de novo"));
        QString error, field;
        InvoiceOperations::RefuseInvalid(payload.ValidPayment(error, field), error, field);
        // Only changed in memory here; it is saved last, so a refusal thrown below leaves the
        // status unwritten.
        invoice->status = qint16(EnumInvoiceCardStatus::Closed);

        const QDate due = payload.dueAt.date();
        // The period is the whole calendar month of dueAt, from its first day to the day before
        // the next month's first day.
        const QDate first(due.year(), due.month(), 1);
        std::vector<std::unique_ptr<TFinancialForecast>> month = forecasts->GetListByInvoicePeriod(
            TDateTime::fromDate(first), TDateTime::fromDate(first.addMonths(1).addDays(-1)),
            payload.accountCardId);
        std::vector<TFinancialForecast*> toSave;
        Money total;
        for (const auto& purchase : month) {
            // Forecasts already settled, such as those of an earlier closing, are skipped, and
            // their amounts are left out of the total.
            if (purchase->status != fsOpen)
                continue;
            purchase->status = fsClosed;
            purchase->paidAt = payload.paidAt;
            purchase->closeId = payload.invoiceId;
            // Purchases add and credits such as advances subtract: purchases of 300 and 200 with
            // an advance of 100 give a total of 400.
            total += purchase->direction == goOut ? purchase->amount : -purchase->amount;
            toSave.push_back(purchase.get());
        }
        // a purchase or an advance of another user went in (or out) since the panel opened
        if (total != payload.invoiceAmount)
            throw Exception(QStringLiteral("A fatura mudou depois que foi aberta (de R$ %1 para "
                                           "R$ %2), talvez por outro usuário. Confira o valor e "
                                           "feche de novo.")
                                .arg(payload.invoiceAmount.format(), total.format()));

        // what no purchase explains: an expense when more was paid, an income when less
        TFinancialForecast difference;
        const Money paid = payload.amount;
        // With a total of 400, paying 450 books a 50 expense and paying 380 books a 20 income;
        // paying exactly 400 books nothing.
        if (paid != total) {
            // The check runs only when a difference exists, so an exact payment needs no account
            // for it.
            if (payload.expensePlanId.trimmed().isEmpty())
                throw Exception(TInvocePayementModel::DifferenceAccountMissing(),
                                QStringLiteral("expensePlanId"));
            difference.direction = paid > total ? goOut : goIn;
            difference.planId = payload.expensePlanId;
            difference.amount = (paid - total).abs();
            difference.dueAt = payload.dueAt;
            difference.eventDay = payload.dueAt;
            difference.status = fsClosed;
            difference.paidAt = payload.paidAt;
            difference.historic = payload.expenseHistoric;
            difference.closeId = payload.invoiceId;
            difference.invoiceCardId = payload.invoiceId;
            difference.accountCardId = payload.accountCardId;
            // reopening deletes what the closing made, and only that
            difference.originCloseId = payload.invoiceId;
            toSave.push_back(&difference);
        }

        TFinancialModel payment = InvoiceOperations::BankPayment(payload);
        // Unlike an advance, the closing payment carries the invoice as its close key.
        payment.closeId = payload.invoiceId;

        // The return value of the payment's Post is not checked; the result comes from saving the
        // invoice.
        forecasts->PostRange(toSave, false);
        entries->Post(payment, false);
        return TSingleton<TAcCardInvoiceRepo>::GetInstance()->Post(*invoice);
    });
}
