/*
 * Tests DatabaseBackup::Backup and Restore end to end against a live database. A restored copy
 * must hold every row and reach the current schema version. Each failure must give a Portuguese
 * message and an erros.log line and leave the database in use and its data untouched: an
 * unwritable target, a truncated or foreign backup, an existing target file, a restored database
 * that fails the version check, and a failure just before the final rename. The helpers dump every
 * user table as sorted text to compare two databases, and they attach separate contexts to
 * restored files. Tests needing root or a network server skip when those are missing.
 */
#include "TestSupport.h"

#include "base/Exception.h"
#include "data/BaseContext.h"
#include "data/database/DatabaseBackup.h"
#include "data/database/DatabaseSchema.h"
#include "data/firebird/FbConnection.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <chrono>
#include <future>
#include <thread>
#include <unistd.h>

namespace {

// Every row of every table of the database, as text: two databases with the same rows give
// the same list.
QStringList everyRow(TBaseContext& db) {
    // Only user tables: system relations and views are left out. They are sorted by name so the
    // dump's order is stable.
    QStringList tables;
    for (FbQuery* q = db.SqlOpen("select trim(rdb$relation_name) from rdb$relations "
                                 "where rdb$system_flag = 0 and rdb$view_blr is null "
                                 "order by 1");
         !q->eof(); q->next())
        tables << q->asString(0);
    // Rows are ordered by their first column, so equal data gives an equal list whatever the
    // stored order. Nulls are written as <null> so they differ from empty text.
    QStringList rows;
    for (const QString& table : tables)
        for (FbQuery* q = db.SqlOpen("select * from " + table + " order by 1"); !q->eof();
             q->next()) {
            QStringList cells;
            for (int i = 0; i < q->fieldCount(); ++i)
                cells << (q->isNull(i) ? QStringLiteral("<null>") : q->asString(i));
            rows << table + ": " + cells.join(" | ");
        }
    // Commits the transaction the queries ran in, so none is left open after the dump.
    db.Transacao()->commit();
    return rows;
}

// Puts rows in several related tables, with accented text, a timestamp and a date, so that a
// restore carries more than the empty schema.
void addSomeData(TBaseContext& db) {
    const char* statements[] = {
        "insert into account (id, seq, name, cpf) values ('a1', 1, 'Ana Conceição', '123')",
        "insert into account (id, seq, name, isactive) values ('a2', 2, 'Bruno', 0)",
        "insert into club (id, seq, name, clubtype) values ('c1', 1, 'Açores Milhas', 0)",
        "insert into account_club (id, accountid, clubid, signedat) "
        "values ('m1', 'a1', 'c1', '2025-03-04 10:20:30')",
        "insert into client (id, seq, name, nickname, birthdate) "
        "values ('k1', 1, 'Cláudia', 'Clau', '1990-12-31')",
    };
    for (const char* sql : statements)
        db.SqlExec(sql);
    // Committed, so that a backup taken through the location, rather than through this context,
    // sees the rows.
    db.Transacao()->commit();
}

// A context of its own on a database, as the program attaches it.
struct Attached {
    // Attaches through a configuration string, as the program does. A failed connection fails the
    // test with the engine's error, but the object is still built.
    explicit Attached(const TDatabaseLocation& location, const QString& password = "quillrope") {
        db.ConfigureStr(";databaseName=" + location.ConnectionName() + ";passWord=" + password);
        QString error;
        EXPECT_TRUE(db.conectar(error)) << error.toStdString();
    }
    TBaseContext db;
};

class DatabaseBackupTest : public DatabaseTest {
protected:
    // The database in use, reached through the server at 127.0.0.1.
    TDatabaseLocation inUse() const { return {"127.0.0.1", databasePath()}; }
    TDatabaseLocation local(const QString& name) const {
        return {"127.0.0.1", programFolder() + name};
    }
    // erros.log gathers every logged failure, so tests search its whole text for their own line.
    QString log() const { return ReadTextFile(programFolder() + "erros.log"); }

    // The message of the Exception operation raises; empty when it raises none.
    template <typename Operation> static QString failureOf(Operation&& operation) {
        try {
            operation();
        } catch (const Exception& e) {
            return e.message();
        }
        // No exception gives an empty string, which the tests read as success.
        return {};
    }
    // Backs up the database in use into the program folder and returns the file's path, for tests
    // that need a good backup first.
    QString backupOfTheDatabaseInUse(const QString& name) {
        const QString file = programFolder() + name;
        DatabaseBackup::Backup(inUse(), file, nullptr);
        return file;
    }
};

TEST_F(DatabaseBackupTest, ARestoredBackupHoldsEveryRow) {
    addSomeData(context());
    const QStringList before = everyRow(context());
    // At least the five inserted rows, so that two empty dumps cannot pass as equal.
    ASSERT_GE(before.size(), 5);

    const QString file = programFolder() + DatabaseBackup::ProposedName(QDate(2026, 1, 2));
    QStringList lines;
    // The callback gets each progress line the service reports.
    DatabaseBackup::Backup(inUse(), file, [&](const QString& line) { lines << line; });
    EXPECT_TRUE(QFileInfo(file).size() > 0);
    // the service tells what it does, table by table
    EXPECT_TRUE(lines.join('\n').contains("ACCOUNT_CLUB")) << lines.join('\n').toStdString();
    // Taking a backup leaves the program's own context attached.
    EXPECT_TRUE(context().connected());

    // A folder with a space in its name checks that the restore target path is passed whole.
    QDir().mkpath(programFolder() + "outra pasta");
    const TDatabaseLocation restored = local("outra pasta/restaurado.fdb");
    lines.clear();
    DatabaseBackup::Restore(file, restored, [&](const QString& line) { lines << line; });
    EXPECT_FALSE(lines.isEmpty());
    // The copy must match row for row, carry the current schema version, and leave the original's
    // rows as they were.
    Attached copy(restored);
    EXPECT_EQ(everyRow(copy.db), before);
    EXPECT_EQ(copy.db.SqlScalar("select max(version) from schema_version").AsInteger,
              DatabaseSchema::Version());
    EXPECT_EQ(everyRow(context()), before);
}

TEST_F(DatabaseBackupTest, ABackupFileThatCannotBeWrittenIsRefused) {
    // The folder does not exist, so the backup file cannot be created.
    const QString file = programFolder() + "sem pasta/copia.fbk";
    const QString error = failureOf([&] { DatabaseBackup::Backup(inUse(), file, nullptr); });
    // The message shows the path with native separators. The log line starts with the operation's
    // name.
    EXPECT_TRUE(error.contains("Não foi possível gravar a cópia de segurança em " +
                               QDir::toNativeSeparators(file)))
        << error.toStdString();
    EXPECT_TRUE(log().contains("Cópia de segurança - Não foi possível gravar"))
        << log().toStdString();
    // No partial file is left at the target.
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(DatabaseBackupTest, ATruncatedOrForeignBackupIsRefusedAndNothingChanges) {
    addSomeData(context());
    const QStringList before = everyRow(context());
    const QByteArray good = ReadBytes(backupOfTheDatabaseInUse("boa.fbk"));
    // A real backup is larger than 4096 bytes, so both its half and its first 300 bytes are
    // truncated files.
    ASSERT_GT(good.size(), 4096);
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // Half a backup, a short head, an empty file, repeated spreadsheet text, and the raw database
    // file instead of a backup. Each must be refused with the same message.
    const Case cases[] = {
        {"metade.fbk", good.left(good.size() / 2)},
        {"inicio.fbk", good.left(300)},
        {"vazio.fbk", QByteArray()},
        {"planilha.fbk", QByteArray("nome;valor\r\nAna;10\r\n").repeated(500)},
        {"banco.fbk", ReadBytes(databasePath())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = programFolder() + c.name;
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.bytes);
        out.close();
        // Each case restores to its own target, so leftovers from one case cannot affect the next.
        const TDatabaseLocation target = local(QString(c.name) + ".fdb");
        const QString error = failureOf([&] { DatabaseBackup::Restore(file, target, nullptr); });
        EXPECT_TRUE(error.contains("O arquivo " + QDir::toNativeSeparators(file) +
                                   " não é uma cópia de segurança completa"))
            << error.toStdString();
        EXPECT_TRUE(error.contains("O banco em uso não mudou.")) << error.toStdString();
        // the engine's words stay in the log
        EXPECT_FALSE(error.contains("Detalhe")) << error.toStdString();
        // The engine's detail is logged after " Detalhe: ".
        EXPECT_TRUE(log().contains(" Detalhe: ")) << log().toStdString();
        EXPECT_FALSE(QFile::exists(target.file)); // the partial restore is taken back
        EXPECT_TRUE(log().contains("Restauração - O arquivo " + QDir::toNativeSeparators(file)))
            << log().toStdString();
        // After every refusal the context is still connected and its rows are unchanged.
        EXPECT_TRUE(context().connected());
        EXPECT_EQ(everyRow(context()), before);
    }
}

TEST_F(DatabaseBackupTest, ATruncatedBackupNeverWaitsForAnAnswerOnTheConsole) {
    // the embedded engine asks for the next volume of a short file on standard input
    const QByteArray good = ReadBytes(backupOfTheDatabaseInUse("boa.fbk"));
    QFile half(programFolder() + "metade.fbk");
    ASSERT_TRUE(half.open(QIODevice::WriteOnly));
    half.write(good.left(good.size() / 2));
    half.close();

    // a terminal that answers only after a long while
    int console[2];
    // Puts a pipe's read end in place of standard input and keeps a copy of the real one. It is
    // restored after the restore returns, because the whole test process shares it.
    ASSERT_EQ(pipe(console), 0);
    const int savedInput = dup(STDIN_FILENO);
    dup2(console[0], STDIN_FILENO);
    close(console[0]);
    std::promise<void> finished;
    // The thread writes a newline only if 15 seconds pass before the restore ends. It then closes
    // the write end, so a reader sees end of file.
    std::thread user([&, done = finished.get_future()] {
        if (done.wait_for(std::chrono::seconds(15)) == std::future_status::timeout) {
            EXPECT_EQ(write(console[1], "\n", 1), 1);
        }
        close(console[1]);
    });
    QElapsedTimer clock;
    clock.start();
    const QString error =
        failureOf([&] { DatabaseBackup::Restore(half.fileName(), local("metade.fdb"), nullptr); });
    const qint64 elapsed = clock.elapsed();
    // Wakes the thread as soon as the restore returns, so no answer is written and the join is
    // immediate.
    finished.set_value();
    user.join();
    dup2(savedInput, STDIN_FILENO);
    close(savedInput);

    // Less than 10 seconds shows the restore never waited for the 15-second answer.
    EXPECT_LT(elapsed, 10000);
    EXPECT_TRUE(error.contains("não é uma cópia de segurança completa")) << error.toStdString();
    EXPECT_FALSE(QFile::exists(programFolder() + "metade.fdb"));
}

TEST_F(DatabaseBackupTest, NeverRestoresOverAnExistingFile) {
    addSomeData(context());
    const QStringList before = everyRow(context());
    const QString file = backupOfTheDatabaseInUse("copia.fbk");
    // A second real database whose bytes must be identical after the refused restore.
    const QString other = freshDatabase("outro.fdb");
    const QByteArray otherBytes = ReadBytes(other);
    QFile note(programFolder() + "nota.txt");
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("anotação");
    note.close();

    // The database in use, another database and a plain text file. Each must be refused as an
    // existing file, whatever it holds, with the refusal logged.
    for (const QString& existing : {databasePath(), other, programFolder() + "nota.txt"}) {
        SCOPED_TRACE(existing.toStdString());
        const QString error = failureOf([&] {
            DatabaseBackup::Restore(file, {"127.0.0.1", existing}, nullptr);
        });
        EXPECT_TRUE(
            error.contains("O arquivo " + QDir::toNativeSeparators(existing) + " já existe."))
            << error.toStdString();
        EXPECT_TRUE(log().contains("Restauração - O arquivo " + QDir::toNativeSeparators(existing) +
                                   " já existe."));
    }
    EXPECT_TRUE(context().connected());
    EXPECT_EQ(everyRow(context()), before);
    EXPECT_EQ(ReadBytes(other), otherBytes);
    EXPECT_EQ(ReadTextFile(programFolder() + "nota.txt"), "anotação");
}

TEST_F(DatabaseBackupTest, TheRestoredDatabaseMustPassTheVersionCheck) {
    // a database of another program, and one of this program's first schema
    const QString foreign = programFolder() + "alheio.fdb";
    {
        FbConnection make;
        make.databaseName = foreign;
        make.setParam("user_name", "sysdba");
        make.createDatabase();
        TBaseContext db(&make); // no version check on this connection
        db.SqlExec("create table notas (texto varchar(20))");
        db.Transacao()->commit();
        db.SqlExec("insert into notas values ('lembrete')");
        db.Transacao()->commit();
    }
    const QString first = programFolder() + "v1.fdb";
    // A database built from the first schema's statements in the source tree, to check the upgrade
    // on restore.
    DatabaseSchema::CreateDatabaseFrom(
        first, DatabaseSchema::StatementsOf(KESTRAM_SOURCE_DIR "/tests/db/v1"));

    // Backs up any path through the local server into the program folder and returns the backup's
    // path.
    const auto backupOf = [&](const QString& path, const QString& name) {
        const QString file = programFolder() + name;
        DatabaseBackup::Backup({"127.0.0.1", path}, file, nullptr);
        return file;
    };
    const QString foreignBackup = backupOf(foreign, "alheio.fbk");
    const TDatabaseLocation refused = local("alheio-restaurado.fdb");
    const QString error =
        failureOf([&] { DatabaseBackup::Restore(foreignBackup, refused, nullptr); });
    // The restore itself works, but the version check rejects the result. The message must say
    // why, that the restored file was deleted, and that the database in use did not change.
    EXPECT_TRUE(error.contains("foi restaurada, mas o banco restaurado não pode ser usado: O "
                               "banco de dados " +
                               QDir::toNativeSeparators(refused.file) +
                               " não é um banco do KESTRAM"))
        << error.toStdString();
    EXPECT_TRUE(error.contains("O banco restaurado foi apagado. O banco em uso não mudou."))
        << error.toStdString();
    EXPECT_FALSE(QFile::exists(refused.file));
    EXPECT_TRUE(log().contains("Restauração - A cópia")) << log().toStdString();

    // an older schema is upgraded as on any connection
    const TDatabaseLocation upgraded = local("v1-restaurado.fdb");
    // Must not throw: the older schema is upgraded, and a new attachment reports the current
    // version.
    DatabaseBackup::Restore(backupOf(first, "v1.fbk"), upgraded, nullptr);
    Attached copy(upgraded);
    EXPECT_EQ(copy.db.SqlScalar("select max(version) from schema_version").AsInteger,
              DatabaseSchema::Version());
}

TEST_F(DatabaseBackupTest, WorksThroughANetworkServer) {
    const QString server = qEnvironmentVariable("KESTRAM_TEST_SERVER");
    const QString password = qEnvironmentVariable("KESTRAM_TEST_SERVER_PASSWORD");
    // Skipped unless an environment variable names a server. The password comes from a second
    // variable.
    if (server.isEmpty())
        GTEST_SKIP() << "KESTRAM_TEST_SERVER is not set: no Firebird server for this run";
    const TDatabaseLocation original{server, freshDatabase("servidor.fdb")};
    QStringList before;
    {
        // The attachment ends with this block, before the backup runs.
        Attached db(original, password);
        addSomeData(db.db);
        before = everyRow(db.db);
    }
    // the paths are the server's: here the server runs on this machine
    const QString file = programFolder() + "servidor.fbk";
    QStringList lines;
    DatabaseBackup::Backup(
        original, file, [&](const QString& line) { lines << line; }, "sysdba", password);
    EXPECT_FALSE(lines.isEmpty());
    EXPECT_GT(QFileInfo(file).size(), 0);

    const TDatabaseLocation restored{server, programFolder() + "servidor-restaurado.fdb"};
    DatabaseBackup::Restore(file, restored, nullptr, "sysdba", password);
    {
        Attached copy(restored, password);
        EXPECT_EQ(everyRow(copy.db), before);
    }

    // the same refusals as for a local file
    const QString existing =
        failureOf([&] { DatabaseBackup::Restore(file, original, nullptr, "sysdba", password); });
    EXPECT_TRUE(existing.contains("já existe")) << existing.toStdString();
    QFile half(programFolder() + "metade.fbk");
    ASSERT_TRUE(half.open(QIODevice::WriteOnly));
    // Half of the backup's bytes, to get the truncated-file refusal through the server.
    half.write(ReadBytes(file).left(int(QFileInfo(file).size() / 2)));
    half.close();
    const TDatabaseLocation partial{server, programFolder() + "metade.fdb"};
    const QString truncated = failureOf(
        [&] { DatabaseBackup::Restore(half.fileName(), partial, nullptr, "sysdba", password); });
    EXPECT_TRUE(truncated.contains("não é uma cópia de segurança completa"))
        << truncated.toStdString();
    // the server drops its half-made file once its service has ended, on a busy machine a
    // moment later
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(partial.file); }, 5000));
    const QString unwritable = failureOf([&] {
        DatabaseBackup::Backup(original, programFolder() + "sem pasta/x.fbk", nullptr, "sysdba",
                               password);
    });
    EXPECT_TRUE(unwritable.contains("Não foi possível gravar a cópia de segurança em"))
        << unwritable.toStdString();
    // The message names the server, because the path it could not write is on that server.
    EXPECT_TRUE(unwritable.contains("no servidor " + server)) << unwritable.toStdString();
    // After all refusals, a new attachment still finds the original's rows unchanged.
    Attached still(original, password);
    EXPECT_EQ(everyRow(still.db), before);
}

// A backup that fails never destroys the earlier backup of the same name (the program proposes
// one name for every backup of a day): it is written beside it and renamed only when finished.
TEST_F(DatabaseBackupTest, AFailedBackupLeavesTheEarlierOneAsItWas) {
    // A guard that clears the BeforeRename hook when the test ends, also after a failed assertion,
    // so later backups run without it.
    struct Restore {
        ~Restore() { DatabaseBackup::BeforeRename = nullptr; }
    } restore;
    const QString file =
        backupOfTheDatabaseInUse(DatabaseBackup::ProposedName(QDate::currentDate()));
    const QByteArray earlier = ReadBytes(file);
    ASSERT_FALSE(earlier.isEmpty());
    addSomeData(context());
    // The hook runs after the new backup is written and before it takes the final name. Throwing
    // there stands for a failure at the last step.
    DatabaseBackup::BeforeRename = [] { throw Exception("falha no fim da cópia"); };
    const QString error = failureOf([&] { DatabaseBackup::Backup(inUse(), file, nullptr); });
    EXPECT_TRUE(error.contains("A cópia anterior " + file + " continua como estava."))
        << error.toStdString();
    EXPECT_EQ(ReadBytes(file), earlier);
    // The temporary file, with the .gravando suffix, is gone after the failure.
    EXPECT_EQ(QDir(programFolder()).entryList({"*.gravando"}), QStringList());

    // with nothing in the way, the new backup takes the name
    DatabaseBackup::BeforeRename = nullptr;
    DatabaseBackup::Backup(inUse(), file, nullptr);
    // The new backup holds the added rows, so its bytes differ from the earlier one.
    EXPECT_NE(ReadBytes(file), earlier);
}

TEST_F(DatabaseBackupTest, ABackupOnAFullDiskLeavesTheEarlierOneAsItWas) {
    // Mounting tmpfs needs root, so the test skips otherwise.
    if (::getuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    const QString disk = programFolder() + "disco";
    ASSERT_TRUE(QDir().mkpath(disk));
    // A 96 KiB file system: the 20 KiB earlier file fits, but leaves too little room for a new
    // backup written beside it.
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=96k", "tmpfs", disk}) != 0)
        GTEST_SKIP() << "tmpfs cannot be mounted here";
    // Unmounts when the test ends, also on an early return from a failed assertion.
    struct Unmount {
        QString disk;
        ~Unmount() { QProcess::execute("umount", {disk}); }
    } unmount{disk};
    const QString file = disk + "/" + DatabaseBackup::ProposedName(QDate::currentDate());
    const QByteArray earlier(20 * 1024, 'k');
    {
        QFile good(file);
        ASSERT_TRUE(good.open(QIODevice::WriteOnly));
        good.write(earlier);
    }
    const QString error = failureOf([&] { DatabaseBackup::Backup(inUse(), file, nullptr); });
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadBytes(file), earlier);
    // Only the earlier backup is left in the folder: no temporary file remains.
    EXPECT_EQ(QDir(disk).entryList(QDir::Files), QStringList({QFileInfo(file).fileName()}));
}

// A backup on the local server gets a date-only name. Any other host also gets the time, so
// 09:08:07 adds -090807.
TEST(DatabaseBackupNameTest, AServersBackupIsProposedANameThatCannotBeThereYet) {
    const QDateTime now(QDate(2026, 1, 2), QTime(9, 8, 7));
    EXPECT_EQ(DatabaseBackup::ProposedName({"127.0.0.1", "/d/k.fdb"}, now),
              "KESTRAM-2026-01-02.fbk");
    EXPECT_EQ(DatabaseBackup::ProposedName({"escritorio", "/d/k.fdb"}, now),
              "KESTRAM-2026-01-02-090807.fbk");
}

} // namespace
