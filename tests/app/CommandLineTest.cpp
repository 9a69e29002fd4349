/*
 * Runs the built program as a child process with --create-database and checks the outcome over a
 * connection. A first run must exit with 0 and leave a database whose schema_version matches
 * DatabaseSchema::Version() and whose character set is UTF8. A second run on the same path must
 * exit non-zero, say so on standard error and leave the file's contents as they were.
 */
#include "TestSupport.h"

#include "data/BaseContext.h"
#include "data/database/DatabaseSchema.h"

#include <QProcess>

namespace {

// The program itself, run as a user runs it.
class CommandLineTest : public DatabaseTest {};

TEST_F(CommandLineTest, CreatesADatabaseAndNeverOverwritesOne) {
    const QString program = QStringLiteral(KESTRAM_PROGRAM);
    const QString path = programFolder() + "novo.fdb";
    QProcess process;
    process.start(program, {"--create-database", path});
    // waitForFinished returns false on a timeout, so the test stops here instead of reading the
    // exit code of a process still running.
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    TBaseContext db;
    // The address is host, colon, file path; the dialog tests later expect GetParamsDB to hold
    // this same form.
    db.ConfigureStr(";databaseName=127.0.0.1:" + path);
    ASSERT_TRUE(db.conectar());
    EXPECT_EQ(db.SqlScalar("select version from schema_version").AsInteger,
              DatabaseSchema::Version());
    // rdb$character_set_name is a fixed-width CHAR padded with spaces, hence the trim.
    EXPECT_EQ(db.SqlScalar("select rdb$character_set_name from rdb$database").AsString.trimmed(),
              "UTF8");
    db.desconectar();

    // an existing file is never overwritten
    const QByteArray before = ReadTextFile(path).toUtf8();
    process.start(program, {"--create-database", path});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_NE(process.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError()).contains("já existe"));
    EXPECT_EQ(ReadTextFile(path).toUtf8(), before);
}

} // namespace
