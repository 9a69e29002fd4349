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
const QString kRemoved = QStringLiteral("Este lote já foi excluído, talvez por outro usuário. "
                                        "Atualize a lista.");

} // namespace

bool TRemoveBatchUseCase::Run(const QString& id) {
    return Attempt(QStringLiteral("TRemoveBatchUseCase"), id, [&] {
        TBatchRepo* batches = TSingleton<TBatchRepo>::GetInstance();
        TFinancialForecastRepo* forecasts = TSingleton<TFinancialForecastRepo>::GetInstance();
        TBaseContext* context = TSingleton<TBaseContext>::GetInstance();
        // The batch is claimed first: of two users removing it, the second finds it gone (or
        // waits on the first one's lock) instead of finding its payables gone.
        if (context
                ->SqlExec(QStringLiteral("update batch set isactive = 0 where id = %1 and "
                                         "isactive = 1")
                              .arg(TBaseContext::QuotedStr(id)))
                ->rowsAffected() == 0)
            throw Exception(kRemoved);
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
                // clang-format off
                QStringLiteral(
                    "delete "
                    "from financial_forecast "
                    "where batchpaymentid = %1 and status = 0")
                    // clang-format on
                    .arg(TBaseContext::QuotedStr(batch->payments[i]->id)));
            if (deleted->rowsAffected() != open[i])
                throw Exception(kPaid);
        }
        if (!TSingleton<TInventoryRepo>::GetInstance()->RemoveByBatchId(id, false))
            return false;
        return batches->Remove(id);
    });
}
