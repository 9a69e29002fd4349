/*
 * Runs a use case's operation and turns a std::exception it throws into a false result. Attempt
 * delegates to Guarded, which uses the shared context's transaction only when a TBaseContext
 * instance exists, and catches what escapes. Fail keeps the message in lastError before logging
 * it, so the caller has it even when the log cannot be written.
 */
#include "BaseUseCase.h"

#include "BaseContext.h"
#include "BaseSingleton.h"
#include "TransactionGuard.h"
#include "base/HelperWin.h"

bool TBaseUseCase::Attempt(const QString& className, const QString& id,
                           const std::function<bool()>& operation) {
    try {
        return Guarded(operation);
    } catch (const std::exception& error) {
        // Exceptions not derived from std::exception are not caught here and reach the caller.
        return Fail(className, QString::fromUtf8(error.what()), id);
    }
}

bool TBaseUseCase::Guarded(const std::function<bool()>& operation) {
    if (!TSingleton<TBaseContext>::HasInstance())
        return operation();
    return TTransactionGuard::RunIf(TSingleton<TBaseContext>::GetInstance()->Transacao(),
                                    operation);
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
