/*
 * Books an advance on an open card invoice. Inside Attempt it locks the invoice and refuses one
 * that is closed or a payload that fails ValidAdvance. It then writes a credit forecast on the
 * invoice together with the bank payment. The two records share one new pairId, and the method
 * returns the result of the payment's Post.
 */
#include "AdvanceInvoiceUseCase.h"

#include "InvocePayementModel.h"
#include "InvoiceOperations.h"
#include "data/BaseSingleton.h"
#include "data/EnumTypes.h"
#include "data/HelperUtils.h"
#include "finance/FinancialForecastRepo.h"
#include "finance/FinancialRepo.h"

bool TAdvanceInvoiceUseCase::Run(const TInvocePayementModel& payload) {
    TFinancialForecastRepo* forecasts = TSingleton<TFinancialForecastRepo>::GetInstance();
    TFinancialRepo* entries = TSingleton<TFinancialRepo>::GetInstance();
    return Attempt(QStringLiteral("TAdvanceInvoiceUseCase"), payload.invoiceId, [&] {
        // Each check below runs after the lock, so the status it tests is the one held under that
        // lock.
        const auto invoice = InvoiceOperations::Lock(payload.invoiceId, {payload.bankPlanId});
        InvoiceOperations::RefuseClosed(
            *invoice, QStringLiteral("Fatura já está fechada: reabra a fatura para adiantar um "
                                     "valor nela"));
        QString error, field;
        InvoiceOperations::RefuseInvalid(payload.ValidAdvance(error, field), error, field);

        // a credit in the invoice's month, which its closing subtracts
        TFinancialForecast credit;
        credit.direction = goIn;
        credit.planId = payload.expensePlanId;
        // The amount is stored positive whatever sign was typed; the goIn direction marks it as a
        // credit.
        credit.amount = payload.amount.abs();
        // dueAt places the credit in the invoice's month, while eventDay records the day it was
        // paid.
        credit.dueAt = payload.dueAt;
        credit.status = fsOpen;
        credit.historic = payload.historic;
        credit.invoiceCardId = payload.invoiceId;
        credit.accountCardId = payload.accountCardId;
        credit.eventDay = payload.paidAt;

        TFinancialModel payment = InvoiceOperations::BankPayment(payload); // no close key
        // the credit and the money sent go together: neither is removed alone
        credit.pairId = payment.pairId = NewId();

        // The credit is posted before the payment, and the payment's Post gives the method's
        // result.
        forecasts->PostRange(std::vector<TFinancialForecast*>{&credit}, false);
        return entries->Post(payment, true);
    });
}
