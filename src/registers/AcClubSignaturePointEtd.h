#pragma once

#include "base/Money.h"
#include "data/Object.h"

// A plan of a membership that credits points on a schedule: a subscription (ptSign), paid
// every month, or a bonus (ptBonus) credited in the months its interval names.
class TAcClubSignaturePointEtd : public TObject {
    KESTRAM_CLASS(TAcClubSignaturePointEtd)
public:
    QString id;
    QString accountClubId;
    double quantity = 0; // K credited each time
    Money cost;          // the monthly price of a subscription; zero for a bonus
    QString interval;    // a bonus's months: "1-3", "3,6,9"
    QString historic;
    TDateTime startsAt;
    TDateTime endsAt;
    qint16 pointType = 0; // EnumPointType
    qint16 dayPoint = 0;
    QString accountCardId;
};
