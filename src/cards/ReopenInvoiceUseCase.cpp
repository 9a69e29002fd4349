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

        std::vector<std::unique_ptr<TFinancialForecast>> settled =
            forecasts->GetListByCloseId(invoice->id);
        std::vector<TFinancialForecast*> reopened;
        for (const auto& forecast : settled) {
            if (forecast->status != fsClosed)
                continue;
            if (forecast->originCloseId == invoice->id) { // the closing's own difference
                forecasts->Remove(forecast->id, false);
                continue;
            }
            forecast->status = fsOpen;
            forecast->paidAt = TDateTime();
            forecast->closeId.clear();
            reopened.push_back(forecast.get());
        }
        forecasts->PostRange(reopened, false);
        for (const auto& payment : payments)
            entries->Remove(payment->id, false);
        return TSingleton<TAcCardInvoiceRepo>::GetInstance()->Post(*invoice);
    });
}
