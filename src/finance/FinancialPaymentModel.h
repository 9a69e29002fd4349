#pragma once

#include "base/Money.h"
#include "data/EnumTypes.h"
#include "data/Object.h"

// The input of a payment or receipt, of a forecast or free.
class TFinancialPaymentModel : public TObject {
    KESTRAM_CLASS(TFinancialPaymentModel)
public:
    QString planId; // the forecast side: revenue or other income in, expense or other out
    TDateTime eventDay;
    TDateTime paidAt;
    Money amount; // paid or received
    QString bankPlanId;
    QString historic;
    qint16 direction = -1; // EnumPlanDirection; -1 while nothing is chosen
    Money difAmount;       // paid minus the forecast's amount
    QString difPlanId;
    QString difHistoric;
    QString foreCastId; // blank for a free payment or receipt

    // the first failing check's message in the error box
    bool Valid() const;
    // the same check, its message left in error instead
    bool Valid(QString& error) const;

    // Where a difference goes. More paid on a payable, or more received on a receivable, goes
    // the forecast's way (more expense, more income); less goes the other way.
    static qint16 DifDirection(qint16 direction, Money difAmount);
    // the kinds of account the difference can be booked on
    static EnumKinds DifPlanKinds(qint16 direction, Money difAmount);
    EnumKinds DifPlanKinds() const { return DifPlanKinds(direction, difAmount); }
};
