/*
 * Settles a forecast, or a new one built from the payload, and writes the matching bank entry. Run
 * wraps Pay in Attempt under the class name and reports true once Pay returns. Pay does its work
 * inside Guarded. It locks the bank account, closes the forecast, adds a closed difference
 * forecast when the amounts differ, and posts the entry. All of these rows share one new close
 * key.
 */
#include "FinancialPaymentUseCase.h"

#include "FinancialForecastRepo.h"
#include "FinancialRepo.h"
#include "base/Exception.h"
#include "data/BaseSingleton.h"
#include "data/EnumTypes.h"
#include "data/HelperUtils.h"

bool TFinancialPaymentUseCase::Run(const TFinancialPaymentModel& payload) {
    return Attempt(QStringLiteral("TFinancialPaymentUseCase"), QString(), [&] {
        Pay(payload);
        return true;
    });
}

QString TFinancialPaymentUseCase::Pay(const TFinancialPaymentModel& payload) {
    TFinancialForecastRepo* forecasts = TSingleton<TFinancialForecastRepo>::GetInstance();
    TFinancialRepo* entries = TSingleton<TFinancialRepo>::GetInstance();
    QString closeId;
    Guarded([&] {
        // the bank's balances are written last, but their lock comes before any write
        entries->LockOwners({payload.bankPlanId});
        // A blank foreCastId builds a fresh forecast whose blank id sends it into the branch
        // below, which copies the payload into it.
        std::unique_ptr<TFinancialForecastModel> forecast =
            payload.foreCastId.trimmed().isEmpty() ? std::make_unique<TFinancialForecastModel>()
                                                   : forecasts->GetModel(payload.foreCastId);
        if (forecast->id.trimmed().isEmpty()) {
            forecast->direction = payload.direction;
            forecast->planId = payload.planId;
            forecast->amount = payload.amount;
            forecast->eventDay = payload.eventDay;
            forecast->dueAt = payload.paidAt;
            forecast->historic = payload.historic;
        } else if (forecast->status != fsOpen) {
            // a second payment would leave the first one's entry without its forecast
            throw Exception(QStringLiteral("Registro não está em aberto"));
        }
        // The new close key ties the forecast, the difference and the bank entry together, and Pay
        // returns it.
        forecast->closeId = NewId();
        forecast->paidAt = payload.paidAt;
        forecast->status = fsClosed;

        std::vector<TFinancialForecast*> toSave{forecast.get()};
        // difference lives on this stack frame, and toSave holds only its address until PostRange
        // runs.
        TFinancialForecast difference;
        // For example, a 100 forecast paid with 110 has difAmount +10, which adds a closed
        // forecast of 10 in the forecast's own direction. Paid with 90, difAmount is -10, and a
        // closed 10 is booked the other way.
        if (!payload.difAmount.isZero()) {
            difference.direction =
                TFinancialPaymentModel::DifDirection(forecast->direction, payload.difAmount);
            difference.planId = payload.difPlanId;
            difference.amount = payload.difAmount.abs();
            difference.dueAt = payload.paidAt;
            difference.paidAt = payload.paidAt;
            difference.eventDay = payload.paidAt;
            difference.status = fsClosed;
            difference.historic = payload.difHistoric;
            difference.closeId = forecast->closeId;
            // originCloseId also carries the payment's close key, linking the difference to the
            // payment that made it.
            difference.originCloseId = forecast->closeId;
            toSave.push_back(&difference);
        }

        TFinancialModel entry;
        entry.direction = payload.direction;
        entry.planId = payload.bankPlanId;
        entry.historic = payload.historic;
        entry.amount = payload.amount;
        entry.paidAt = payload.paidAt;
        entry.closeId = forecast->closeId;

        // Forecasts are posted before the entry, so the bank's balances are written last, after
        // the lock taken at the start.
        forecasts->PostRange(toSave, false);
        entries->Post(entry, true);
        closeId = forecast->closeId;
        return true;
    });
    return closeId;
}
