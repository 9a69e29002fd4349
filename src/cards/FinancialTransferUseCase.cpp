#include "FinancialTransferUseCase.h"

#include "base/Exception.h"
#include "data/BaseSingleton.h"
#include "finance/FinancialForecastRepo.h"
#include "finance/FinancialRepo.h"

namespace {

// one side of the transfer, on the transfer's day, with its amount and description
std::unique_ptr<TFinancialModel> entryOf(const TFinancialTransferModel& payload,
                                         EnumPlanDirection direction, const QString& planId) {
    auto entry = std::make_unique<TFinancialModel>();
    entry->direction = qint16(direction);
    entry->planId = planId;
    entry->historic = payload.historic;
    entry->amount = payload.amount;
    entry->paidAt = payload.eventDay;
    return entry;
}

} // namespace

bool TFinancialTransferUseCase::Run(const TFinancialTransferModel& payload) {
    TFinancialForecastRepo* forecasts = TSingleton<TFinancialForecastRepo>::GetInstance();
    TFinancialRepo* entries = TSingleton<TFinancialRepo>::GetInstance();
    return Attempt(QStringLiteral("TFinancialTransferUseCase"), QString(), [&] {
        const bool byCard = payload.type_ == EnumTransferType::Card;
        if (byCard && !payload.card)
            throw Exception(QStringLiteral("Cartão precisa ser selecionado"));
        // both accounts' balances are locked before the first write
        entries->LockOwners(byCard ? QStringList{payload.destinyId}
                                   : QStringList{payload.sourceId, payload.destinyId});
        if (byCard) {
            TFinancialForecast forecast;
            forecast.direction = qint16(goOut);
            forecast.planId = payload.sourceId;
            forecast.amount = payload.amount;
            forecast.dueAt = payload.card->firstInstallment(payload.eventDay);
            forecast.status = qint16(fsOpen);
            forecast.historic = payload.historic;
            forecast.eventDay = payload.eventDay;
            forecast.accountCardId = payload.accountCardId;
            forecast.installment = 1;
            forecast.quantityInstallments = 1;
            forecasts->Post(forecast, false);
        } else {
            entries->Post(*entryOf(payload, goOut, payload.sourceId), false);
        }
        entries->Post(*entryOf(payload, goIn, payload.destinyId), true);
        return true;
    });
}
