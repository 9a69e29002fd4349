/*
 * Tests the SQL trace and the application's log files. TraceTest runs statements through
 * TBaseContext and TBaseData and checks which files appear under log/<today>/ for each Loggeral
 * value in the ini: nothing when the key is missing or N, one file per class with S, and one file
 * per operation with D. A trace that cannot be written is reported only to erros.log. LogAppTest
 * covers the line formats of erros.log, named logs, the rollover of erros.log at ErrorLogLimit,
 * and failures that reach the caller.
 */
#include "TestSupport.h"

#include "base/Exception.h"
#include "base/HelperWin.h"
#include "data/BaseData.h"
#include "data/BaseSingleton.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

class TraceTest : public DatabaseTest {
protected:
    QString dayFolder() const {
        return programFolder() + "log/" + QDate::currentDate().toString("yyyy-MM-dd") + "/";
    }
    QStringList traceFiles() const { return QDir(dayFolder()).entryList(QDir::Files, QDir::Name); }
    // Each run produces one entry each for TBaseContext.SqlOpen, TBaseContext.SqlExec TIBSQL and
    // TBaseData.ClientOpen, as the three file names in the D test show. The table name is a
    // parameter so that a second run in the same database does not create t twice.
    void runSomeStatements(const QString& table = "t") {
        TBaseContext& db = context();
        db.SqlOpen("select 1 from rdb$database");
        db.SqlExec("create table " + table + " (i integer)");
        db.Transacao()->commit();
        db.NewClientOOP("select * from " + table);
    }
};

TEST_F(TraceTest, IsOffWithoutTheSwitch) {
    runSomeStatements();
    EXPECT_FALSE(QDir(programFolder() + "log").exists());
    writeIni("[Sistema]\nLoggeral=N\n");
    // Releasing the instance makes the next context() build a new one, which reads the ini written
    // just above.
    TSingleton<TBaseContext>::ReleaseInstance();
    runSomeStatements("u");
    EXPECT_FALSE(QDir(programFolder() + "log").exists());
}

TEST_F(TraceTest, SWritesOneFilePerClass) {
    // The section and key match regardless of case, the blanks around the key and value are
    // ignored, and the ';' comment line is skipped.
    writeIni("; settings\n[SISTEMA]\n loggeral = S \n");
    runSomeStatements();
    EXPECT_EQ(traceFiles(), QStringList({"TBaseContext.log", "TBaseData.log"}));
    const QString trace = ReadTextFile(dayFolder() + "TBaseContext.log");
    // Each statement gets a timestamped header naming the operation, then its SQL. A second header
    // follows, carrying the elapsed time as (hh:mm:ss.zzz).
    const QRegularExpression entry(
        R"(^/\*\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\] \{TBaseContext\.SqlOpen\}\*/\nselect 1 from rdb\$database\n)"
        R"(/\*\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\] \{TBaseContext\.SqlOpen\} \(00:00:\d\d\.\d{3}\)\*/ \n)"
        R"(/\*\[[^\]]+\] \{TBaseContext\.SqlExec TIBSQL\}\*/\ncreate table t \(i integer\)\n)");
    EXPECT_TRUE(entry.match(trace).hasMatch()) << trace.toStdString();
    EXPECT_TRUE(ReadTextFile(dayFolder() + "TBaseData.log")
                    .contains("{TBaseData.ClientOpen}*/\nselect * from t\n"));
}

TEST_F(TraceTest, DWritesOneFilePerOperation) {
    writeIni("[Sistema]\nLoggeral=d\n");
    runSomeStatements();
    EXPECT_EQ(traceFiles(), QStringList({"TBaseContext.SqlExec TIBSQL.log",
                                         "TBaseContext.SqlOpen.log", "TBaseData.ClientOpen.log"}));
}

TEST_F(TraceTest, AFailedStatementLeavesOnlyItsHeaderAndSql) {
    writeIni("[Sistema]\nLoggeral=S\n");
    EXPECT_ANY_THROW(context().SqlExec("drop table nothing_here"));
    const QString trace = ReadTextFile(dayFolder() + "TBaseContext.log");
    // The failed statement leaves no elapsed-time header after its SQL.
    EXPECT_TRUE(trace.endsWith("{TBaseContext.SqlExec TIBSQL}*/\ndrop table nothing_here\n"))
        << trace.toStdString();
}

TEST_F(TraceTest, ElapsedTextCountsWholeDays) {
    TBaseContext& db = context();
    // ConfigureStr switches on per-operation tracing directly, without any ini.
    db.ConfigureStr(";loggeral=D");
    // TDateTime values count days, so now − 1 − 2/24 is 26 hours ago, shown as "1 dia(s)
    // 02:00:00.mmm". The part of the name before the '/' is dropped from the file name.
    const TDateTime dayAndTwoHoursAgo(TDateTime::now().value() - 1.0 - 2.0 / 24);
    db.logs_sl("pronto", "x/Teste.Elapsed", dayAndTwoHoursAgo);
    // A null start time gives no elapsed part, and multi-line text follows the header line by
    // line.
    db.logs("a\nb", "Teste.Multi", false, TDateTime());
    const QString single = ReadTextFile(dayFolder() + "Teste.Elapsed.log");
    EXPECT_TRUE(
        QRegularExpression(
            R"(^/\*\[[^\]]+\] \{Teste\.Elapsed\} \(1 dia\(s\) 02:00:00\.\d{3}\)\*/ pronto\n$)")
            .match(single)
            .hasMatch())
        << single.toStdString();
    EXPECT_TRUE(ReadTextFile(dayFolder() + "Teste.Multi.log").endsWith("{Teste.Multi}*/\na\nb\n"));
}

TEST_F(TraceTest, AFailingTraceGoesToTheErrorLogOnly) {
    writeIni("[Sistema]\nLoggeral=S\n");
    QFile blocker(programFolder() + "log");
    // A plain file named "log" prevents the folder from being created. The statement still returns
    // 2, and only erros.log records the failure.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    EXPECT_EQ(context().SqlScalar("select 2 from rdb$database").AsInteger, 2);
    const QString errors = ReadTextFile(programFolder() + "erros.log");
    EXPECT_TRUE(errors.startsWith("ERRO: TSingleton.logs ")) << errors.toStdString();
}

TEST_F(TraceTest, IniFallsBackToConfigIni) {
    QFile config(programFolder() + "Config.ini");
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("[Sistema]\r\nLoggeral=S\r\n");
    config.close();
    // With CRLF line endings, Config.ini is read when no other ini exists. A missing key gives the
    // default. Once writeIni writes its file, that file is used, with a case-insensitive lookup.
    EXPECT_EQ(context().loggeral(), "S");
    EXPECT_EQ(context().getini("Sistema", "Outro", "padrão"), "padrão");
    writeIni("[Sistema]\nLoggeral=N\n");
    EXPECT_EQ(context().getini("sistema", "LOGGERAL", "x"), "N");
}

using LogAppTest = FolderTest;

TEST_F(LogAppTest, ErrorLogLinesAreDated) {
    // LogError fills %s and %d in order, starts the line with "ERRO: " and ends it with " Data
    // dd/MM/yyyy hh:mm:ss". LogApp::Error puts the date first.
    TBaseContext::LogError("falhou %s em %d", {"conta", 3});
    LogApp::Error("Uso %s", {"x"});
    const QStringList lines =
        ReadTextFile(programFolder() + "erros.log").split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(
        QRegularExpression(R"(^ERRO: falhou conta em 3 Data \d\d/\d\d/\d{4} \d\d:\d\d:\d\d$)")
            .match(lines[0])
            .hasMatch())
        << lines[0].toStdString();
    EXPECT_TRUE(
        QRegularExpression(R"(^\d\d/\d\d/\d{4} \d\d:\d\d:\d\d Uso x$)").match(lines[1]).hasMatch())
        << lines[1].toStdString();
}

TEST_F(LogAppTest, NamedLogsKeepTheirExtensionAndCanBeReset) {
    // A name that already has an extension is used as given; a bare name gets ".log". LogR
    // rewrites the file instead of appending to it.
    LogApp::Log("importacao.LOG", "um", false);
    LogApp::Log("importacao.LOG", "dois", false);
    EXPECT_EQ(ReadTextFile(programFolder() + "importacao.LOG"), "um\ndois\n");
    EXPECT_FALSE(QFile::exists(programFolder() + "importacao.LOG.log"));
    LogApp::LogR("importacao.LOG", "tres", false);
    EXPECT_EQ(ReadTextFile(programFolder() + "importacao.LOG"), "tres\n");
    LogApp::Log("outro", "quatro", false);
    EXPECT_EQ(ReadTextFile(programFolder() + "outro.log"), "quatro\n");
}

// An operation refused again and again fills no disk: erros.log turns over at its limit and
// two older ones are kept.
TEST_F(LogAppTest, TheErrorLogTurnsOverAtItsLimitKeepingTwoOlderOnes) {
    // Forty lines of about 1 MB are written across both writers. Each kept file stays within the
    // limit plus two lines, and the total stays below what was written, so older text was dropped
    // and erros.3.log never appears.
    const QString megabyte(1024 * 1024, 'x');
    for (int line = 1; line <= 20; ++line) {
        LogApp::Error(QString("linha %1 ").arg(line) + megabyte);
        TBaseContext::LogError(QString("linha %1 ").arg(line) + megabyte);
    }
    const QString folder = programFolder();
    EXPECT_FALSE(QFile::exists(folder + "erros.3.log"));
    qint64 total = 0;
    for (const QString name : {"erros.log", "erros.1.log", "erros.2.log"}) {
        SCOPED_TRACE(name.toStdString());
        const qint64 size = QFileInfo(folder + name).size();
        EXPECT_GT(size, 0);
        EXPECT_LE(size, LogApp::ErrorLogLimit + 2 * megabyte.size());
        total += size;
    }
    EXPECT_LT(total, 20 * 2 * megabyte.size());
    EXPECT_TRUE(ReadTextFile(folder + "erros.log").contains("ERRO: linha 20 xxx"));
}

TEST_F(LogAppTest, FailuresOfNamedLogsReachTheCaller) {
    // A folder named pasta.log means the log cannot be opened as a file, and the failure is thrown
    // to the caller.
    ASSERT_TRUE(QDir().mkpath(programFolder() + "pasta.log"));
    EXPECT_THROW(LogApp::Log("pasta", "x"), Exception);
}

} // namespace
