/*
 * Values the stock at market by pricing each membership row of a by-account view once, at its
 * club's latest quote on or before the day. Club rows and totals are only sums of those membership
 * figures. quotesOf fetches every quote in one call before the row loop, and the two addTo
 * overloads fold each priced row into the totals or into its club.
 */
#include "StockValuation.h"

#include "InventoryByAccountRepo.h"
#include "data/BaseContext.h"
#include "data/BaseData.h"
#include "data/BaseSingleton.h"
#include "registers/ClubQuoteRepo.h"

#include <cmath>
#include <map>

namespace {

// A null reads as 0. A scaled-integer column is divided by ten to its scale, so 12345 at scale 2
// gives 123.45. Any other column is read as a real.
double numberAt(const TField& field, size_t row) {
    if (field.IsNullAt(row))
        return 0;
    if (!field.HoldsScaledIntegers())
        return field.RealAt(row);
    return double(field.IntegerAt(row)) / std::pow(10.0, field.Scale());
}

// the club and type that group the stock by club
QString clubKeyAt(const TBaseData& view, size_t row) {
    // The newline keeps apart pairs that would otherwise join to the same text, such as a with bc
    // and ab with c.
    return view.FieldByName(QStringLiteral("club")).TextAt(row).toString() + QChar('\n') +
           view.FieldByName(QStringLiteral("typeClub")).TextAt(row).toString();
}

// The latest quote of each club of the rows on or before a day, read in one statement.
std::map<QString, TQuoteAt> quotesOf(const TBaseData& byAccount, TDateTime day) {
    const TField& club = byAccount.FieldByName(QStringLiteral("clubid"));
    QStringList clubIds;
    // Duplicate club ids are dropped, so the repository is asked once for the whole view. A null
    // day asks for the quotes as of now.
    for (size_t row = 0; row < size_t(byAccount.LoadedRows()); ++row)
        clubIds << club.TextAt(row).toString();
    clubIds.removeDuplicates();
    return TSingleton<TClubQuoteRepo>::GetInstance()->QuotesAt(
        clubIds, day.isNull() ? TDateTime::now() : day);
}

// Book is always filled. Market and result are filled only when the row is valued and its club id
// found a quote.
TStockRowValue membershipValue(const TBaseData& byAccount, size_t row,
                               const std::map<QString, TQuoteAt>& quotes) {
    const double quantity = numberAt(byAccount.FieldByName(QStringLiteral("totalquantity")), row);
    const double average = numberAt(byAccount.FieldByName(QStringLiteral("averagecost")), row);
    TStockRowValue value;
    value.valued = TStockValuation::Valued(quantity);
    value.book = TStockValuation::BookValue(quantity, average);
    const auto quote =
        quotes.find(byAccount.FieldByName(QStringLiteral("clubid")).TextAt(row).toString());
    if (quote != quotes.end())
        value.quote = quote->second;
    if (value.valued && value.quote) {
        value.market = value.quote->price.multipliedBy(quantity);
        value.result = *value.market - value.book;
    }
    return value;
}

// Valued rows without a quote only raise unquoted, so market, book and result all total the same
// quoted memberships.
void addTo(TStockTotals& totals, const TStockRowValue& value) {
    if (!value.valued)
        return;
    if (!value.market) {
        ++totals.unquoted;
        return;
    }
    totals.market += *value.market;
    totals.book += value.book;
    totals.result += *value.result;
}

// Book is summed even for unvalued memberships, and the first quote met is kept. Market and result
// start from zero at the first quoted membership, so they stay empty when none of the club's
// memberships is quoted.
void addTo(TStockRowValue& club, const TStockRowValue& membership) {
    club.book += membership.book;
    if (!club.quote)
        club.quote = membership.quote;
    if (!membership.valued)
        return;
    club.valued = true;
    if (membership.market) {
        club.market = club.market.value_or(Money()) + *membership.market;
        club.result = club.result.value_or(Money()) + *membership.result;
    }
}

} // namespace

TStockValuation TStockValuation::OfMemberships(const TBaseData& byAccount, TDateTime day) {
    TStockValuation valuation;
    const std::map<QString, TQuoteAt> quotes = quotesOf(byAccount, day);
    const size_t rows = size_t(byAccount.LoadedRows());
    for (size_t row = 0; row < rows; ++row) {
        valuation.m_rows.push_back(membershipValue(byAccount, row, quotes));
        addTo(valuation.m_totals, valuation.m_rows.back());
    }
    return valuation;
}

TStockValuation TStockValuation::OfClubs(const TBaseData& byAccount, const TBaseData& byClub,
                                         TDateTime day) {
    const TStockValuation memberships = OfMemberships(byAccount, day);
    std::map<QString, TStockRowValue> clubs;
    for (size_t row = 0; row < memberships.m_rows.size(); ++row)
        addTo(clubs[clubKeyAt(byAccount, row)], memberships.m_rows[row]);
    TStockValuation valuation;
    // Totals come from the memberships rather than from the club rows, so a membership whose club
    // is missing from byClub still counts.
    valuation.m_totals = memberships.m_totals;
    const size_t rows = size_t(byClub.LoadedRows());
    for (size_t row = 0; row < rows; ++row) {
        const auto club = clubs.find(clubKeyAt(byClub, row));
        // A club row with no membership gets a default row: not valued, zero book and no quote.
        valuation.m_rows.push_back(club == clubs.end() ? TStockRowValue() : club->second);
    }
    return valuation;
}

TStockValuation TStockValuation::ByAccount(TDateTime day) {
    TBaseContext* context = TSingleton<TBaseContext>::GetInstance();
    return OfMemberships(*context->NewClientOOP(TInventoryByAccountRepo::ByAccountSql(day)), day);
}

TStockValuation TStockValuation::ByClub(TDateTime day) {
    TBaseContext* context = TSingleton<TBaseContext>::GetInstance();
    return OfClubs(*context->NewClientOOP(TInventoryByAccountRepo::ByAccountSql(day)),
                   *context->NewClientOOP(TInventoryByAccountRepo::ByClubSql(day)), day);
}

// as the engine rounds: half away from zero
bool TStockValuation::Valued(double thousands) {
    // Scaling by ten rounds to one decimal of K. 0.04 becomes 0.4 and rounds to 0, so it is not
    // valued. 0.05 becomes 0.5 and rounds to 1, so it is valued.
    return std::round(thousands * 10) != 0;
}

Money TStockValuation::BookValue(double thousands, double averageCost) {
    // For example, 20 K at 13.5 per 1K gives 270.
    return Money::fromDouble(thousands * averageCost);
}
