/*
 * Removes one membership by id within Attempt, reading it first; the read's result goes unused.
 */
#include "RemoveAccountClubUseCase.h"

#include "AccountClubRepo.h"
#include "data/BaseSingleton.h"

bool TRemoveAccountClubUseCase::Run(const QString& id) {
    return Attempt(QStringLiteral("TRemoveAccountClubUseCase"), id, [&] {
        TAccountClubRepo* repo = TSingleton<TAccountClubRepo>::GetInstance();
        repo->GetAccountClub(id);
        return repo->Remove(id);
    });
}
