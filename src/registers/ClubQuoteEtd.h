#pragma once

#include "base/Money.h"
#include "data/Object.h"

// What a thousand points of a club fetch on a day, in reais, as the user read it off buyers.
class TClubQuote : public TObject {
    KESTRAM_CLASS(TClubQuote)
public:
    QString id;
    QString clubId;
    TDateTime quotedAt;
    Money price; // per 1K, exact as typed

    // A club, a readable day in the accepted range and not in the future, and a price above
    // zero. The first failing check's message and the property it is about; true when none
    // fails.
    bool Valid(QString& error, QString& property) const;
};

// The latest quote of a club on or before a day.
struct TQuoteAt {
    Money price;
    TDateTime quotedAt;
};
