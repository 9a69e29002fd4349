/*
 * Reopens a closed invoice in one Attempt. It locks the invoice together with the banks of the
 * payments linked to it by close id, and refuses any status other than Closed. It then reopens the
 * forecasts the invoice settled, removes those payments, and saves the invoice as Opened.
 */
#include "ReopenInvoiceUseCase.h"

#include "AcCardInvoiceRepo.h"
#include "InvoiceOperations.h"
#include "base/Exception.h"
#include "data/BaseSingleton.h"
#include "data/EnumTypes.h"
#include "finance/FinancialForecastRepo.h"
#include "finance/FinancialRepo.h"

bool TReopenInvoiceUseCase::Run(const QString& id) {
    TFinancialForecastRepo* forecasts = TSingleton<TFinancialForecastRepo>::GetInstance();
    TFinancialRepo* entries = TSingleton<TFinancialRepo>::GetInstance();
    return Attempt(QStringLiteral("TReopenInvoiceUseCase"), id, [&] {
        // the banks that paid it are locked with it, in one id order
        QStringList banks;
        // The payments are read before the lock only to learn which banks to lock. They are read
        // again after the lock for the removal.
        for (const auto& payment : entries->GetListByCloseId(id))
            banks << payment->planId;
        std::unique_ptr<TAcCardInvoiceModel> invoice = InvoiceOperations::Lock(id, banks);
        // Checked after locking, so two reopenings of the same invoice cannot both pass.
        if (invoice->status != qint16(EnumInvoiceCardStatus::Closed))
            throw Exception(QStringLiteral("Fatura não está fechada"));
        invoice->status = qint16(EnumInvoiceCardStatus::Opened);

        forecasts->ReopenSettledBy(invoice->id);
        // Removed with false, like the other writes inside this transaction.
        for (const auto& payment : entries->GetListByCloseId(invoice->id))
            entries->Remove(payment->id, false);
        return TSingleton<TAcCardInvoiceRepo>::GetInstance()->Post(*invoice);
    });
}
