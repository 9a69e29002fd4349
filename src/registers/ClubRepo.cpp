/*
 * Club repository. It provides the grid schema and a save that can re-date the point lots of the
 * club's memberships within one write. It also checks whether a save would change the stored
 * validities.
 */
#include "ClubRepo.h"

#include "data/TransactionGuard.h"

// A test sets this hook; when it is unset, the revalidating save just skips it.
std::function<void()> TClubsRepo::AfterRevalidate;

TClubsRepo::TClubsRepo() : TRegisterRepo(QStringLiteral("club")) {}

void TClubsRepo::Schema(TModelSchema& schema) {
    schema.SetFieldsVisible({"id", "isactive", "noexpirywithsub"}, false)
        .AddField("seq", "Código", 1.0)
        .AsNumber(0)
        .AddField("name", "Clube", 3.0)
        .AddField("clubtype", "Tipo", 2.5)
        .AsEnum(&EnumHelper::ClubTypeToStr)
        .AddField("limitemissions", "Limite", 1.0)
        .AsNumber(0)
        .AddField("restarttype", "Tipo reinício", 2.0)
        .AsEnum(&EnumHelper::RestartTypeToStr)
        .AddField("validitymonths", "Validade (meses)", 2.0)
        .AsNumber(0)
        .AddField("bonusvaliditymonths", "Validade bônus (meses)", 2.6)
        .AsNumber(0);
}

// Without revalidateLots this is the plain TRegisterRepo save. Otherwise Valid runs before any
// write. Inside Write the memberships are locked, the club is written, and then
// club_lots_revalidate runs, so the procedure sees the new validity.
bool TClubsRepo::Post(TClub& payload, bool revalidateLots) {
    if (!revalidateLots)
        return Post(payload);
    payload.Valid();
    Write([&] {
        // the walk of each membership's lots writes its running figures
        LockOwners(GetIds(QStringLiteral("select id from account_club where clubid = %1")
                              .arg(TBaseContext::QuotedStr(payload.id))));
        WriteEntity(payload);
        context->SqlExec(QStringLiteral("execute procedure club_lots_revalidate(%1)")
                             .arg(TBaseContext::QuotedStr(payload.id)));
        if (AfterRevalidate)
            AfterRevalidate();
    });
    return true;
}

// A blank id, or an id with no stored row, counts as unchanged. If the stored validities are 12
// and 0 and the payload has 12 and 6, the result is true.
bool TClubsRepo::ValidityChanged(const TClub& payload) {
    if (payload.id.trimmed().isEmpty())
        return false;
    const auto stored = GetById(payload.id);
    return !stored->id.isEmpty() && !stored->SameValidity(payload);
}
