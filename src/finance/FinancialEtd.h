#pragma once

#include "base/Money.h"
#include "data/Object.h"

// An entry: money that entered (direction 0) or left (1) a bank or cash account on a day.
class TFinancial : public TObject {
    KESTRAM_CLASS(TFinancial)
public:
    QString id;
    int seq = 0;
    qint16 direction = 0; // EnumPlanDirection
    QString planId;
    Money amount;
    TDateTime paidAt;
    QString historic;
    QString closeId; // empty text, not null, for an entry of no payment
    // the key of the rows one transfer or one invoice advance wrote together; removed together
    QString pairId;
};
