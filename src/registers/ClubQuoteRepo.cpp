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

std::optional<TQuoteAt> TClubQuoteRepo::QuoteAt(const QString& clubId, TDateTime day) {
    const auto latest = ReadFirst<TClubQuote>(
        // clang-format off
        QStringLiteral(
            "select first 1 * from %1 "
            "where clubid = %2 and quotedat <= %3 "
            "order by clubid desc, quotedat desc")
            // clang-format on
            .arg(tableName, TBaseContext::QuotedStr(clubId), DateToSql(day)));
    if (latest->id.isEmpty())
        return std::nullopt;
    return TQuoteAt{latest->price, latest->quotedAt};
}

bool TClubQuoteRepo::Post(TClubQuote& payload) {
    refuseInvalid(payload);
    return PostModel(payload);
}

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
