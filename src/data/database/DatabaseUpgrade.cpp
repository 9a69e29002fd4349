/*
 * Upgrades a database step by step from the upgrade scripts built into the program, each script
 * cut at its commit statements into phases. Run keeps the steps newer than the database's version.
 * A local file goes to RunOnCopy, which upgrades a copy beside it and swaps it in by rename, while
 * a server's database is upgraded in place once the user confirms. runStep commits each phase with
 * a progress note in schema_version's table comment, which phasesDone reads back so that a run cut
 * short resumes. It then commits the grant, the new version and the cleared note together, telling
 * Progress and the PointReached hook along the way.
 */
#include "DatabaseUpgrade.h"

#include "DatabaseAccess.h"
#include "SqlScript.h"
#include "base/Exception.h"
#include "base/HelperWin.h"
#include "base/MessageHook.h"
#include "data/firebird/FbConnection.h"
#include "data/firebird/FbQuery.h"
#include "data/firebird/FbTransaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How far an upgrade got is kept in the description of schema_version, written in the
// transaction of each phase: "upgrade <version> phase <phases done>". A run cut short (a
// server's database) carries on from there.
const QString kProgress = QStringLiteral("upgrade %1 phase %2");

// Calls the test hook only when one is set, since calling an empty std::function throws
// bad_function_call.
void reached(const QString& point) {
    if (DatabaseUpgrade::PointReached)
        DatabaseUpgrade::PointReached(point);
}

// the phases of step `version` already committed (0 when none)
int phasesDone(FbConnection& connection, int version) {
    // Read-committed and read-only, so it sees the note as last committed and changes nothing.
    FbTransaction transaction(&connection,
                              {QStringLiteral("read_committed"), QStringLiteral("read")});
    FbQuery query(&connection, &transaction);
    // clang-format off
    query.setSql(QStringLiteral(
        "select rdb$description "
        "from rdb$relations "
        "where rdb$relation_name = 'SCHEMA_VERSION'"));
    // clang-format on
    query.open();
    // No row gives an empty text, which the pattern below never matches, so the count is 0.
    const QString progress = query.eof() ? QString() : query.asString(0).trimmed();
    query.close();
    transaction.commit();
    static const QRegularExpression pattern(QStringLiteral("^upgrade (\\d+) phase (\\d+)$"));
    const auto match = pattern.match(progress);
    // Counts only a note for this very step: with the note "upgrade 7 phase 2", version 7 gives 2
    // and version 8 gives 0, so a note left by another step never skips phases.
    return match.hasMatch() && match.captured(1).toInt() == version ? match.captured(2).toInt() : 0;
}

void runStep(FbConnection& connection, const TUpgradeStep& step) {
    // Starts at the first phase not yet committed: a step of three phases whose note reads
    // "upgrade 5 phase 2" starts at index 2 and runs only the third.
    for (size_t phase = size_t(phasesDone(connection, step.version)); phase < step.phases.size();
         ++phase) {
        // The note naming phase + 1 is the last statement of the phase's own transaction, so only
        // the commit of the phase's statements commits it. A phase left empty by a trailing commit
        // still writes its note.
        SqlScript::Run(connection, QStringList(step.phases[phase])
                                       << QStringLiteral("comment on table schema_version is '%1'")
                                              .arg(kProgress.arg(step.version).arg(phase + 1)));
        reached(QStringLiteral("step %1 phase %2").arg(step.version).arg(phase + 1));
    }
    // once what the step made is committed, the office users' role gets its rights on it, with
    // the version: a database the step reached is never left without them
    SqlScript::Run(connection,
                   {DatabaseAccess::GrantStatement(),
                    QStringLiteral("update schema_version set version = %1").arg(step.version),
                    QStringLiteral("comment on table schema_version is null")});
}

// Tells the steps as they begin, and the end however the run ends.
class ProgressTold {
public:
    // The count told with each step is the number of steps this run takes, not every step the
    // program knows.
    explicit ProgressTold(size_t steps) : m_steps(int(steps)) {}
    // Tells ended whenever the object goes out of scope, by return or by an exception, but only if
    // some step was told first.
    ~ProgressTold() {
        if (m_started && DatabaseUpgrade::Progress.ended)
            DatabaseUpgrade::Progress.ended();
    }
    ProgressTold(const ProgressTold&) = delete;
    ProgressTold& operator=(const ProgressTold&) = delete;

    // told once, however often the run reaches it
    void stepStarted(size_t index) {
        // Repeats of the index last told are dropped: RunOnCopy tells step 0 before copying and
        // again as its loop enters step 0, and the callback hears it once. The first call always
        // passes, since m_started is still false.
        if (m_started && index == m_told)
            return;
        m_started = true;
        m_told = index;
        // Steps are told counted from 1: index 0 of 3 steps is told as (1, 3).
        if (DatabaseUpgrade::Progress.stepStarted)
            DatabaseUpgrade::Progress.stepStarted(int(index) + 1, m_steps);
    }

private:
    int m_steps;
    bool m_started = false;
    size_t m_told = 0;
};

// Connects again with afterConnect unset for the duration, and puts the hook back whether connect
// succeeds or throws.
void reconnectWithoutHook(FbConnection& connection) {
    auto hook = std::move(connection.afterConnect);
    // A moved-from std::function is left in an unspecified state, hence the explicit null.
    connection.afterConnect = nullptr;
    try {
        connection.connect();
    } catch (...) {
        connection.afterConnect = std::move(hook);
        throw;
    }
    connection.afterConnect = std::move(hook);
}

// The same device and inode means two names of one file, as a hard link makes. If either name
// cannot be stat'ed, the answer is false.
bool sameFile(const QString& one, const QString& other) {
    struct stat a {};
    struct stat b {};
    return ::stat(QFile::encodeName(one).constData(), &a) == 0 &&
           ::stat(QFile::encodeName(other).constData(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

// The original, kept under its dated name: a second name of the same file, made at once, or
// a copy finished under a temporary name. An earlier try that got this far left it already.
QString keepOriginal(const QString& path, int version) {
    QString name = DatabaseUpgrade::BackupName(path, version, QDate::currentDate());
    // A dated name that already is the database is what an earlier try left after its link and
    // before its rename, so it is reused rather than linked again.
    if (sameFile(name, path))
        return name;
    if (QFileInfo::exists(name))
        name.insert(name.size() - 4, QTime::currentTime().toString(QStringLiteral("-HHmmss")));
    const QByteArray from = QFile::encodeName(path);
    // A hard link keeps the original without copying it: the later rename puts the upgraded copy
    // at path, while the dated name keeps the old file.
    if (::link(from.constData(), QFile::encodeName(name).constData()) == 0)
        return name;
    // Without a link, a full copy is written under a .part name and then renamed, so the dated
    // name never shows a half-written copy. A stale .part is removed first.
    const QString part = name + QStringLiteral(".part");
    QFile::remove(part);
    if (!QFile::copy(path, part) ||
        ::rename(QFile::encodeName(part).constData(), QFile::encodeName(name).constData()) != 0) {
        QFile::remove(part);
        // Empty tells RunOnCopy that no copy was kept, and the swap is not made.
        return {};
    }
    return name;
}

// Asks the system to write the finished copy to disk before the rename lets it replace the
// database. A file that cannot be opened is left as it is.
void flushToDisk(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Builds the message raised to the caller, with the database's shown name, the version being
// reached, the reason and the state the database was left in. The message is logged as an error
// before it is returned.
QString failure(const QString& shownName, int version, const QString& reason,
                const QString& outcome) {
    const QString message = QStringLiteral("Não foi possível atualizar o banco de dados %1 para a "
                                           "versão %2: %3\n\n%4")
                                .arg(shownName)
                                .arg(version)
                                .arg(reason, outcome);
    LogApp::Error(QStringLiteral("DatabaseUpgrade.Run - %1").arg(message));
    return message;
}

} // namespace

// Both start empty, so nothing is told until the program or a test sets them.
TUpgradeProgress DatabaseUpgrade::Progress;
std::function<void(const QString&)> DatabaseUpgrade::PointReached;

TUpgradeStep DatabaseUpgrade::StepFromScript(int version, const QString& name,
                                             const QString& script) {
    // The step begins with one empty phase, so the statements before any commit have a phase to go
    // to.
    TUpgradeStep step{version, name, {{}}};
    for (const QString& statement : SqlScript::Split(script)) {
        // A commit statement only opens the next phase and is never run itself. "a; b; commit; c;"
        // gives phases [a, b] and [c], and a script ending in commit gets an empty last phase.
        if (statement.compare(QLatin1String("commit"), Qt::CaseInsensitive) == 0)
            step.phases.emplace_back();
        else
            step.phases.back() << statement;
    }
    return step;
}

std::vector<TUpgradeStep> DatabaseUpgrade::Steps() {
    std::vector<TUpgradeStep> steps;
    // The scripts come from Qt's resource system, built into the program.
    const QDir folder(QStringLiteral(":/db/upgrade"));
    static const QRegularExpression fileName(QStringLiteral("^(\\d+)_(.+)\\.sql$"));
    // QDir::Name sorts names as text, so the version numbers need equal width: "10_x.sql" sorts
    // before "9_y.sql".
    for (const QString& entry :
         folder.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        const auto match = fileName.match(entry);
        QFile file(folder.filePath(entry));
        // A name without the number_name.sql form, or a file that does not open, stops the whole
        // list with an exception rather than leaving a gap among the steps.
        if (!match.hasMatch() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
            throw Exception(
                QStringLiteral("Passo de atualização do banco ilegível: %1").arg(entry));
        // The number is the version the step reaches, and the rest of the name, without .sql, is
        // the step's name.
        steps.push_back(StepFromScript(match.captured(1).toInt(), match.captured(2),
                                       QString::fromUtf8(file.readAll())));
    }
    return steps;
}

QString DatabaseUpgrade::BackupName(const QString& path, int version, const QDate& day) {
    const QFileInfo file(path);
    // completeBaseName drops only the last suffix: "/data/shop.fdb" at version 3 gives
    // "/data/shop-v3-<day>.fdb", with the day in ISO form.
    return file.absolutePath() + '/' + file.completeBaseName() +
           QStringLiteral("-v%1-%2.fdb").arg(version).arg(day.toString(Qt::ISODate));
}

bool DatabaseUpgrade::IsLocalFile(const QString& databaseName) {
    const QString path = FbConnection::attachName(databaseName);
    // Only an absolute path that exists on this machine counts as local; anything else is treated
    // as a server's database.
    return QDir::isAbsolutePath(path) && QFileInfo::exists(path);
}

void DatabaseUpgrade::Run(FbConnection& connection, int from,
                          const std::vector<TUpgradeStep>& steps) {
    std::vector<const TUpgradeStep*> pending;
    // The steps kept follow the order given, which Steps takes from the file names, and target is
    // the version of the last of them.
    for (const TUpgradeStep& step : steps)
        if (step.version > from)
            pending.push_back(&step);
    // A database already at or past the newest step is left alone, with no question asked and no
    // progress told.
    if (pending.empty())
        return;
    const int target = pending.back()->version;
    const QString shownName = QDir::toNativeSeparators(connection.databaseName);
    // A local file never reaches the question below: its upgrade works on a copy, and the original
    // stays untouched until the final swap.
    if (IsLocalFile(connection.databaseName)) {
        RunOnCopy(connection, from, pending);
        return;
    }
    if (!ShowMessage(TMessageKind::Confirm, QStringLiteral("Confirmação"),
                     QStringLiteral("O banco de dados %1 é da versão %2 e este programa "
                                    "usa a versão %3. Faça uma cópia de segurança do "
                                    "banco no servidor antes de continuar.\n\n"
                                    "Atualizar o banco agora?")
                         .arg(shownName)
                         .arg(from)
                         .arg(target))) {
        // Refusing changes nothing; the need for the upgrade is raised as the error.
        throw Exception(QStringLiteral("O banco de dados %1 precisa ser atualizado para a versão "
                                       "%2 antes de ser usado.")
                            .arg(shownName)
                            .arg(target));
    }
    // every phase commits with a note of how far the upgrade got: a run cut short anywhere
    // carries on from there the next time
    int reachedVersion = from;
    // Declared before the try, so ended is told as the exception leaves Run, after the catch has
    // built its message.
    ProgressTold progress(pending.size());
    try {
        for (size_t index = 0; index < pending.size(); ++index) {
            progress.stepStarted(index);
            runStep(connection, *pending[index]);
            // Set only after runStep returns, once the step's version itself is committed.
            reachedVersion = pending[index]->version;
        }
    } catch (const Exception& e) {
        QString outcome = QStringLiteral("O banco está na versão %1.").arg(reachedVersion);
        try {
            // A note committed for the next version shows that some of its phases are in. The
            // query can itself fail when the connection is lost, which leaves the plain outcome.
            if (phasesDone(connection, reachedVersion + 1) > 0)
                outcome = QStringLiteral("O banco está na versão %1, com parte da atualização "
                                         "para a versão %2 já feita: ao abri-lo de novo, o "
                                         "programa continua a atualização de onde parou.")
                              .arg(reachedVersion)
                              .arg(reachedVersion + 1);
        } catch (const Exception&) {
            // the connection is gone: the version reached is what is known
        }
        // The raised message carries the original reason together with the outcome chosen above.
        throw Exception(failure(shownName, reachedVersion + 1, e.message(), outcome));
    }
}

// Upgrades a local file through a copy: the file is replaced only by the rename at the end, once
// every step has committed on the copy, and the original is kept under its dated name.
void DatabaseUpgrade::RunOnCopy(FbConnection& connection, int from,
                                const std::vector<const TUpgradeStep*>& pending) {
    const QString shownName = QDir::toNativeSeparators(connection.databaseName);
    const QString path = FbConnection::attachName(connection.databaseName);
    // the upgrade works on a copy beside the file; the database itself changes only by the
    // rename that puts a finished copy in its place
    const QString work = path + QStringLiteral(".atualizando");
    // The program's connection lets go of the file before it is copied, and it is attached again
    // only after a successful swap.
    connection.disconnect();
    ProgressTold progress(pending.size());
    progress.stepStarted(0); // the copy of a large file takes a while too
    QFile::remove(work);     // what an upgrade cut short left
    // Success is checked inside the try, so a failed copy gets the same message and cleanup as a
    // failed step.
    const bool copied = QFile::copy(path, work);
    reached(QStringLiteral("copied"));
    int reachedVersion = from;
    try {
        if (!copied)
            throw Exception(QStringLiteral("não foi possível copiar o arquivo para %1")
                                .arg(QDir::toNativeSeparators(work)));
        FbConnection copy;
        copy.databaseName = work;
        // The copy is attached with the same connection parameters as the database.
        copy.params = connection.params;
        copy.connect();
        try {
            for (size_t index = 0; index < pending.size(); ++index) {
                progress.stepStarted(index);
                runStep(copy, *pending[index]);
                reachedVersion = pending[index]->version;
            }
            copy.disconnect();
        } catch (...) {
            // Exceptions of any type drop the copy's attachment before they go on.
            copy.forceDisconnect();
            throw;
        }
        // Reached only when every step has committed and the copy has detached.
        flushToDisk(work);
    } catch (const Exception& e) {
        // The original was never touched, so the database stays at from, and only the partial copy
        // goes.
        QFile::remove(work);
        throw Exception(
            failure(shownName, reachedVersion + 1, e.message(),
                    QStringLiteral("O banco ficou como estava, na versão %1.").arg(from)));
    }
    // The backup is named by the version being left: an upgrade from 3 keeps
    // "<name>-v3-<day>.fdb".
    const QString backup = keepOriginal(path, from);
    reached(QStringLiteral("kept"));
    if (backup.isEmpty() ||
        ::rename(QFile::encodeName(work).constData(), QFile::encodeName(path).constData()) != 0) {
        // On either failure the original is still at path, and the upgraded copy is discarded.
        QFile::remove(work);
        throw Exception(failure(
            shownName, pending.back()->version,
            backup.isEmpty()
                ? QStringLiteral("não foi possível guardar uma cópia do banco antes de trocá-lo")
                : QStringLiteral("não foi possível pôr o banco atualizado no lugar do antigo"),
            QStringLiteral("O banco ficou como estava, na versão %1.").arg(from)));
    }
    reached(QStringLiteral("replaced"));
    // The program's connection is attached again, now to the upgraded file.
    reconnectWithoutHook(connection);
}
