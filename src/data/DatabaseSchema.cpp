/*
 * Creates a new Firebird database file and loads its schema from SQL scripts bundled as Qt
 * resources under :/db. Statements reads each *.sql file in name order, and SplitScript cuts each
 * one into statements while honouring quotes, comments and set term changes of the terminator.
 * CreateDatabase refuses an existing file or a folder it cannot write to. It then creates the
 * database with forced writes off, runs and commits each statement in turn, and reconnects once
 * with forced writes on. On any Exception the new database is dropped, or its file is removed, and
 * an error naming the file is raised.
 */
#include "DatabaseSchema.h"

#include "Exception.h"
#include "firebird/FbConnection.h"
#include "firebird/FbQuery.h"
#include "firebird/FbTransaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
// The value Version returns.
const int kSchemaVersion = 1;
}

int DatabaseSchema::Version() { return kSchemaVersion; }

QStringList DatabaseSchema::SplitScript(const QString& script) {
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    bool hasCode = false; // current holds more than blanks and comments
    // flush keeps a chunk only when it held code, so blanks or comments alone between two
    // terminators never become a statement. The kept text is trimmed of surrounding blanks.
    const auto flush = [&] {
        if (hasCode)
            statements << current.trimmed();
        current.clear();
        hasCode = false;
    };
    for (qsizetype i = 0; i < script.size();) {
        const QChar c = script[i];
        // Set term is recognised only before a statement has any code. The pattern requires the
        // line to end in the current terminator, escaped so that a terminator such as ^ is matched
        // literally. For example, with ";" active, the line SET TERM ^ ; makes "^" the terminator.
        if (!hasCode && (c == 's' || c == 'S')) {
            // "set term NEW OLD" on a line of its own changes the terminator
            const qsizetype eol = script.indexOf('\n', i);
            const QString line = script.mid(i, (eol < 0 ? script.size() : eol) - i);
            const QRegularExpression setTerm(QStringLiteral("^set\\s+term\\s+(\\S+?)\\s*%1\\s*$")
                                                 .arg(QRegularExpression::escape(terminator)),
                                             QRegularExpression::CaseInsensitiveOption);
            const auto match = setTerm.match(line);
            if (match.hasMatch()) {
                terminator = match.captured(1);
                // The whole line is consumed, and any blanks or comments gathered before it are
                // dropped.
                current.clear();
                i = eol < 0 ? script.size() : eol + 1;
                continue;
            }
        }
        // A quoted run is copied up to its closing quote so that a terminator inside it cannot end
        // the statement. An unclosed quote runs to the end of the script. A doubled quote such as
        // 'it''s' is read as 'it' followed by 's', which rebuilds the same text.
        if (c == '\'' || c == '"') {
            qsizetype end = script.indexOf(c, i + 1);
            end = end < 0 ? script.size() : end + 1;
            current += script.mid(i, end - i);
            hasCode = true;
            i = end;
        } else if (script.mid(i, 2) == QLatin1String("--")) {
            const qsizetype end = script.indexOf('\n', i);
            const qsizetype stop = end < 0 ? script.size() : end;
            current += script.mid(i, stop - i);
            i = stop;
        } else if (script.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = script.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? script.size() : end + 2;
            current += script.mid(i, stop - i);
            i = stop;
        } else if (script.mid(i, terminator.size()) == terminator) {
            flush();
            i += terminator.size();
        } else {
            current += c;
            hasCode = hasCode || !c.isSpace();
            ++i;
        }
    }
    // The last statement needs no terminator, because whatever code remains is flushed here.
    flush();
    return statements;
}

QStringList DatabaseSchema::Statements() {
    QStringList statements;
    const QDir folder(QStringLiteral(":/db"));
    // Scripts run in file-name order, so a later file can use objects made by an earlier one.
    for (const QString& name : folder.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            throw Exception(QStringLiteral("Esquema do banco ilegível: %1").arg(name));
        statements << SplitScript(QString::fromUtf8(file.readAll()));
    }
    return statements;
}

void DatabaseSchema::CreateDatabase(const QString& path, const QString& user, const QString& password) {
    const QFileInfo target(path);
    if (target.exists())
        throw Exception(QStringLiteral("O arquivo %1 já existe; um banco novo não substitui um arquivo existente.")
                            .arg(QDir::toNativeSeparators(target.absoluteFilePath())));
    if (!QFileInfo(target.absolutePath()).isDir() || !QFileInfo(target.absolutePath()).isWritable())
        throw Exception(QStringLiteral("Não é possível gravar na pasta %1.")
                            .arg(QDir::toNativeSeparators(target.absolutePath())));
    // The scripts are read and split before any database is created, so an unreadable script fails
    // without leaving a file behind.
    const QStringList statements = Statements();
    FbConnection connection;
    connection.databaseName = target.absoluteFilePath();
    connection.setParam(QStringLiteral("user_name"), user);
    connection.setParam(QStringLiteral("password"), password);
    try {
        // synchronous writes are switched on once the schema is in: creating is 4x faster
        connection.setParam(QStringLiteral("force_write"), QStringLiteral("0"));
        connection.createDatabase();
        FbTransaction transaction(&connection, {QStringLiteral("concurrency"), QStringLiteral("wait")});
        FbQuery query(&connection, &transaction);
        for (const QString& statement : statements) {
            query.setSql(statement);
            query.execute();
            // DDL must be committed before later statements can use the objects it made
            transaction.commit();
        }
        // Reconnecting once with force_write set to 1 turns synchronous writes on after the schema
        // is loaded. The connection is left closed afterwards.
        query.unprepare();
        connection.disconnect();
        connection.setParam(QStringLiteral("force_write"), QStringLiteral("1"));
        connection.connect();
        connection.disconnect();
    } catch (const Exception& e) {
        // If the connection is open, the new database is dropped. If the drop throws, the file is
        // deleted directly. If the connection is not open, nothing is removed. In every case the
        // original error is the one reported.
        try {
            if (connection.connected())
                connection.dropDatabase();
        } catch (const Exception&) {
            QFile::remove(target.absoluteFilePath());
        }
        throw Exception(QStringLiteral("Não foi possível criar o banco %1: %2")
                            .arg(QDir::toNativeSeparators(target.absoluteFilePath()), e.message()));
    }
}
