#include "RemoveBatchUseCase.h"

#include "BatchRepo.h"
#include "InventoryRepo.h"
#include "base/Exception.h"
#include "data/BaseSingleton.h"
#include "data/EnumTypes.h"
#include "finance/FinancialForecastRepo.h"

namespace {

const QString kPaid = QStringLiteral("Exitem contas já pagas, a operação não pode mais ser "
                                     "desfeita. Faça os ajustes manualmente por favor");

} // namespace

bool TRemoveBatchUseCase::Run(const QString& id) {
    return Attempt(QStringLiteral("TRemoveBatchUseCase"), id, [&] {
        TBatchRepo* batches = TSingleton<TBatchRepo>::GetInstance();
        TFinancialForecastRepo* forecasts = TSingleton<TFinancialForecastRepo>::GetInstance();
        TBaseContext* context = TSingleton<TBaseContext>::GetInstance();
        const auto batch = batches->GetModel(id);
        std::vector<int> open;
        for (const auto& payment : batch->payments) {
            const auto list = forecasts->GetListByBatchId(payment->id);
            for (const auto& forecast : list)
                if (forecast->status == fsClosed)
                    throw Exception(kPaid);
            open.push_back(int(list.size()));
        }
        // Only open payables go: one paid meanwhile on another machine makes the count differ,
        // and the whole removal is rolled back.
        for (size_t i = 0; i < batch->payments.size(); ++i) {
            FbSql* deleted = context->SqlExec(
                QStringLiteral("delete from financial_forecast where batchpaymentid = %1 and "
                               "status = 0")
                    .arg(TBaseContext::QuotedStr(batch->payments[i]->id)));
            if (deleted->rowsAffected() != open[i])
                throw Exception(kPaid);
        }
        if (!TSingleton<TInventoryRepo>::GetInstance()->RemoveByBatchId(id, false))
            return false;
        return batches->Remove(id);
    });
}
