#pragma once

#include "data/Object.h"

// A membership: an account in a club since a date.
class TAccountClub : public TObject {
    KESTRAM_CLASS(TAccountClub)
public:
    QString id;
    QString accountid;
    QString clubid;
    TDateTime signedat;
};
