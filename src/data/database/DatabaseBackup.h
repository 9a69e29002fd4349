#pragma once

#include "Login.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>

// Where a database lives, as the settings keep it: the server's name ("127.0.0.1" for the
// embedded engine of this machine) and the file's path as that server sees it.
struct TDatabaseLocation {
    QString server;
    QString file;

    bool IsLocal() const;
    // The name a connection attaches: "<server>:<file>".
    QString ConnectionName() const;
};

// Copies of the database in gbak's format, made and restored by the engine's backup service,
// so that the standard tools restore them too. Paths are as the engine sees them: on the
// server for a server's database. Every failure raises an Exception with the user's message,
// written to erros.log.
class DatabaseBackup {
public:
    // Receives each line the service reports while it works.
    using TProgress = std::function<void(const QString& line)>;

    // "KESTRAM-<yyyy-MM-dd>.fbk"
    static QString ProposedName(const QDate& day);
    // That name for a local database; with the time too ("KESTRAM-<yyyy-MM-dd-HHmmss>.fbk")
    // for a server's, which writes over a file of the same name.
    static QString ProposedName(const TDatabaseLocation& database, const QDateTime& now);

    // A local backup is written under a temporary name beside backupFile and renamed over it
    // once the service reports it finished; on any failure an earlier backupFile is untouched.

    static void Backup(const TDatabaseLocation& database, const QString& backupFile,
                       const TProgress& progress, const QString& user = TLogin::Legacy().user,
                       const QString& password = TLogin::Legacy().password);
    // Test hook: runs once a backup is written, before it takes its name.
    static std::function<void()> BeforeRename;

    // Restores backupFile into target, a file that must not exist yet, and checks the restored
    // database's schema version (upgrading an older one). When any of it fails, the restored
    // file is dropped again; the database in use is never touched.
    static void Restore(const QString& backupFile, const TDatabaseLocation& target,
                        const TProgress& progress, const QString& user = TLogin::Legacy().user,
                        const QString& password = TLogin::Legacy().password);
};
