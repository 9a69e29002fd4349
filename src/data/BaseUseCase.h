#pragma once

#include <QString>
#include <functional>

// Base of the operations that span several tables: Run returns false on failure and keeps
// the message in lastError, after writing it to the error log.
class TBaseUseCase {
public:
    virtual ~TBaseUseCase() = default;
    QString lastError;

protected:
    // Runs an operation whole in one transaction: committed when it returns true, rolled back
    // otherwise and on any error, which is recorded as Fail does.
    bool Attempt(const QString& className, const QString& id,
                 const std::function<bool()>& operation);
    // The same without catching: the first error goes to the caller.
    static bool Guarded(const std::function<bool()>& operation);
    // records a failure as "<class>.Run - Id <id> - <message>" (or without the id)
    bool Fail(const QString& className, const QString& message, const QString& id = QString());
};
