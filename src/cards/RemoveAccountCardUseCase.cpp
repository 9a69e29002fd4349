/*
 * Removes a card in one Attempt. It reads the card through GetAccountCard first, then returns the
 * result of the repository's Remove.
 */
#include "RemoveAccountCardUseCase.h"

#include "AccountCardRepo.h"
#include "data/BaseSingleton.h"

bool TRemoveAccountCardUseCase::Run(const QString& id) {
    return Attempt(QStringLiteral("TRemoveAccountCardUseCase"), id, [&] {
        TAccountCardRepo* repo = TSingleton<TAccountCardRepo>::GetInstance();
        repo->GetAccountCard(id);
        return repo->Remove(id);
    });
}
