/*
 * Brings an existing database up to the newest schema version by running the numbered upgrade
 * scripts in :/db/upgrade. Steps reads each file named like 12_name.sql, and StepFromScript splits
 * its script into phases at its commit statements. Run takes the steps above the current version
 * and runs each phase in its own transaction, and the last phase also updates schema_version.
 * Before anything runs, a local database file is copied to a backup while disconnected, and a
 * remote database needs the user's confirmation. On failure a local file is restored from the
 * backup, and the error message states what state the database was left in.
 */
#include "DatabaseUpgrade.h"

#include "SqlScript.h"
#include "base/Exception.h"
#include "base/HelperWin.h"
#include "base/MessageHook.h"
#include "firebird/FbConnection.h"
#include "firebird/FbQuery.h"
#include "firebird/FbTransaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTime>

namespace {

void runStep(FbConnection& connection, const TUpgradeStep& step) {
    // Each phase commits on its own, so a later phase sees the objects an earlier one made. The
    // version row changes only in the last phase, so a step that fails partway still records the
    // old version.
    for (size_t phase = 0; phase < step.phases.size(); ++phase) {
        FbTransaction transaction(&connection,
                                  {QStringLiteral("concurrency"), QStringLiteral("wait")});
        FbQuery query(&connection, &transaction);
        QStringList statements = step.phases[phase];
        if (phase + 1 == step.phases.size())
            statements
                << QStringLiteral("update schema_version set version = %1").arg(step.version);
        for (const QString& statement : statements) {
            query.setSql(statement);
            query.execute();
        }
        query.unprepare();
        transaction.commit();
    }
}

// The afterConnect hook is removed for this one connect and then put back, including when connect
// throws.
void reconnectWithoutHook(FbConnection& connection) {
    auto hook = std::move(connection.afterConnect);
    connection.afterConnect = nullptr;
    try {
        connection.connect();
    } catch (...) {
        connection.afterConnect = std::move(hook);
        throw;
    }
    connection.afterConnect = std::move(hook);
}

// If a backup of that name already exists, the time is inserted before the last four characters,
// the .fdb extension. For example, at 14:25:01 the name base-v3-<day>.fdb becomes
// base-v3-<day>-142501.fdb.
QString uniqueBackupName(const QString& path, int version) {
    QString name = DatabaseUpgrade::BackupName(path, version, QDate::currentDate());
    if (QFileInfo::exists(name))
        name.insert(name.size() - 4, QTime::currentTime().toString(QStringLiteral("-HHmmss")));
    return name;
}

} // namespace

TUpgradeStep DatabaseUpgrade::StepFromScript(int version, const QString& name,
                                             const QString& script) {
    // The step starts with one empty phase, which collects the statements before the first commit.
    // A script that ends with commit leaves an empty last phase, and that phase then holds only
    // the version update.
    TUpgradeStep step{version, name, {{}}};
    for (const QString& statement : SqlScript::Split(script)) {
        if (statement.compare(QLatin1String("commit"), Qt::CaseInsensitive) == 0)
            step.phases.emplace_back();
        else
            step.phases.back() << statement;
    }
    return step;
}

std::vector<TUpgradeStep> DatabaseUpgrade::Steps() {
    std::vector<TUpgradeStep> steps;
    const QDir folder(QStringLiteral(":/db/upgrade"));
    // The leading number is the version and the rest is the name. Files come back in text order,
    // so 10_x sorts before 2_y. Numbers of equal width keep the steps in version order.
    static const QRegularExpression fileName(QStringLiteral("^(\\d+)_(.+)\\.sql$"));
    for (const QString& entry :
         folder.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        const auto match = fileName.match(entry);
        QFile file(folder.filePath(entry));
        if (!match.hasMatch() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
            throw Exception(
                QStringLiteral("Passo de atualização do banco ilegível: %1").arg(entry));
        steps.push_back(StepFromScript(match.captured(1).toInt(), match.captured(2),
                                       QString::fromUtf8(file.readAll())));
    }
    return steps;
}

QString DatabaseUpgrade::BackupName(const QString& path, int version, const QDate& day) {
    const QFileInfo file(path);
    // For example, /db/base.fdb at version 3 gives /db/base-v3-YYYY-MM-DD.fdb. completeBaseName
    // keeps any earlier dots in the name.
    return file.absolutePath() + '/' + file.completeBaseName() +
           QStringLiteral("-v%1-%2.fdb").arg(version).arg(day.toString(Qt::ISODate));
}

bool DatabaseUpgrade::IsLocalFile(const QString& databaseName) {
    // Only an absolute path that exists on this machine counts as local. Any other name that
    // attachName returns is treated as remote.
    const QString path = FbConnection::attachName(databaseName);
    return QDir::isAbsolutePath(path) && QFileInfo::exists(path);
}

void DatabaseUpgrade::Run(FbConnection& connection, int from,
                          const std::vector<TUpgradeStep>& steps) {
    std::vector<const TUpgradeStep*> pending;
    for (const TUpgradeStep& step : steps)
        if (step.version > from)
            pending.push_back(&step);
    if (pending.empty())
        return;
    // Steps run in the order given, and the version of the last pending step is the target.
    const int target = pending.back()->version;
    const QString shownName = QDir::toNativeSeparators(connection.databaseName);
    const bool local = IsLocalFile(connection.databaseName);
    const QString path = FbConnection::attachName(connection.databaseName);
    QString backup;
    if (local) {
        // The backup is named for the version being left, and the copy is made with the connection
        // closed. The reconnect happens before the copy result is checked, so the caller still has
        // an open connection when the copy fails.
        backup = uniqueBackupName(path, from);
        connection.disconnect();
        const bool copied = QFile::copy(path, backup);
        reconnectWithoutHook(connection);
        if (!copied)
            throw Exception(QStringLiteral("Não foi possível copiar o banco de dados %1 para %2 "
                                           "antes de atualizá-lo.")
                                .arg(shownName, QDir::toNativeSeparators(backup)));
    } else if (!ShowMessage(TMessageKind::Confirm, QStringLiteral("Confirmação"),
                            QStringLiteral("O banco de dados %1 é da versão %2 e este programa "
                                           "usa a versão %3. Faça uma cópia de segurança do "
                                           "banco no servidor antes de continuar.\n\n"
                                           "Atualizar o banco agora?")
                                .arg(shownName)
                                .arg(from)
                                .arg(target))) {
        // A remote database is upgraded only after the user confirms. Declining raises this error
        // before any step runs.
        throw Exception(QStringLiteral("O banco de dados %1 precisa ser atualizado para a versão "
                                       "%2 antes de ser usado.")
                            .arg(shownName)
                            .arg(target));
    }
    // reached holds the version of the last step that completed. For example, from 3 with steps 4
    // and 5, a failure in step 5 leaves reached at 4, and the message names version 4 + 1 = 5.
    int reached = from;
    try {
        for (const TUpgradeStep* step : pending) {
            runStep(connection, *step);
            reached = step->version;
        }
    } catch (const Exception& e) {
        QString outcome;
        if (local) {
            // The connection is closed by force so the file can be replaced. The file is deleted
            // and the backup is copied back. If either action fails, the message points the user
            // to the backup copy instead.
            connection.forceDisconnect();
            const bool restored = QFile::remove(path) && QFile::copy(backup, path);
            outcome =
                restored
                    ? QStringLiteral("O banco ficou como estava, na versão %1.").arg(from)
                    : QStringLiteral("Restaure a cópia %1.").arg(QDir::toNativeSeparators(backup));
        } else {
            // The steps that committed stay in place on a remote database, so it is reported at
            // the last version fully reached.
            outcome = QStringLiteral("O banco está na versão %1; restaure a cópia de segurança "
                                     "feita antes da atualização.")
                          .arg(reached);
        }
        const QString message =
            QStringLiteral("Não foi possível atualizar o banco de dados %1 para a versão %2: "
                           "%3\n\n%4")
                .arg(shownName)
                .arg(reached + 1)
                .arg(e.message(), outcome);
        LogApp::Error(QStringLiteral("DatabaseUpgrade.Run - %1").arg(message));
        throw Exception(message);
    }
}
