/*
 * Tests the database context: how it parses its connection parameters from a separator-led
 * settings string, how it turns values into SQL literals, and how statements, scalars, grid
 * datasets and query parameters run on a Firebird database. The configuration and literal tests
 * need no server and only read values back. The BaseContextTest cases use the fixture's context(),
 * whose shared transaction is committed between creating a table and writing to it. Connection
 * failures are expected to come back as false with a message rather than as exceptions. The last
 * test runs only when an environment variable names a network server.
 */
#include "TestSupport.h"

#include "base/Exception.h"
#include "data/BaseData.h"
#include "data/BaseSingleton.h"
#include "data/database/Login.h"
#include "data/firebird/FbError.h"
#include "settings/BaseSettings.h"

#include <QDir>
#include <QFile>

namespace {

using BaseContextConfigTest = FolderTest;

// The default connection string lists its four entries in a fixed order. Several spellings of a
// name reach the same entry, as user_name and USERNAME both return the built-in user. loggeral
// starts as N.
TEST_F(BaseContextConfigTest, StartsWithTheBuiltInUserAndAnEmptyDatabaseName) {
    TBaseContext context;
    EXPECT_EQ(context.GetParamsDB("ConnectionString"),
              ";databaseName=;userName=sysdba;passWord=quillrope;charSet=");
    EXPECT_EQ(context.GetParamsDB("user_name"), "sysdba");
    EXPECT_EQ(context.GetParamsDB("USERNAME"), "sysdba");
    EXPECT_EQ(context.loggeral(), "N");
}

TEST_F(BaseContextConfigTest, ConfigureStrAppliesOnlyTheEntriesGiven) {
    struct Case {
        const char* params;
        const char* database;
        const char* user;
        const char* password;
        const char* charset;
    };
    // The first character of each string is used as the separator, so both ';' and '|' work. Entry
    // names ignore case, and values are trimmed. An empty value keeps the default, and an unknown
    // entry such as other=1 is ignored.
    const Case cases[] = {
        {"", "", "sysdba", "quillrope", ""},
        {";databaseName=srv:/dados/k.fdb", "srv:/dados/k.fdb", "sysdba", "quillrope", ""},
        {";userName=  joao  ;passWord=", "", "joao", "quillrope", ""},
        {"|DATABASENAME=a:/b.fdb|charset=WIN1252|password=s3", "a:/b.fdb", "sysdba", "s3",
         "WIN1252"},
        {";databaseName=;userName=;other=1", "", "sysdba", "quillrope", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params);
        TBaseContext context;
        context.ConfigureStr(c.params);
        EXPECT_EQ(context.GetParamsDB("databaseName"), c.database);
        EXPECT_EQ(context.GetParamsDB("userName"), c.user);
        EXPECT_EQ(context.GetParamsDB("password"), c.password);
        EXPECT_EQ(context.GetParamsDB("charSet"), c.charset);
        // Configuring only records the parameters and never opens a connection.
        EXPECT_FALSE(context.connected());
    }
}

// A login is a user with its role: another user never inherits the office role, and a
// password may hold the separator of the settings' strings.
TEST_F(BaseContextConfigTest, AUserComesWithItsRoleAndAnyPassword) {
    TBaseContext context;
    // The password contains both ';' and '|', yet it comes back whole after passing through
    // LoginString and ConfigureStr.
    context.ConfigureStr(
        TAppSettings::LoginString("srv", "/dados/k.fdb", {"ana", "a;b=c|d", "KESTRAM_USUARIO"}));
    EXPECT_EQ(context.GetParamsDB("databaseName"), "srv:/dados/k.fdb");
    EXPECT_EQ(context.GetParamsDB("user_name"), "ana");
    EXPECT_EQ(context.GetParamsDB("password"), "a;b=c|d");
    EXPECT_EQ(context.GetParamsDB("sql_role_name"), "KESTRAM_USUARIO");
    // A later string that says nothing about the role keeps the role already set.
    context.ConfigureStr(";databaseName=srv:/dados/outro.fdb");
    EXPECT_EQ(context.GetParamsDB("sql_role_name"), "KESTRAM_USUARIO");
    // The legacy login brings back the built-in user and password. It also removes the role entry
    // from the connection's params altogether rather than leaving it blank.
    context.ConfigureStr(TAppSettings::LoginString("srv", "/dados/k.fdb", TLogin::Legacy()));
    EXPECT_EQ(context.GetParamsDB("user_name"), "sysdba");
    EXPECT_EQ(context.GetParamsDB("password"), "quillrope");
    EXPECT_EQ(context.Banco()->params.filter("sql_role_name"), QStringList());
}

// The first character is taken as the separator, so a string that starts with a letter or a digit
// throws an Exception instead of being parsed with the wrong separator.
TEST_F(BaseContextConfigTest, ConfigureStrRefusesAStringThatStartsWithALetterOrDigit) {
    TBaseContext context;
    for (const char* params : {"databaseName=x:/y.fdb", "1;x"}) {
        try {
            context.ConfigureStr(params);
            FAIL() << params;
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(),
                      "TBaseContext.ConfigureStr. Primeiro caracter do paramsList deve ser o split "
                      "para a string de parametros");
        }
    }
}

// An empty loggeral entry, like any empty entry, leaves the value that was already set.
TEST_F(BaseContextConfigTest, LoggeralEntryReplacesTheIniSwitch) {
    TBaseContext context;
    context.ConfigureStr(";loggeral=D");
    EXPECT_EQ(context.loggeral(), "D");
    context.ConfigureStr(";loggeral=");
    EXPECT_EQ(context.loggeral(), "D");
}

// Names are trimmed and matched regardless of case, and CharSet is stored as lc_ctype. Setting
// connectionString parses the new string and replaces only the entries it names, so the user and
// charset set earlier stay in the rebuilt string.
TEST_F(BaseContextConfigTest, SetParamsDBMapsItsNames) {
    TBaseContext context;
    context.SetParamsDB(" CharSet ", "UTF8");
    context.SetParamsDB("UserName", "maria");
    context.SetParamsDB("DatabaseName", "h:/k.fdb");
    context.SetParamsDB("sql_role_name", "admin");
    EXPECT_EQ(context.GetParamsDB("lc_ctype"), "UTF8");
    EXPECT_EQ(context.GetParamsDB("user_name"), "maria");
    EXPECT_EQ(context.GetParamsDB("sql_role_name"), "admin");
    context.SetParamsDB("connectionString", ";databaseName=z:/w.fdb;passWord=p");
    EXPECT_EQ(context.GetParamsDB("connectionstring"),
              ";databaseName=z:/w.fdb;userName=maria;passWord=p;charSet=UTF8");
}

// Brazilian Portuguese uses a comma as its decimal separator, so setting it as the default proves
// that the literals still use a point. QLocale::setDefault applies to the whole process, so later
// tests in the same run also see this locale. The cases show that -0 and 1e-15 both print as 0,
// and that a long fraction keeps at most 16 significant digits.
TEST(SqlLiteralTest, FloatFbUsesAPointWhateverTheLocale) {
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const std::pair<double, const char*> cases[] = {
        {0, "0"},         {12.50, "12.5"},
        {1.5, "1.5"},     {100, "100"},
        {-0.25, "-0.25"}, {1234567.891, "1234567.891"},
        {0.1, "0.1"},     {-0.0, "0"},
        {1e-15, "0"},     {33.333333333333336, "33.33333333333334"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(TBaseContext::float_fb(value), text) << value;
        EXPECT_EQ(TBaseContext::FloatToStr_fb(value), text) << value;
    }
}

// Text that is empty or only blanks becomes null, inner quotes are doubled, and passing false
// drops the outer quotes. A zero date is null unless the third argument is false, in which case it
// prints as 1899-12-30, the date whose value is zero.
TEST(SqlLiteralTest, TextAndDateLiterals) {
    const TDateTime zero;
    const TDateTime moment = TDateTime::fromDateTime(QDate(2024, 3, 5), QTime(7, 8, 9));
    const std::pair<QString, QString> cases[] = {
        {TBaseContext::StrNullDef("   "), "null"},
        {TBaseContext::StrNullDef(""), "null"},
        {TBaseContext::StrNullDef("d'Ávila"), "'d''Ávila'"},
        {TBaseContext::StrNullDef("d'Ávila", false), "d'Ávila"},
        {TBaseContext::date_fb(zero), "null"},
        {TBaseContext::date_fb(zero, true, false), "'1899-12-30'"},
        {TBaseContext::date_fb(moment), "'2024-03-05'"},
        {TBaseContext::date_fb(moment, false), "2024-03-05"},
        {TBaseContext::datet_fb(zero), "null"},
        {TBaseContext::datet_fb(moment), "'2024-03-05 07:08:09'"},
        {TBaseContext::DateToStr_fb(moment, false), "2024-03-05"},
        {TBaseContext::DateToTimeStr_fb(moment, true), "'2024-03-05 07:08:09'"},
    };
    for (const auto& [actual, expected] : cases)
        EXPECT_EQ(actual, expected);
}

class BaseContextTest : public DatabaseTest {};

// SqlExec replaces %d and %s from the list and returns the context's own statement. The insert
// starts the shared transaction, which stays active until the commit.
TEST_F(BaseContextTest, RunsStatementsOnTheSharedTransaction) {
    TBaseContext& db = context();
    db.SqlExec("create table t (id integer, name varchar(20))");
    db.Transacao()->commit();
    FbSql* statement =
        db.SqlExec("insert into t values (%d, %s)", {7, TBaseContext::StrNullDef("sete")});
    EXPECT_EQ(statement, db.iSQL());
    EXPECT_TRUE(db.Transacao()->active());
    db.Transacao()->commit();

    FbQuery* query = db.SqlOpen("select id, name from t where id = %d", {7});
    EXPECT_EQ(query, db.QrAux());
    ASSERT_FALSE(query->eof());
    EXPECT_EQ(query->asString(1), "sete");

    // Noon is half a day, so the timestamp at 12:00 reads as the date's value + 0.5, its date part
    // drops the 0.5, and its time is 0.5. A text that is not a number reads as the integer 0.
    const ScalarValue count = db.SqlScalar("select count(*) from t");
    EXPECT_EQ(count.AsInteger, 1);
    EXPECT_EQ(count.AsFloat, 1.0);
    const ScalarValue when =
        db.SqlScalar("select timestamp '2024-01-02 12:00:00' from rdb$database");
    EXPECT_DOUBLE_EQ(when.AsDateTime.value(), TDateTime::fromDate(QDate(2024, 1, 2)).value() + 0.5);
    EXPECT_DOUBLE_EQ(when.AsDate.value(), TDateTime::fromDate(QDate(2024, 1, 2)).value());
    EXPECT_DOUBLE_EQ(when.AsTime.value(), 0.5);
    EXPECT_EQ(db.SqlScalar("select name from t").AsString, "sete");
    EXPECT_EQ(db.SqlScalar("select name from t").AsInteger, 0);
}

TEST_F(BaseContextTest, QueryFormOfSqlExecRunsWithoutAResult) {
    TBaseContext& db = context();
    db.SqlExec("create table t (id integer)");
    db.Transacao()->commit();
    // Given QrAux, SqlExec runs the insert through that query. The rollback then removes the row,
    // which shows the query ran on the shared transaction.
    FbQuery* query = db.SqlExec("insert into t values (%d)", {1}, db.QrAux());
    EXPECT_EQ(query, db.QrAux());
    EXPECT_EQ(query->rowsAffected(), 1);
    db.Transacao()->rollback();
    EXPECT_EQ(db.SqlScalar("select count(*) from t").AsInteger, 0);
}

// The server's error reaches the caller as an FbError, and its message names the missing table in
// upper case. A %d given a text is refused with an Exception.
TEST_F(BaseContextTest, DatabaseErrorsReachTheCallerWithTheirMessage) {
    TBaseContext& db = context();
    try {
        db.SqlExec("insert into nowhere values (1)");
        FAIL();
    } catch (const FbError& e) {
        EXPECT_TRUE(e.message().contains("NOWHERE")) << e.message().toStdString();
    }
    EXPECT_THROW(db.SqlOpen("select %d from rdb$database", {"texto"}), Exception);
}

// A missing database file and a port where nothing answers both return false with a message. The
// form without the out-parameter also returns false, and desconectar still returns true. The same
// context then connects to the real database, showing that a failure leaves it usable.
TEST_F(BaseContextTest, ConectarReportsFailureWithoutRaising) {
    TBaseContext db;
    struct Case {
        QString database;
        const char* expected;
    };
    const Case cases[] = {
        {"127.0.0.1:" + programFolder() + "missing.fdb", "missing.fdb"},
        {"127.0.0.1/1:" + programFolder() + "any.fdb", "não responde"},
    };
    for (const Case& c : cases) {
        db.ConfigureStr(";databaseName=" + c.database);
        QString error;
        EXPECT_FALSE(db.conectar(error));
        EXPECT_TRUE(error.contains(c.expected, Qt::CaseInsensitive)) << error.toStdString();
        EXPECT_FALSE(db.conectar());
        EXPECT_TRUE(db.desconectar());
    }
    db.ConfigureStr(";databaseName=127.0.0.1:" + databasePath());
    EXPECT_TRUE(db.conectar());
    EXPECT_TRUE(db.connected());
    EXPECT_TRUE(db.desconectar());
    EXPECT_FALSE(db.connected());
}

// SqlScalar connects on demand. Configuring with an empty string disconnects, and NewClientOOP
// then connects again to load its rows.
TEST_F(BaseContextTest, OpeningAQueryConnectsADisconnectedContext) {
    TBaseContext& db = context();
    EXPECT_FALSE(db.connected());
    EXPECT_EQ(db.SqlScalar("select 5 from rdb$database").AsInteger, 5);
    EXPECT_TRUE(db.connected());
    db.ConfigureStr("");
    EXPECT_FALSE(db.connected());
    auto data = db.NewClientOOP("select 6 as six from rdb$database");
    EXPECT_EQ(data->fint("six"), 6);
}

// A dataset built on the shared transaction stays closed until Open and sees the uncommitted
// insert. A dataset built from SQL gets a transaction of its own and sees only committed rows, so
// it needs Refresh after the commit. Blank SQL leaves the dataset closed.
TEST_F(BaseContextTest, GridDatasetsUsePrivateOrSharedTransactions) {
    TBaseContext& db = context();
    db.SqlExec("create table t (id integer)");
    db.Transacao()->commit();
    db.SqlExec("insert into t values (1)");
    // the pending insert is seen on the shared transaction only
    auto shared = db.NewClientOOP(db.Transacao());
    EXPECT_EQ(shared->Transaction(), db.Transacao());
    EXPECT_FALSE(shared->Active());
    EXPECT_EQ(shared->Open("select * from t")->Count(), 1);
    EXPECT_EQ(db.ClientOOP("select * from t where id = %d", {1})->Count(), 1);
    auto own = db.NewClientOOP("select * from t");
    EXPECT_NE(own->Transaction(), db.Transacao());
    EXPECT_EQ(own->Count(), 0);
    EXPECT_FALSE(own->Transaction()->active()); // the read ends once the rows are loaded
    db.Transacao()->commit();
    EXPECT_EQ(own->Refresh()->Count(), 1);
    auto closed = db.NewClientOOP("  ");
    EXPECT_FALSE(closed->Active());
}

// The insert is prepared once and executed twice, so each setter's flags can be seen in the rows
// read back. An integer 0 with the flag true is stored as null. A double 0 is null only when the
// last flag is true. A timestamp of 0 with both flags is null, and 0.25 of a day is 06:00. The
// text is cut to 4 characters and upper-cased, and an empty one is null. The boolean is stored as
// the first character of its yes or no text.
TEST_F(BaseContextTest, ParameterSettersFollowTheirNullRules) {
    TBaseContext& db = context();
    db.SqlExec(
        "create table t (i integer, d double precision, ts timestamp, s varchar(10), b char(1))");
    db.Transacao()->commit();
    FbQuery* query = db.QrAux();
    query->setSql("insert into t values (:i, :d, :ts, :s, :b)");
    query->prepare();
    db.SetParamVal("i", 0, true);
    db.SetParamVal("d", 0.0, false, true);
    db.SetParamVal("ts", TDateTime::fromDate(QDate(2024, 5, 6)).value() + 0.25, true, true);
    db.SetParamVal("s", QStringLiteral("abcdefghijkl"), 4, true, true);
    db.SetParamVal("b", true, QStringLiteral("Sim"), QStringLiteral("Não"), 1);
    query->execute();
    db.SetParamVal("i", 3, true);
    db.SetParamVal("d", 0.0, false, false);
    db.SetParamVal("ts", 0.0, true, true);
    db.SetParamVal("s", QString(), 4, true, false);
    db.SetParamVal("b", false, QStringLiteral("S"), QStringLiteral("N"), 1);
    query->execute();
    db.Transacao()->commit();
    auto rows = db.NewClientOOP("select i, d, ts, s, b from t order by i nulls first");
    EXPECT_TRUE(rows->fnull("i"));
    EXPECT_TRUE(rows->fnull("d"));
    EXPECT_EQ(rows->fstr("ts"), "06/05/2024 06:00:00");
    EXPECT_EQ(rows->fstr("s"), "ABCD");
    EXPECT_EQ(rows->fstr("b"), "S");
    rows->Next();
    EXPECT_EQ(rows->fint("i"), 3);
    EXPECT_FALSE(rows->fnull("d"));
    EXPECT_TRUE(rows->fnull("ts"));
    EXPECT_TRUE(rows->fnull("s"));
    EXPECT_EQ(rows->fstr("b"), "N");
}

// GetInstance returns the same object until ReleaseInstance, after which HasInstance is false and
// the next call creates a new context.
TEST_F(BaseContextTest, ReleasingTheSingletonGivesANewContextNextTime) {
    TBaseContext* first = TSingleton<TBaseContext>::GetInstance();
    EXPECT_EQ(first, TSingleton<TBaseContext>::GetInstance());
    TSingleton<TBaseContext>::ReleaseInstance();
    EXPECT_FALSE(TSingleton<TBaseContext>::HasInstance());
    EXPECT_TRUE(TSingleton<TBaseContext>::GetInstance() != nullptr);
}

// Server mode: scripts/test starts a Firebird server on 127.0.0.1 and names it here.
TEST_F(BaseContextTest, WorksThroughANetworkServer) {
    // The test is skipped unless the variable is set, so a run without a server still passes.
    const QString server = qEnvironmentVariable("KESTRAM_TEST_SERVER");
    if (server.isEmpty())
        GTEST_SKIP() << "KESTRAM_TEST_SERVER is not set: no Firebird server for this run";
    const QString path = freshDatabase("server.fdb");
    TBaseContext db;
    db.ConfigureStr(";databaseName=" + server + ":" + path +
                    ";passWord=" + qEnvironmentVariable("KESTRAM_TEST_SERVER_PASSWORD"));
    QString error;
    ASSERT_TRUE(db.conectar(error)) << error.toStdString();
    db.SqlExec("create table t (name varchar(20))");
    db.Transacao()->commit();
    db.SqlExec("insert into t values ('ação')");
    db.Transacao()->commit();
    EXPECT_EQ(db.SqlScalar("select name from t").AsString, "ação");
    // A non-empty mon$remote_protocol shows that the attachment came over the network.
    EXPECT_EQ(db.SqlScalar("select mon$remote_protocol from mon$attachments where "
                           "mon$attachment_id = current_connection")
                  .AsString.trimmed()
                  .isEmpty(),
              false);
    EXPECT_TRUE(db.desconectar());

    // a refused login is a failed connection, not an error
    db.ConfigureStr(";passWord=wrong-password");
    EXPECT_FALSE(db.conectar(error));
    EXPECT_TRUE(error.contains("recusou o usuário ou a senha")) << error.toStdString();
}

} // namespace
