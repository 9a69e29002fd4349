#include "FinancialTransferUseCase.h"

#include "base/Exception.h"
#include "data/BaseSingleton.h"
#include "finance/FinancialForecastRepo.h"
#include "finance/FinancialRepo.h"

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
            TFinancialModel out;
            out.direction = qint16(goOut);
            out.planId = payload.sourceId;
            out.historic = payload.historic;
            out.amount = payload.amount;
            out.paidAt = payload.eventDay;
            entries->Post(out, false);
        }
        TFinancialModel in;
        in.direction = qint16(goIn);
        in.planId = payload.destinyId;
        in.historic = payload.historic;
        in.amount = payload.amount;
        in.paidAt = payload.eventDay;
        entries->Post(in, true);
        return true;
    });
}
