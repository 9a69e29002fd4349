#pragma once

#include "ClubQuoteEtd.h"
#include "data/BaseRepo.h"

#include <map>
#include <optional>

// The market quotes of the clubs: listed with the club's name and the change from the club's
// previous quote, written one per club and day, deleted for real.
class TClubQuoteRepo : public TBaseRepo {
public:
    TClubQuoteRepo();

    // every quote, by club and newest first, with "Variação" from the club's previous quote
    TBaseData* GetDataSetActives();
    void ConfigureFields() override;
    std::unique_ptr<TClubQuote> GetById(const QString& id);
    // the club's quote of that day other than the given one; an empty quote when none
    std::unique_ptr<TClubQuote> GetOtherOnDay(const QString& clubId, TDateTime day,
                                              const QString& exceptId);
    // the price and day of the club's latest quote on or before the day, or none
    std::optional<TQuoteAt> QuoteAt(const QString& clubId, TDateTime day);
    // the same for several clubs in one statement, one seek a club; a club without a quote on
    // or before the day is left out
    std::map<QString, TQuoteAt> QuotesAt(const QStringList& clubIds, TDateTime day);

    // Checked and written whole; a second quote of a club on one day meets the unique key.
    bool Post(TClubQuote& payload);
    // The typed price written over the club's quote of that day (existing, as read); a quote
    // moved onto that day from another one is deleted with it, in one transaction.
    bool Replace(TClubQuote& payload, const TClubQuote& existing);
    bool Remove(const QString& id) override;
};
