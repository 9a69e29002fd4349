/*
 * Builds a new database from the .sql scripts of the :/db resource folder and checks an opened one
 * against this program's schema version. Statements come from the files in name order, so file
 * names fix the order in which objects are created. CheckVersion reads the highest stored version;
 * it refuses a missing or newer schema, and refuses an upgrade for a user who may not change the
 * schema. Otherwise it hands the found version to DatabaseUpgrade::Run. Creation runs every
 * statement on one connection, committing after each, and drops or deletes the new file when any
 * step throws.
 */
#include "DatabaseSchema.h"

#include "DatabaseAccess.h"
#include "DatabaseUpgrade.h"
#include "SqlScript.h"
#include "base/Exception.h"
#include "data/firebird/FbConnection.h"
#include "data/firebird/FbErrorText.h"
#include "data/firebird/FbQuery.h"
#include "data/firebird/FbTransaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// The version CheckVersion compares with: a lower stored version goes through the upgrade path,
// and a higher one is refused.
const int kSchemaVersion = 19;
}

int DatabaseSchema::Version() {
    return kSchemaVersion;
}

QStringList DatabaseSchema::Statements() {
    return StatementsOf(QStringLiteral(":/db"));
}

// Entries are sorted by name with QDir::Name, and each file's text is split into statements
// appended in turn. An empty folder yields an empty list, and an unreadable file throws with its
// name.
QStringList DatabaseSchema::StatementsOf(const QString& folderPath) {
    QStringList statements;
    const QDir folder(folderPath);
    for (const QString& name :
         folder.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            throw Exception(QStringLiteral("Esquema do banco ilegível: %1").arg(name));
        statements << SqlScript::Split(QString::fromUtf8(file.readAll()));
    }
    return statements;
}

// The version is read on a read-only transaction before any check, so a refusal leaves the
// database as it was.
void DatabaseSchema::CheckVersion(FbConnection& connection) {
    const QString name = QDir::toNativeSeparators(connection.databaseName);
    int version = 0;
    try {
        FbTransaction transaction(&connection,
                                  {QStringLiteral("read_committed"), QStringLiteral("read")});
        FbQuery query(&connection, &transaction);
        query.setSql(QStringLiteral("select max(version) from schema_version"));
        query.open();
        version = int(query.asInt64(0));
    } catch (const FbError& e) {
        // Only a missing right gets its own message naming the role; any other engine error is
        // taken as a missing version table. Exceptions that are not FbError are not caught here.
        if (IsNoPermission(e))
            throw Exception(
                QStringLiteral("O usuário %1 não tem acesso ao banco de dados %2: falta-lhe o "
                               "papel %3 neste banco. Confira o campo \"Usuário do servidor\" em "
                               "Mais › Configurar Banco, ou peça a quem cuida do servidor que "
                               "inclua este usuário (scripts/office-server).")
                    .arg(connection.param(QStringLiteral("user_name")), name,
                         DatabaseAccess::Role()));
        version = 0; // no version table: not a database of this program
    }
    // Version 0 covers both a missing table and a table whose rows give no positive version.
    if (version <= 0)
        throw Exception(
            QStringLiteral("O banco de dados %1 não é um banco do KESTRAM ou está incompleto: "
                           "não tem a versão do esquema.")
                .arg(name));
    if (version > kSchemaVersion)
        throw Exception(
            QStringLiteral(
                "O banco de dados %1 é da versão %2, mais nova que a deste programa (%3). "
                "Atualize o KESTRAM para abri-lo.")
                .arg(name)
                .arg(version)
                .arg(kSchemaVersion));
    // an upgrade changes the schema, which only the administrator or the owner may do: an
    // office user is told before anything is touched
    if (version < kSchemaVersion && !DatabaseAccess::MayChangeSchema(connection))
        throw Exception(
            QStringLiteral("O banco de dados %1 precisa ser atualizado da versão %2 para a versão "
                           "%3, e só o administrador do servidor (SYSDBA) ou o dono do banco pode "
                           "atualizá-lo. Peça a ele que abra o banco no KESTRAM antes; nada foi "
                           "alterado.")
                .arg(name)
                .arg(version)
                .arg(kSchemaVersion));
    // For example, a database stored at version 17 goes to DatabaseUpgrade::Run with 17 and the
    // full list of steps.
    if (version < kSchemaVersion)
        DatabaseUpgrade::Run(connection, version, DatabaseUpgrade::Steps());
}

void DatabaseSchema::CreateDatabase(const QString& path, const QString& user,
                                    const QString& password) {
    CreateDatabaseFrom(path, Statements(), user, password);
}

// Both checks use QFileInfo on this machine, so path must be a local path; it is made absolute
// before creation.
void DatabaseSchema::CreateDatabaseFrom(const QString& path, const QStringList& statements,
                                        const QString& user, const QString& password) {
    const QFileInfo target(path);
    if (target.exists())
        throw Exception(
            QStringLiteral(
                "O arquivo %1 já existe; um banco novo não substitui um arquivo existente.")
                .arg(QDir::toNativeSeparators(target.absoluteFilePath())));
    if (!QFileInfo(target.absolutePath()).isDir() || !QFileInfo(target.absolutePath()).isWritable())
        throw Exception(QStringLiteral("Não é possível gravar na pasta %1.")
                            .arg(QDir::toNativeSeparators(target.absolutePath())));
    CreateDatabaseAt(target.absoluteFilePath(), statements, user, password);
}

// databaseName is passed through unchanged, either a local path from CreateDatabaseFrom or
// "<server>:<path>" from DatabaseAccess.
void DatabaseSchema::CreateDatabaseAt(const QString& databaseName, const QStringList& statements,
                                      const QString& user, const QString& password) {
    FbConnection connection;
    connection.databaseName = databaseName;
    connection.setParam(QStringLiteral("user_name"), user);
    connection.setParam(QStringLiteral("password"), password);
    try {
        // synchronous writes are switched on once the schema is in: creating is 4x faster
        connection.setParam(QStringLiteral("force_write"), QStringLiteral("0"));
        connection.createDatabase();
        FbTransaction transaction(&connection,
                                  {QStringLiteral("concurrency"), QStringLiteral("wait")});
        FbQuery query(&connection, &transaction);
        for (const QString& statement : statements) {
            query.setSql(statement);
            query.execute();
            // DDL must be committed before later statements can use the objects it made
            transaction.commit();
        }
        // The query's prepared statement is released before the connection it was prepared on goes
        // away.
        query.unprepare();
        connection.disconnect();
        // The one reattach with force_write set to 1 turns synchronous writes back on, and the
        // connection is closed right after.
        connection.setParam(QStringLiteral("force_write"), QStringLiteral("1"));
        connection.connect();
        connection.disconnect();
    } catch (const Exception& e) {
        // A failure before createDatabase leaves nothing connected, so nothing is dropped. If the
        // drop itself throws, a local file is deleted by its attach name. The original message is
        // kept in the error that is thrown.
        try {
            if (connection.connected())
                connection.dropDatabase();
        } catch (const Exception&) {
            if (DatabaseUpgrade::IsLocalFile(databaseName))
                QFile::remove(FbConnection::attachName(databaseName));
        }
        throw Exception(QStringLiteral("Não foi possível criar o banco %1: %2")
                            .arg(QDir::toNativeSeparators(databaseName), e.message()));
    }
}
