/*
 * Loads a recurrence, raises when none is found, and sets its applied month to today's year and
 * month, or leaves it empty when clearMark is set. It then posts the recurrence inside Attempt,
 * keyed by the recurrence id.
 */
#include "ApplyMonthRecurrenceUseCase.h"

#include "FinancialRecurrenceRepo.h"
#include "base/Exception.h"
#include "data/BaseSingleton.h"

bool TApplyMonthRecurrenceUseCase::Run(const QString& recurrenceId, bool clearMark) {
    TFinancialRecurrenceRepo* repo = TSingleton<TFinancialRecurrenceRepo>::GetInstance();
    return Attempt(QStringLiteral("TApplyMonthRecurrenceUseCase"), recurrenceId, [&] {
        std::unique_ptr<TFinancialRecurrenceModel> recurrence = repo->GetById(recurrenceId);
        if (recurrence->id.trimmed().isEmpty())
            throw Exception(QStringLiteral("Registro não encontrado"));
        // Cleared first, so the mark ends up empty whenever clearMark is true.
        recurrence->appliedMonth.clear();
        if (!clearMark)
            recurrence->appliedMonth =
                TDateTime::today().date().toString(QStringLiteral("yyyy-MM"));
        return repo->Post(*recurrence, true);
    });
}
