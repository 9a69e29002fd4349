#pragma once

#include "base/Money.h"
#include "data/Object.h"

// The input of one month's application of a recurrence.
class TApplyFinanciaRecurrenceModel : public TObject {
    KESTRAM_CLASS(TApplyFinanciaRecurrenceModel)
public:
    QString recurrenceId;
    TDateTime eventDay;
    QString planId;
    QString bankPlanId; // pays when itsPaid
    QString historic;
    Money amount;
    TDateTime dueAt;
    bool itsPaid = false;
    bool updateApplyMonthLanc = false; // record the event's month as the last applied
    // the recurrence's record version as the screen read it: changed since, the month is not
    // recorded again
    qint64 recurrenceVersion = 0;

    // The first failing check's message, and the property it is about; true when none fails.
    bool Valid(QString& error, QString& property) const;
};
