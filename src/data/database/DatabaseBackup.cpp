#include "DatabaseBackup.h"

#include "DatabaseSchema.h"
#include "base/Exception.h"
#include "base/HelperWin.h"
#include "data/firebird/FbConnection.h"
#include "data/firebird/FbErrorText.h"
#include "data/firebird/FbService.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cstdio>

namespace {

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The user reads message; the log keeps the detail too (the engine's own words, in English).
[[noreturn]] void fail(const QString& activity, const QString& message,
                       const QString& detail = QString()) {
    try {
        QString line = activity + QStringLiteral(" - ") + message;
        if (!detail.isEmpty())
            line += QStringLiteral(" Detalhe: ") + detail;
        LogApp::Error(line.replace('\n', ' '));
    } catch (...) {
        // the failure itself is what the user must see; a log that cannot be written is not
    }
    throw Exception(message);
}

QString detail(const Exception& error) {
    const auto* engine = dynamic_cast<const FbError*>(&error);
    return engine ? engine->engineText() : error.message();
}

// the engine's service says which file it could not open in its own words
bool mentions(const Exception& error, const char* words) {
    const auto* engine = dynamic_cast<const FbError*>(&error);
    const QString text = engine ? engine->engineText() : error.message();
    return text.contains(QLatin1String(words), Qt::CaseInsensitive);
}

const QString kBackup = QStringLiteral("Cópia de segurança");
const QString kRestore = QStringLiteral("Restauração");

void connectTo(FbConnection& connection, const TDatabaseLocation& location, const QString& user,
               const QString& password) {
    // a local file is named as the user knows it, without the local address
    connection.databaseName = location.IsLocal() ? location.file : location.ConnectionName();
    connection.setParam(QStringLiteral("user_name"), user);
    connection.setParam(QStringLiteral("password"), password);
    connection.connect();
}

// Whether a database answers at location; only a database we could attach is ever dropped.
bool attachable(const TDatabaseLocation& location, const QString& user, const QString& password) {
    FbConnection probe;
    try {
        connectTo(probe, location, user, password);
    } catch (const Exception&) {
        return false;
    }
    probe.forceDisconnect();
    return true;
}

// Takes back a restore that did not finish: the file was not there before it started. A server
// may still hold the file a moment after its service has said it is over, so there it is tried
// again for a few seconds, until it is dropped or gone.
void dropRestored(const TDatabaseLocation& target, const QString& user, const QString& password) {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        FbConnection restored;
        try {
            connectTo(restored, target, user, password);
            restored.dropDatabase();
            return;
        } catch (const Exception& error) {
            restored.forceDisconnect();
            if (target.IsLocal()) {
                QFile::remove(target.file);
                return;
            }
            if (mentions(error, "No such file") || waited.elapsed() > 5000)
                return;
        }
        QThread::msleep(100);
    }
}

} // namespace

bool TDatabaseLocation::IsLocal() const {
    const QString host = server.trimmed();
    return host.isEmpty() || host == QLatin1String("127.0.0.1");
}

QString TDatabaseLocation::ConnectionName() const {
    return (server.trimmed().isEmpty() ? QStringLiteral("127.0.0.1") : server.trimmed()) + ':' +
           file;
}

QString DatabaseBackup::ProposedName(const QDate& day) {
    return QStringLiteral("KESTRAM-%1.fbk").arg(day.toString(QStringLiteral("yyyy-MM-dd")));
}

QString DatabaseBackup::ProposedName(const TDatabaseLocation& database, const QDateTime& now) {
    // the server writes the file itself, over one of the same name: a name that cannot be
    // there yet
    if (database.IsLocal())
        return ProposedName(now.date());
    return QStringLiteral("KESTRAM-%1.fbk").arg(now.toString(QStringLiteral("yyyy-MM-dd-HHmmss")));
}

void DatabaseBackup::Backup(const TDatabaseLocation& database, const QString& backupFile,
                            const TProgress& progress, const QString& user,
                            const QString& password) {
    const QString where = database.IsLocal()
                              ? QString()
                              : QStringLiteral(" no servidor %1").arg(database.server.trimmed());
    const QString notWritable =
        QStringLiteral("Não foi possível gravar a cópia de segurança em %1%2. Verifique se a "
                       "pasta existe e se há permissão de gravação nela.")
            .arg(shown(backupFile), where);
    if (database.IsLocal()) {
        const QFileInfo target(backupFile);
        const QFileInfo folder(target.absolutePath());
        if (!target.isAbsolute() || !folder.isDir() || !folder.isWritable() ||
            (target.exists() && (!target.isFile() || !target.isWritable())))
            fail(kBackup, notWritable);
    }
    // A local copy is written beside the target under another name and takes the target's
    // name only once finished: a failure leaves an earlier copy of that name as it was.
    const QString written =
        database.IsLocal() ? backupFile + QStringLiteral(".gravando") : backupFile;
    if (database.IsLocal())
        QFile::remove(written);
    bool finished = false;
    QString lastLine;
    const auto watch = [&](const QString& line) {
        lastLine = line.trimmed();
        finished = finished || line.contains(QLatin1String("closing file, committing, and "
                                                           "finishing"));
        if (progress)
            progress(line);
    };
    const QString failed =
        QStringLiteral("Não foi possível fazer a cópia de segurança do banco %1.%2")
            .arg(shown(database.file),
                 database.IsLocal() && QFileInfo::exists(backupFile)
                     ? QStringLiteral(" A cópia anterior %1 continua como estava.")
                           .arg(shown(backupFile))
                     : QString());
    try {
        FbService service(database.server, user, password);
        service.backup(database.file, written, watch);
        if (BeforeRename)
            BeforeRename();
    } catch (const Exception& error) {
        if (database.IsLocal())
            QFile::remove(written);
        if (mentions(error, "cannot open backup file"))
            fail(kBackup, notWritable, detail(error));
        if (const auto* engine = dynamic_cast<const FbError*>(&error);
            engine && IsDiskFull(*engine))
            fail(kBackup,
                 QStringLiteral("Não há espaço livre no disco para a cópia de segurança "
                                "%1. Libere espaço nesse disco, ou grave a cópia em "
                                "outro disco, e tente de novo.")
                     .arg(shown(backupFile)),
                 detail(error));
        fail(kBackup, failed, detail(error));
    }
    if (!finished) {
        if (database.IsLocal())
            QFile::remove(written);
        fail(kBackup, failed, QStringLiteral("a cópia parou em \"%1\".").arg(lastLine));
    }
    if (database.IsLocal() && ::rename(QFile::encodeName(written).constData(),
                                       QFile::encodeName(backupFile).constData()) != 0) {
        QFile::remove(written);
        fail(kBackup, notWritable);
    }
}

std::function<void()> DatabaseBackup::BeforeRename;

void DatabaseBackup::Restore(const QString& backupFile, const TDatabaseLocation& target,
                             const TProgress& progress, const QString& user,
                             const QString& password) {
    const QString unchanged = QStringLiteral(" O banco em uso não mudou.");
    const QString exists = QStringLiteral("O arquivo %1 já existe. A cópia é restaurada sempre "
                                          "num banco novo, sem substituir arquivo algum: "
                                          "escolha outro nome.")
                               .arg(shown(target.file));
    if (target.IsLocal()) {
        const QFileInfo file(target.file);
        if (!file.isAbsolute())
            fail(kRestore, QStringLiteral("Indique o caminho completo do banco novo: %1.")
                               .arg(shown(target.file)));
        if (file.exists())
            fail(kRestore, exists);
        const QFileInfo folder(file.absolutePath());
        if (!folder.isDir() || !folder.isWritable())
            fail(kRestore, QStringLiteral("Não é possível gravar na pasta %1.")
                               .arg(shown(folder.absoluteFilePath())));
        if (!QFileInfo(backupFile).isFile())
            fail(kRestore, QStringLiteral("A cópia de segurança %1 não foi encontrada.")
                               .arg(shown(backupFile)));
    } else if (attachable(target, user, password)) {
        fail(kRestore, exists);
    }

    // A backup file that ends early makes the service ask for the next volume, which no one
    // can answer, and stop without an error: only its closing line tells a finished restore.
    bool finished = false;
    QString lastLine;
    const auto watch = [&](const QString& line) {
        lastLine = line.trimmed();
        finished = finished || line.contains(QLatin1String("finishing, closing, and going home"));
        if (progress)
            progress(line);
    };
    const QString truncated =
        QStringLiteral("O arquivo %1 não é uma cópia de segurança completa: está truncado ou não "
                       "é uma cópia do Firebird. Nada foi restaurado.%2")
            .arg(shown(backupFile), unchanged);
    FbService service(target.server, user, password);
    try {
        service.restore(backupFile, target.file, watch);
    } catch (const Exception& error) {
        if (mentions(error, "already exists"))
            fail(kRestore, exists, detail(error));
        dropRestored(target, user, password);
        if (mentions(error, "cannot open backup file") || mentions(error, "No such file"))
            fail(kRestore,
                 QStringLiteral("A cópia de segurança %1 não foi encontrada ou não "
                                "pode ser lida.%2")
                     .arg(shown(backupFile), unchanged),
                 detail(error));
        fail(kRestore, truncated, detail(error));
    }
    if (!finished) {
        dropRestored(target, user, password);
        fail(kRestore, truncated, QStringLiteral("a restauração parou em \"%1\".").arg(lastLine));
    }

    FbConnection restored;
    try {
        connectTo(restored, target, user, password);
        DatabaseSchema::CheckVersion(restored);
        restored.disconnect();
    } catch (const Exception& error) {
        restored.forceDisconnect();
        dropRestored(target, user, password);
        fail(kRestore, QStringLiteral("A cópia %1 foi restaurada, mas o banco restaurado não pode "
                                      "ser usado: %2\n\nO banco restaurado foi apagado.%3")
                           .arg(shown(backupFile), error.message(), unchanged));
    }
}
