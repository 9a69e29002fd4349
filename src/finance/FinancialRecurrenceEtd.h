#pragma once

#include "base/Money.h"
#include "data/Object.h"

// An amount that repeats every month on a fixed day between two months ("YYYY-MM").
class TFinancialRecurrence : public TObject {
    KESTRAM_CLASS(TFinancialRecurrence)
public:
    QString id;
    int seq = 0;
    qint16 direction = 0; // EnumPlanDirection
    QString planId;
    Money amount;
    qint16 dayRecurrence = 0;
    QString historic;
    QString validityStarts;
    QString validityEnds;
    QString appliedMonth; // the last month applied; empty or the blank mask text for none
    QString signatureId;  // the signature plan that owns it
    QString accountCardId;
};
