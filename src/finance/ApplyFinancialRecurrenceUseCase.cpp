/*
 * Writes a recurrence's forecast for one month inside Attempt. When asked, it also records that
 * month on the recurrence, and when paid at once it writes a bank entry. The input is validated
 * first. lockAndRecord then gives the forecast the recurrence's card, locks the recurrence row,
 * the paying bank and the card invoice in one call, and refuses a closed invoice or a recurrence
 * changed since it was read. Only after that are the entry and the forecast posted.
 */
#include "ApplyFinancialRecurrenceUseCase.h"

#include "CardInvoiceLock.h"
#include "FinancialForecastModel.h"
#include "FinancialForecastRepo.h"
#include "FinancialRecurrenceRepo.h"
#include "FinancialRepo.h"
#include "base/Exception.h"
#include "data/BaseSingleton.h"
#include "data/EnumTypes.h"
#include "data/HelperUtils.h"

namespace {

const QString kClassName = QStringLiteral("TApplyFinancialRecurrenceUseCase");

// A blank id on the returned model means no row was found, and that raises.
std::unique_ptr<TFinancialRecurrenceModel> readRecurrence(const QString& id) {
    std::unique_ptr<TFinancialRecurrenceModel> recurrence =
        TSingleton<TFinancialRecurrenceRepo>::GetInstance()->GetById(id);
    if (recurrence->id.trimmed().isEmpty())
        throw Exception(QStringLiteral("Registro não encontrado"));
    return recurrence;
}

// Locks, in one LockOwners call, the recurrence's row when its month is recorded, the bank
// that pays it and the card's invoice, then reads the recurrence as it is now and records the
// month of appliedDay (none: not recorded). The month is recorded only on the recurrence as
// the screen read it (readVersion): changed since, someone applied it meanwhile, and the whole
// application is refused. A month missed earlier may still be applied.
std::unique_ptr<TFinancialRecurrenceModel> lockAndRecord(const QString& id, qint64 readVersion,
                                                         TDateTime appliedDay,
                                                         const QString& bankId,
                                                         TFinancialForecast& forecast) {
    // This first read only supplies the card, so the forecast's due month leads to the right
    // invoice being locked.
    forecast.accountCardId = readRecurrence(id)->accountCardId;
    const bool recording = !appliedDay.isNull();
    CardInvoiceLock::LockRefusingClosed(*TSingleton<TFinancialForecastRepo>::GetInstance(),
                                        {recording ? id : QString(), bankId}, {&forecast});
    // Read again after the lock, so the version compared below is the one the lock holds.
    std::unique_ptr<TFinancialRecurrenceModel> recurrence = readRecurrence(id);
    if (recording) {
        if (recurrence->RecordVersion(recurrence->id) != readVersion)
            throw Exception(QStringLiteral("A recorrência \"%1\" já foi aplicada para %2, talvez "
                                           "por outro usuário. Atualize a lista.")
                                .arg(recurrence->historic,
                                     appliedDay.date().toString(QStringLiteral("MM/yyyy"))));
        // Stored as year-month text, four digits, a dash and two digits; only the month of
        // appliedDay counts.
        recurrence->appliedMonth = appliedDay.date().toString(QStringLiteral("yyyy-MM"));
        TSingleton<TFinancialRecurrenceRepo>::GetInstance()->Post(*recurrence, false);
    }
    return recurrence;
}

} // namespace

bool TApplyFinancialRecurrenceUseCase::Run(const TApplyFinanciaRecurrenceModel& payload) {
    return Attempt(kClassName, QString(), [&] {
        QString error;
        QString property;
        if (!payload.Valid(error, property))
            throw Exception(error, property);
        TFinancialForecast forecast;
        forecast.planId = payload.planId;
        forecast.amount = payload.amount;
        forecast.dueAt = payload.dueAt;
        forecast.eventDay = payload.eventDay;
        // Paid at once means closed and paid on the event day; otherwise the forecast is open with
        // no paid date.
        forecast.status = qint16(payload.itsPaid ? fsClosed : fsOpen);
        forecast.paidAt = payload.itsPaid ? payload.eventDay : TDateTime();
        forecast.historic = payload.historic;
        const auto recurrence =
            lockAndRecord(payload.recurrenceId, payload.recurrenceVersion,
                          payload.updateApplyMonthLanc ? payload.eventDay : TDateTime(),
                          payload.itsPaid ? payload.bankPlanId : QString(), forecast);
        // The direction comes from the recurrence as read under the lock, not from the payload.
        forecast.direction = recurrence->direction;

        if (payload.itsPaid) { // a payment like any other: its reversal undoes both rows
            // One fresh close key joins the bank entry and the forecast, and is set before either
            // is posted.
            forecast.closeId = NewId();
            TFinancial entry;
            entry.direction = recurrence->direction;
            entry.planId = payload.bankPlanId;
            entry.historic = payload.historic;
            entry.amount = payload.amount;
            entry.paidAt = payload.eventDay;
            entry.closeId = forecast.closeId;
            TSingleton<TFinancialRepo>::GetInstance()->Post(entry, false);
        }
        return TSingleton<TFinancialForecastRepo>::GetInstance()->Post(forecast, true);
    });
}

// This path passes no bank, so only the recurrence row and the card invoice are locked. The
// version checked is taken from the recurrence object as given, and the recorded month is the
// forecast's due month.
bool TApplyFinancialRecurrenceUseCase::Run(TFinancialForecast& forecast,
                                           const TFinancialRecurrence& recurrence,
                                           bool updateApplyMonth) {
    return Attempt(kClassName, recurrence.id, [&] {
        TFinancialForecastModel checked;
        // The forecast is copied into a model only to run the model's checks; the caller's
        // forecast is the one posted.
        static_cast<TFinancialForecast&>(checked) = forecast;
        QString error, property;
        if (!checked.Valid(error, property))
            throw Exception(error, property);
        lockAndRecord(recurrence.id, recurrence.RecordVersion(recurrence.id),
                      updateApplyMonth ? forecast.dueAt : TDateTime(), QString(), forecast);
        return TSingleton<TFinancialForecastRepo>::GetInstance()->Post(forecast, true);
    });
}
