#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class FbConnection;

// One step of the schema's life: the statements that bring a database of version - 1 to
// version. A "commit" statement ends a phase: Firebird lets a statement use a column only
// once the transaction that made it has committed.
struct TUpgradeStep {
    int version = 0;
    QString name;
    std::vector<QStringList> phases;
};

// What an upgrade tells whoever shows it: each step as it begins, counted from 1 among the
// steps this run takes, and its end, finished or failed (before the failure is raised).
struct TUpgradeProgress {
    std::function<void(int step, int steps)> stepStarted;
    std::function<void()> ended;
};

// Brings databases that users already have to the schema of this program.
class DatabaseUpgrade {
public:
    // The steps compiled into the program (db/upgrade/NNN_name.sql, NNN the version reached),
    // in order.
    static std::vector<TUpgradeStep> Steps();
    static TUpgradeStep StepFromScript(int version, const QString& name, const QString& script);

    // Runs the steps after `from` on the attached database; once its phases are committed, each
    // step writes its version, granting the office role its rights on what the step added, in
    // one transaction. A local file is upgraded as a copy that takes its place only when every
    // step has finished, the original kept as the dated copy; a database on a server is
    // upgraded only when the user, told to back it up, confirms, and an upgrade cut short there
    // carries on from the last phase committed. Raises an Exception with the reason, and the
    // version the database is at, when it was not upgraded.
    static void Run(FbConnection& connection, int from, const std::vector<TUpgradeStep>& steps);

    // The program shows the upgrade's progress through this; empty, nothing is told.
    static TUpgradeProgress Progress;

    // Test hook: called at each point an upgrade reaches ("copied", "step <v> phase <n>",
    // "kept", "replaced").
    static std::function<void(const QString& point)> PointReached;

    // "<folder>/<name>-v<version>-<yyyy-MM-dd>.fdb" beside the database.
    static QString BackupName(const QString& path, int version, const QDate& day);
    // A file of this machine that the embedded engine opens, rather than a server's database.
    static bool IsLocalFile(const QString& databaseName);

private:
    static void RunOnCopy(FbConnection& connection, int from,
                          const std::vector<const TUpgradeStep*>& pending);
};
