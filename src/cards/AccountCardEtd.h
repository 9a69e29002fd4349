#pragma once

#include "base/Money.h"
#include "data/Object.h"

// A holder's credit card: the days its invoice closes and falls due, and its limit.
class TAccountCard : public TObject {
    KESTRAM_CLASS(TAccountCard)
public:
    QString id;
    QString accountid;
    QString name;
    qint16 closeDay = 0;
    qint16 dueDay = 0;
    Money creditLimit;

    // the first failing check's message in error
    bool Valid(QString& error) const;
};
