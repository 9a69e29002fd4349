#pragma once

#include "data/Object.h"

// A membership with its account and club names, for lists and combo boxes.
class TAccountClubModel : public TObject {
    KESTRAM_CLASS(TAccountClubModel)
public:
    QString id;
    QString name;
    QString accountId;
    QString accountName;
    QString clubId;
    QString clubName;
    int clubType = 0;
};
