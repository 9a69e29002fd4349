#pragma once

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
    double creditLimit = 0;
};

class TAccountCardModel : public TAccountCard {
    KESTRAM_CLASS(TAccountCardModel)
};
