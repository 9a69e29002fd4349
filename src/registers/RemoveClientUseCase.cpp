/*
 * Removes a client by id within Attempt, with no checks of its own before Remove.
 */
#include "RemoveClientUseCase.h"

#include "ClientRepo.h"
#include "data/BaseSingleton.h"

bool TRemoveClientUseCase::Run(const QString& id) {
    return Attempt(QStringLiteral("TRemoveClientUseCase"), id,
                   [&] { return TSingleton<TClientRepo>::GetInstance()->Remove(id); });
}
