#pragma once

#include <QString>

// Base of the operations that span several tables: Run returns false on failure and keeps
// the message in lastError, after writing it to the error log.
class TBaseUseCase {
public:
    virtual ~TBaseUseCase() = default;
    QString lastError;

protected:
    // records a failure as "<class>.Run - Id <id> - <message>" (or without the id)
    bool Fail(const QString& className, const QString& message, const QString& id = QString());
};
