#include "BaseUseCase.h"

#include "BaseContext.h"
#include "BaseSingleton.h"
#include "base/HelperWin.h"

#include <exception>

bool TBaseUseCase::Attempt(const QString& className, const QString& id,
                           const std::function<bool()>& operation) {
    try {
        return operation();
    } catch (const std::exception& error) {
        try {
            if (TSingleton<TBaseContext>::HasInstance()) {
                FbTransaction* transaction = TSingleton<TBaseContext>::GetInstance()->Transacao();
                if (transaction->active())
                    transaction->rollback();
            }
        } catch (const std::exception&) {
            // a lost connection has nothing left to roll back; the first error is the one told
        }
        return Fail(className, QString::fromUtf8(error.what()), id);
    }
}

bool TBaseUseCase::Fail(const QString& className, const QString& message, const QString& id) {
    lastError = message;
    try {
        if (id.isEmpty())
            LogApp::Error(QStringLiteral("%1.Run - %2").arg(className, message));
        else
            LogApp::Error(QStringLiteral("%1.Run - Id %2 - %3").arg(className, id, message));
    } catch (...) {
        // the operation's failure is what the caller needs; a log that cannot be written is not
    }
    return false;
}
