#include "BaseUseCase.h"

#include "base/HelperWin.h"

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
