#include "AdjustDueDateUseCase.h"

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
            // the installments from this one on move with it, judged by where it was: moving
            // back must not drag the earlier ones
            const TDateTime originalDue = forecast->dueAt;
            forecast->dueAt = IncMonth(forecast->dueAt, position);
            std::vector<TFinancialForecast*> moved{forecast.get()};
            for (const auto& other : series) {
                if (other->id == forecast->id || other->dueAt < originalDue)
                    continue;
                other->dueAt = IncMonth(other->dueAt, position);
                moved.push_back(other.get());
            }
            return repo->PostRange(moved, true);
        });
    } catch (const std::exception& error) {
        lastError = QString::fromUtf8(error.what());
        throw Exception(lastError);
    }
}
