/*
 * Records a transfer inside one Attempt. It validates the payload, then writes an outgoing side
 * and an incoming entry that carry one new pair id. For a bank or cash transfer it locks both
 * accounts and posts an entry out of the source. For a card transfer it posts a one-installment
 * open forecast on the card instead, and only after CardInvoiceLock has taken the destination's
 * and the invoice's locks. The incoming entry is posted last in both cases.
 */
#include "FinancialTransferUseCase.h"

#include "base/Exception.h"
#include "data/BaseSingleton.h"
#include "data/HelperUtils.h"
#include "finance/CardInvoiceLock.h"
#include "finance/FinancialForecastRepo.h"
#include "finance/FinancialRepo.h"

namespace {

// one side of the transfer, on the transfer's day, with its amount and description
std::unique_ptr<TFinancialModel> entryOf(const TFinancialTransferModel& payload,
                                         EnumPlanDirection direction, const QString& planId,
                                         const QString& pairId) {
    // Only direction and plan differ between the two sides. Amount, description, day and pair id
    // are copied from the payload, so the out and in rows always match.
    auto entry = std::make_unique<TFinancialModel>();
    entry->direction = qint16(direction);
    entry->planId = planId;
    entry->historic = payload.historic;
    entry->amount = payload.amount;
    // paidAt is set to the transfer day, so the entry is written as already paid.
    entry->paidAt = payload.eventDay;
    entry->pairId = pairId;
    return entry;
}

} // namespace

bool TFinancialTransferUseCase::Run(const TFinancialTransferModel& payload) {
    TFinancialForecastRepo* forecasts = TSingleton<TFinancialForecastRepo>::GetInstance();
    TFinancialRepo* entries = TSingleton<TFinancialRepo>::GetInstance();
    return Attempt(QStringLiteral("TFinancialTransferUseCase"), QString(), [&] {
        QString error, property;
        // Validation runs before any lock or write, so a refused payload leaves the database
        // untouched.
        if (!payload.Valid(error, property))
            throw Exception(error, property);
        const bool byCard = payload.type_ == EnumTransferType::Card;
        // The card object is needed beyond its id, because the forecast's due date comes from it.
        if (byCard && !payload.card)
            throw Exception(QStringLiteral("Cartão precisa ser selecionado"),
                            QStringLiteral("accountCardId"));
        // Made once, before either write, so the out side and the in side share the same key.
        const QString pairId = NewId(); // removed together, never one side alone
        if (byCard) {
            TFinancialForecast forecast;
            forecast.direction = qint16(goOut);
            forecast.planId = payload.sourceId;
            forecast.amount = payload.amount;
            // The card decides the due date from the event day, which ties the forecast to the
            // invoice it will be paid with.
            forecast.dueAt = payload.card->firstInstallment(payload.eventDay);
            forecast.status = qint16(fsOpen);
            forecast.historic = payload.historic;
            forecast.eventDay = payload.eventDay;
            forecast.accountCardId = payload.accountCardId;
            forecast.installment = 1;
            forecast.quantityInstallments = 1;
            forecast.pairId = pairId;
            // the destination's balance and the card's invoice, before the first write
            CardInvoiceLock::LockRefusingClosed(*entries, {payload.destinyId}, {&forecast});
            forecasts->Post(forecast, false);
        } else {
            // Both accounts are locked in one call before the first entry is posted.
            entries->LockOwners({payload.sourceId, payload.destinyId});
            entries->Post(*entryOf(payload, goOut, payload.sourceId, pairId), false);
        }
        // Runs for both kinds of transfer, after the source side exists.
        entries->Post(*entryOf(payload, goIn, payload.destinyId, pairId), true);
        return true;
    });
}
