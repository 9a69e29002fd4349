#pragma once

#include "Login.h"

#include <QString>
#include <QStringList>

class FbConnection;

// The database's schema, compiled into the program from the ordered files of db/.
class DatabaseSchema {
public:
    // The version this program's schema writes in schema_version.
    static int Version();
    // Every statement of the schema, in the order they must run.
    static QStringList Statements();
    // The statements of the *.sql files of a folder, in the order of their names.
    static QStringList StatementsOf(const QString& folder);
    // Refuses a database without the schema's version, with a newer one than this program's,
    // or that the user may not read; upgrades an older one when the user may change the schema.
    static void CheckVersion(FbConnection& connection);
    // Creates a new UTF8 database file at path and applies the schema. Never overwrites an
    // existing file; raises an Exception with the reason when the database cannot be made.
    static void CreateDatabase(const QString& path, const QString& user = TLogin::Legacy().user,
                               const QString& password = TLogin::Legacy().password);
    // The same from the given statements: a schema other than this program's.
    static void CreateDatabaseFrom(const QString& path, const QStringList& statements,
                                   const QString& user = TLogin::Legacy().user,
                                   const QString& password = TLogin::Legacy().password);
    // Creates the database "server:path" (or a bare path) from the statements, without the
    // checks of a local file: the server refuses a name that exists.
    static void CreateDatabaseAt(const QString& databaseName, const QStringList& statements,
                                 const QString& user, const QString& password);
};
