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
    // Runs an operation whole: on any error the shared transaction is rolled back, so that no
    // later commit takes half of it, and the failure is recorded as Fail does.
    bool Attempt(const QString& className, const QString& id,
                 const std::function<bool()>& operation);
    // records a failure as "<class>.Run - Id <id> - <message>" (or without the id)
    bool Fail(const QString& className, const QString& message, const QString& id = QString());
};
