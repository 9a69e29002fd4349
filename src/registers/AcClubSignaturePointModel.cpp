#include "AcClubSignaturePointModel.h"

#include "data/EnumTypes.h"

KESTRAM_PROPERTIES(TAcClubSignaturePointModel, TAcClubSignaturePointEtd,
                   PUBLIC(vinculateRecurrence), PUBLIC(planId), PUBLIC(dayRecurrence),
                   PUBLIC(recurrenceInfo))

namespace {

// the day must exist in the month: 31 in April or 30 in February is not a date
bool dayInMonth(TDateTime month, int day) {
    return !month.isNull() && QDate(month.date().year(), month.date().month(), day).isValid();
}

} // namespace

bool TAcClubSignaturePointModel::WritesRecurrence() const {
    return vinculateRecurrence && pointType == ptSign;
}

bool TAcClubSignaturePointModel::ValidRecurrence(QString& error) const {
    if (planId.trimmed().isEmpty())
        error = QStringLiteral("Nenhum plano de contas selecionado para a recorrência");
    else if (!dayInMonth(startsAt, dayRecurrence) || !dayInMonth(endsAt, dayRecurrence))
        error = QStringLiteral("Formato de validade incorreto");
    else
        return true;
    return false;
}
