#include "ApplyFinancialRecurrenceUseCase.h"

#include "FinancialForecastModel.h"
#include "FinancialForecastRepo.h"
#include "FinancialRecurrenceRepo.h"
#include "FinancialRepo.h"
#include "base/Exception.h"
#include "data/BaseSingleton.h"
#include "data/EnumTypes.h"

namespace {

const QString kClassName = QStringLiteral("TApplyFinancialRecurrenceUseCase");

std::unique_ptr<TFinancialRecurrenceModel> readRecurrence(const QString& id) {
    std::unique_ptr<TFinancialRecurrenceModel> recurrence =
        TSingleton<TFinancialRecurrenceRepo>::GetInstance()->GetById(id);
    if (recurrence->id.trimmed().isEmpty())
        throw Exception(QStringLiteral("Registro não encontrado"));
    return recurrence;
}

void recordMonth(TFinancialRecurrence& recurrence, TDateTime day) {
    recurrence.appliedMonth = day.date().toString(QStringLiteral("yyyy-MM"));
    TSingleton<TFinancialRecurrenceRepo>::GetInstance()->Post(recurrence, false);
}

} // namespace

bool TApplyFinancialRecurrenceUseCase::Run(const TApplyFinanciaRecurrenceModel& payload) {
    return Attempt(kClassName, QString(), [&] {
        QString error;
        QString property;
        if (!payload.Valid(error, property))
            throw Exception(error, property);
        std::unique_ptr<TFinancialRecurrenceModel> recurrence =
            readRecurrence(payload.recurrenceId);
        if (payload.itsPaid) // the bank's balances are locked before the first write
            TSingleton<TFinancialRepo>::GetInstance()->LockOwners({payload.bankPlanId});
        if (payload.updateApplyMonthLanc)
            recordMonth(*recurrence, payload.eventDay);

        if (payload.itsPaid) {
            TFinancial entry;
            entry.direction = recurrence->direction;
            entry.planId = payload.bankPlanId;
            entry.historic = payload.historic;
            entry.amount = payload.amount;
            entry.paidAt = payload.eventDay;
            TSingleton<TFinancialRepo>::GetInstance()->Post(entry, false);
        }
        TFinancialForecast forecast;
        forecast.direction = recurrence->direction;
        forecast.planId = payload.planId;
        forecast.amount = payload.amount;
        forecast.dueAt = payload.dueAt;
        forecast.eventDay = payload.eventDay;
        forecast.status = qint16(payload.itsPaid ? fsClosed : fsOpen);
        forecast.paidAt = payload.itsPaid ? payload.eventDay : TDateTime();
        forecast.historic = payload.historic;
        forecast.accountCardId = recurrence->accountCardId;
        return TSingleton<TFinancialForecastRepo>::GetInstance()->Post(forecast, true);
    });
}

bool TApplyFinancialRecurrenceUseCase::Run(TFinancialForecast& forecast,
                                           const QString& recurrenceId, bool updateApplyMonth) {
    return Attempt(kClassName, recurrenceId, [&] {
        TFinancialForecastModel checked;
        static_cast<TFinancialForecast&>(checked) = forecast;
        QString error;
        if (!checked.Valid(error))
            throw Exception(error);
        if (updateApplyMonth)
            recordMonth(*readRecurrence(recurrenceId), forecast.dueAt);
        return TSingleton<TFinancialForecastRepo>::GetInstance()->Post(forecast, true);
    });
}
