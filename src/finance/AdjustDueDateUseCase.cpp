#include "AdjustDueDateUseCase.h"

#include "CardInvoiceLock.h"
#include "FinancialForecastRepo.h"
#include "base/Exception.h"
#include "data/BaseSingleton.h"

bool TAdjustDueDateUseCase::Run(const QString& id, int position) {
    TFinancialForecastRepo* repo = TSingleton<TFinancialForecastRepo>::GetInstance();
    try {
        return Guarded([&] {
            std::unique_ptr<TFinancialForecastModel> forecast = repo->GetModel(id);
            if (forecast->id != id)
                return false;
            std::vector<std::unique_ptr<TFinancialForecast>> series;
            if (!forecast->batchPaymentId.trimmed().isEmpty())
                series = repo->GetListByBatchId(forecast->batchPaymentId);
            // the later installments move with it, judged by their number: after earlier moves
            // an earlier installment may share this one's due date
            forecast->dueAt = IncMonth(forecast->dueAt, position);
            std::vector<TFinancialForecast*> moved{forecast.get()};
            for (const auto& other : series) {
                if (other->id == forecast->id || other->installment <= forecast->installment)
                    continue;
                other->dueAt = IncMonth(other->dueAt, position);
                moved.push_back(other.get());
            }
            // a card's purchase neither enters nor leaves a closed invoice
            CardInvoiceLock::LockRefusingClosed(
                *repo, {}, std::vector<const TFinancialForecast*>(moved.begin(), moved.end()));
            return repo->PostRange(moved, true);
        });
    } catch (const std::exception& error) {
        lastError = QString::fromUtf8(error.what());
        throw Exception(lastError);
    }
}
