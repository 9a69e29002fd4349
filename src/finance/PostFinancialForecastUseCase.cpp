#include "PostFinancialForecastUseCase.h"

#include "FinancialForecastRepo.h"
#include "SplitInstallmentsUseCase.h"
#include "base/Exception.h"
#include "data/BaseSingleton.h"

bool TPostFinancialForecastUseCase::Run(TFinancialForecastModel& payload) {
    TFinancialForecastRepo* repo = TSingleton<TFinancialForecastRepo>::GetInstance();
    return Attempt(QStringLiteral("TPostFinancialForecastUseCase"), QString(), [&] {
        QString error;
        if (!payload.Valid(error))
            throw Exception(error);
        if (payload.id.trimmed().isEmpty())
            repo->PostRange(TSplitInstallmentsUseCase().Run(payload), true);
        else
            repo->Post(payload, true);
        return true;
    });
}
