#include "RemoveClientUseCase.h"

#include "ClientRepo.h"
#include "data/BaseSingleton.h"

bool TRemoveClientUseCase::Run(const QString& id) {
    try {
        return TSingleton<TClientRepo>::GetInstance()->Remove(id);
    } catch (const std::exception& error) {
        return Fail(QStringLiteral("TRemoveClientUseCase"), QString::fromUtf8(error.what()), id);
    }
}
