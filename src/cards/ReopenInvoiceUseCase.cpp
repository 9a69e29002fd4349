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
        std::unique_ptr<TAcCardInvoiceModel> invoice = InvoiceOperations::Find(id);
        if (invoice->status != qint16(EnumInvoiceCardStatus::Closed))
            throw Exception(QStringLiteral("Fatura não está fechada"));
        invoice->status = qint16(EnumInvoiceCardStatus::Opened);

        const auto payments = entries->GetListByCloseId(invoice->id);
        QStringList banks;
        for (const auto& payment : payments)
            banks << payment->planId;
        entries->LockOwners(banks);

        forecasts->ReopenSettledBy(invoice->id);
        for (const auto& payment : payments)
            entries->Remove(payment->id, false);
        return TSingleton<TAcCardInvoiceRepo>::GetInstance()->Post(*invoice);
    });
}
