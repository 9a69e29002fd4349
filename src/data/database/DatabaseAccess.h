#pragma once

#include "Login.h"

#include <QString>

class FbConnection;
class FbTransaction;

// The rights of the office users of a server. Each logs in with a user of their own and the
// program's role, which has exactly what the program needs on every object of the schema;
// changing the schema (upgrades) and backups stay with the administrator or the database's
// owner.
class DatabaseAccess {
public:
    // The role named at every connect of a configured user (Firebird 3 activates only the role
    // named in the connection).
    static QString Role();

    // One statement giving the role exactly its rights: select, insert, update and delete on
    // every table but those only the database writes (schema_version, the daily figures: select, and
    // what it held beyond that revoked), select on every view, execute on every procedure and
    // function, usage on every sequence and exception. Does nothing on a database without the
    // role.
    static QString GrantStatement();

    // Whether the attached user may change the schema: SYSDBA, the database's owner, or a user
    // with the administrator's role.
    static bool MayChangeSchema(FbConnection& connection);

    // The office server's set-up, as its administrator (or the database's owner). "server" is
    // the server's name, "path" the database file as the server sees it.
    // A new database at the current version, with the role and its rights.
    static void CreateOfficeDatabase(const QString& server, const QString& path,
                                     const TLogin& admin);
    // An existing database gets the role (when it has none) and the role its rights.
    static void PrepareRole(const QString& server, const QString& path, const TLogin& admin);
    // Adds the user with the role, or gives an existing one a new password (and the role).
    static void SetOfficeUser(const QString& server, const QString& path, const TLogin& admin,
                              const QString& user, const QString& password);
    // Drops the user from the server and its role from the database.
    static void RemoveOfficeUser(const QString& server, const QString& path, const TLogin& admin,
                                 const QString& user);
};
