/*
 * Adds the recurrence fields to the plan's properties as public ones. It also adds the checks a
 * subscription's recurrence needs before saving: whether one is written at all, and whether its
 * account and day fit the plan's first and last months.
 */
#include "AcClubSignaturePointModel.h"

#include "data/EnumTypes.h"
#include "finance/FinancialRecurrenceModel.h"

KESTRAM_PROPERTIES(TAcClubSignaturePointModel, TAcClubSignaturePointEtd,
                   PUBLIC(vinculateRecurrence), PUBLIC(planId), PUBLIC(dayRecurrence),
                   PUBLIC(recurrenceInfo))

namespace {

// the recurrence's rule: a set month, a day the month's end keeps inside it
bool dayInMonth(TDateTime month, int day) {
    // A null start or end fails this check, so a plan needs both dates to carry a recurrence.
    return !month.isNull() &&
           TFinancialRecurrenceModel::ValidMonth(month.date().year(), month.date().month(), day);
}

} // namespace

bool TAcClubSignaturePointModel::WritesRecurrence() const {
    return vinculateRecurrence && pointType == ptSign;
}

bool TAcClubSignaturePointModel::ValidRecurrence(QString& error) const {
    // The account is checked before the months, and only the first failure is reported. A planId
    // of spaces alone counts as empty.
    if (planId.trimmed().isEmpty())
        error = QStringLiteral("Nenhum plano de contas selecionado para a recorrência");
    else if (!dayInMonth(startsAt, dayRecurrence) || !dayInMonth(endsAt, dayRecurrence))
        error = QStringLiteral("Formato de validade incorreto");
    else
        return true;
    return false;
}
