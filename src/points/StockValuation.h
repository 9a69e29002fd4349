#pragma once

#include "base/DateTime.h"
#include "base/Money.h"
#include "registers/ClubQuoteEtd.h"

#include <optional>
#include <vector>

class TBaseData;

// One row of a stock view at market value. A balance that rounds to 0,0 K is neither valued nor
// counted; a valued row whose club has no quote on or before the day has no market value.
struct TStockRowValue {
    bool valued = false;
    std::optional<TQuoteAt> quote;
    Money book; // the balance at its average cost
    std::optional<Money> market;
    std::optional<Money> result; // market - book, not yet realized
};

// Sums of the memberships whose club has a quote; the others are only counted.
struct TStockTotals {
    Money market;
    Money book;
    Money result;
    int unquoted = 0;
};

// The stock at market value: each figure worked out once, per membership, and every other
// figure a sum of those, so that a club's row and the totals equal the sum of its memberships.
// The rows follow the loaded rows of the view they were made for.
class TStockValuation {
public:
    // The memberships of the stock by account at a moment (its columns clubid, club, typeClub,
    // totalquantity and averagecost), each at its club's latest quote on or before that day:
    // one seek a club.
    static TStockValuation OfMemberships(const TBaseData& byAccount, TDateTime day);
    // The club rows of the stock by club, each the sum of the memberships of the stock by
    // account at the same moment that share its club and type.
    static TStockValuation OfClubs(const TBaseData& byAccount, const TBaseData& byClub,
                                   TDateTime day);
    // The views at a moment (zero: now), read on their own for readers without a grid.
    static TStockValuation ByAccount(TDateTime day);
    static TStockValuation ByClub(TDateTime day);

    // The stock view's rule: a balance that rounds to 0,0 K is not valued.
    static bool Valued(double thousands);
    // A membership's balance at its average cost per 1K, rounded to the cent.
    static Money BookValue(double thousands, double averageCost);

    const std::vector<TStockRowValue>& Rows() const { return m_rows; }
    const TStockTotals& Totals() const { return m_totals; }

private:
    std::vector<TStockRowValue> m_rows;
    TStockTotals m_totals;
};
