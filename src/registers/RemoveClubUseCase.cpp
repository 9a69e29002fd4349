/*
 * Removes a club within Attempt only when no membership has its id in clubid; the club is read
 * first and the read's result goes unused.
 */
#include "RemoveClubUseCase.h"

#include "AccountClubRepo.h"
#include "ClubRepo.h"
#include "base/Exception.h"
#include "data/BaseSingleton.h"

bool TRemoveClubUseCase::Run(const QString& id) {
    return Attempt(QStringLiteral("TRemoveClubUseCase"), id, [&] {
        TClubsRepo* clubs = TSingleton<TClubsRepo>::GetInstance();
        clubs->GetClub(id);
        // on a dataset of its own: the membership screen's grid stays as it is
        const auto members = TSingleton<TAccountClubRepo>::GetInstance()->OpenQuery(
            TQueryProps::GetProps().AddCriteria(QStringLiteral("clubid"), qcEquals,
                                                TBaseContext::QuotedStr(id)));
        // A single matching row is enough to block the removal, and it does so before Remove runs.
        if (members->Count() > 0)
            throw Exception(QStringLiteral("Club has member account"));
        return clubs->Remove(id);
    });
}
