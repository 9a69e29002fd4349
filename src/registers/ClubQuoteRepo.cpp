/*
 * Stores the club quotes in club_quote. It lists them in the grid with the change from each club's
 * previous quote and finds them by id or by club and day. It gives the latest price on or before a
 * day for one club or many, and writes, replaces and deletes quotes. Post and Replace first run
 * TClubQuote::Valid through refuseInvalid, which raises the first failure as an Exception tied to
 * its property.
 */
#include "ClubQuoteRepo.h"

#include "base/Exception.h"
#include "data/HelperUtils.h"

namespace {

void refuseInvalid(const TClubQuote& payload) {
    QString error;
    QString property;
    if (!payload.Valid(error, property))
        throw Exception(error, property);
}

} // namespace

TClubQuoteRepo::TClubQuoteRepo() {
    tableName = QStringLiteral("club_quote");
}

// The inner select finds, for each quote, the newest earlier quote of the same club, and the outer
// one turns the pair into a percent. A price of 30 after 25 gives 100 * (30 / 25 - 1) = 20. A
// club's first quote has no previous price, so its variacao is null.
TBaseData* TClubQuoteRepo::GetDataSetActives() {
    // the change is a ratio of exact prices, rounded only where it is shown
    return GetDataSet(
        // clang-format off
        QStringLiteral(
            "select r.id, r.clubid, r.club, r.quotedat, r.price, "
            "100 * (cast(r.price as double precision) / r.previousprice - 1) variacao "
            "from ( select q.id, q.clubid, c.name club, cast(q.quotedat as date) quotedat, q.price, "
            "( select first 1 p.price from %1 p "
            "where p.clubid = q.clubid and p.quotedat < q.quotedat "
            "order by p.clubid desc, p.quotedat desc ) previousprice "
            "from %1 q "
            "inner join club c on c.id = q.clubid ) r "
            "order by r.club, r.clubid, r.quotedat desc")
            // clang-format on
            .arg(tableName));
}

void TClubQuoteRepo::ConfigureFields() {
    dataClient->MakeInvisible({"id", "clubid"})
        ->SizeTitles({"club"}, 2)
        ->SetFloatFormat({"price=2", "variacao=1"})
        ->MakeTitles(
            {"club=Clube", "quotedat=Data", "price=Valor do milheiro", "variacao=Variação"});
}

std::unique_ptr<TClubQuote> TClubQuoteRepo::GetById(const QString& id) {
    return ReadFirst<TClubQuote>(QStringLiteral("select * from %1 where id = %2")
                                     .arg(tableName, TBaseContext::QuotedStr(id)));
}

// exceptId leaves out the quote being edited, so a row found here means another quote already
// holds that club and day.
std::unique_ptr<TClubQuote> TClubQuoteRepo::GetOtherOnDay(const QString& clubId, TDateTime day,
                                                          const QString& exceptId) {
    return ReadFirst<TClubQuote>(
        // clang-format off
        QStringLiteral(
            "select * from %1 "
            "where clubid = %2 and quotedat = %3 and id <> %4")
            // clang-format on
            .arg(tableName, TBaseContext::QuotedStr(clubId), DateToSql(day),
                 TBaseContext::QuotedStr(exceptId)));
}

// The map holds at most this one club, so its first entry is the answer.
std::optional<TQuoteAt> TClubQuoteRepo::QuoteAt(const QString& clubId, TDateTime day) {
    const auto quotes = QuotesAt({clubId}, day);
    if (quotes.empty())
        return std::nullopt;
    return quotes.begin()->second;
}

// An empty list returns at once, since "in ()" would not be valid SQL.
std::map<QString, TQuoteAt> TClubQuoteRepo::QuotesAt(const QStringList& clubIds, TDateTime day) {
    std::map<QString, TQuoteAt> quotes;
    if (clubIds.isEmpty())
        return quotes;
    QStringList quoted;
    for (const QString& id : clubIds)
        quoted << TBaseContext::QuotedStr(id);
    // price and quotedat each come from their own subquery with the same filter and order, so both
    // read the newest quote on or before the day. With quotes on day 1 and day 10, asking for day
    // 5 gives day 1's.
    const auto latest = [&](const char* column) {
        return QStringLiteral("( select first 1 q.%1 from %2 q "
                              "where q.clubid = c.id and q.quotedat <= %3 "
                              "order by q.clubid desc, q.quotedat desc )")
            .arg(QLatin1String(column), tableName, DateToSql(day));
    };
    const std::unique_ptr<TBaseData> found = context->NewClientOOP(
        // clang-format off
        QStringLiteral(
            "select c.id, %1 price, %2 quotedat "
            "from club c "
            "where c.id in (%3)")
            // clang-format on
            .arg(latest("price"), latest("quotedat"), quoted.join(QStringLiteral(", "))));
    // A club with no quote up to the day has a null price and is skipped. An id missing from club
    // is absent as well.
    for (found->First(); !found->Eof(); found->Next())
        if (!found->fnull(QStringLiteral("price")))
            quotes.emplace(found->fstr(QStringLiteral("id")),
                           TQuoteAt{found->fmoney(QStringLiteral("price")),
                                    found->fdatet(QStringLiteral("quotedat"))});
    return quotes;
}

bool TClubQuoteRepo::Post(TClubQuote& payload) {
    refuseInvalid(payload);
    return PostModel(payload);
}

// The payload is checked, but only its price goes into a copy of existing, which keeps existing's
// id, club and day. A payload stored under a different id is deleted in the same Write before the
// update, so the day keeps one quote. Afterwards the payload holds the written quote, including
// existing's id.
bool TClubQuoteRepo::Replace(TClubQuote& payload, const TClubQuote& existing) {
    refuseInvalid(payload);
    TClubQuote replaced = existing;
    replaced.price = payload.price;
    Write([&] {
        if (!payload.id.trimmed().isEmpty() && payload.id != existing.id)
            DeleteRow(payload.id, false);
        WriteEntity(replaced);
    });
    payload = replaced;
    return true;
}

bool TClubQuoteRepo::Remove(const QString& id) {
    return DeleteRow(id, true);
}
