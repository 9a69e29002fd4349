#pragma once

#include "AcClubSignaturePointEtd.h"

// A plan with the monthly recurrence that books a subscription's fee.
class TAcClubSignaturePointModel : public TAcClubSignaturePointEtd {
    KESTRAM_CLASS(TAcClubSignaturePointModel)
public:
    bool vinculateRecurrence = false; // a recurrence exists or is to be written
    QString planId;                   // the expense account of the recurrence
    qint16 dayRecurrence = 0;
    QString recurrenceInfo; // what the linked recurrence holds, shown only

    // Only a subscription books a fee.
    bool WritesRecurrence() const;
    // The checks of a recurrence written from this plan, as the recurrence screen makes them:
    // an account, and the recurrence day in the first and the last month of the plan.
    bool ValidRecurrence(QString& error) const;
};
