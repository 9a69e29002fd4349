/*
 * Saves one forecast inside Attempt. A refusal from Valid is thrown as an Exception. A forecast
 * with a blank id is divided by TSplitInstallmentsUseCase, the invoices of its installments are
 * locked, refusing closed ones, and all are posted together; a saved forecast is locked and posted
 * alone.
 */
#include "PostFinancialForecastUseCase.h"

#include "CardInvoiceLock.h"
#include "FinancialForecastRepo.h"
#include "SplitInstallmentsUseCase.h"
#include "base/Exception.h"
#include "data/BaseSingleton.h"

bool TPostFinancialForecastUseCase::Run(TFinancialForecastModel& payload) {
    TFinancialForecastRepo* repo = TSingleton<TFinancialForecastRepo>::GetInstance();
    return Attempt(QStringLiteral("TPostFinancialForecastUseCase"), QString(), [&] {
        QString error, property;
        if (!payload.Valid(error, property))
            throw Exception(error, property);
        // A blank id marks a new forecast, the only kind that is divided.
        if (payload.id.trimmed().isEmpty()) {
            const std::vector<std::unique_ptr<TFinancialForecast>> installments =
                TSplitInstallmentsUseCase().Run(payload);
            CardInvoiceLock::LockRefusingClosed(*repo, {},
                                                CardInvoiceLock::ForecastsOf(installments));
            repo->PostRange(installments, true);
        } else {
            CardInvoiceLock::LockRefusingClosed(*repo, {}, {&payload});
            repo->Post(payload, true);
        }
        return true;
    });
}
