#pragma once

#include "FbError.h"

#include <QString>

// What the user reads of a database failure: a Portuguese sentence saying what happened and
// what to do. databaseName names the file for the failures of opening one; failures the user
// cannot act on keep the engine's text alone.
QString UserMessageOf(const FbError& error, const QString& databaseName = QString());

// The attachment is gone (the server went away, or the connection was shut down): the next
// operation must connect again.
bool IsConnectionLost(const FbError& error);
// another transaction holds the row (or changed it since this one waited for it)
bool IsLockConflict(const FbError& error);
// a primary or unique key would be repeated
bool IsDuplicateKey(const FbError& error);
// the user has no right on an object of the database (a table, a procedure...)
bool IsNoPermission(const FbError& error);
// the server refused the user name or the password
bool IsLoginRefused(const FbError& error);
// the disk of the database (or of the file being written) is full
bool IsDiskFull(const FbError& error);

// The failure with its user message, written to erros.log with the engine's own text when it
// is one the user can meet.
FbError Translated(const FbError& error, const QString& databaseName = QString());
