/*
 * Exercises the Firebird client layer against the fixture's database: mapping column types to Qt
 * values and text, named parameters, procedures, errors, rollback and commit, lock conflicts,
 * creating and dropping databases, local addresses and disconnection. Each test binds one or more
 * FbTransaction objects to an FbConnection, then FbQuery objects to both. A query gets its
 * statement from setSql and runs it with open for row sets or execute for other statements. Rows
 * are then read with eof and next. Tables and procedures created here are committed before the
 * same transaction uses them.
 */
#include "TestSupport.h"

#include "data/firebird/FbConnection.h"
#include "data/firebird/FbError.h"
#include "data/firebird/FbQuery.h"
#include "data/firebird/FbTransaction.h"

#include <QFile>

namespace {

// Gives every test one configured connection. It is not connected here: one test connects
// explicitly, and the others attach on first use through their transaction or query.
class FirebirdTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        connection.databaseName = databasePath();
        // Each entry is one name=value line of the attach parameters.
        connection.params = {"user_name=sysdba", "password=x"};
    }
    FbConnection connection;
};

// One column case: the SQL expression, the column type it must report, the QVariant that value
// must return and the text asString must return. An invalid QVariant means the value is expected
// to be null.
struct TypedCase {
    const char* expression;
    FbType type;
    QVariant expected;
    const char* text;
};

TEST_F(FirebirdTest, FetchesEveryColumnTypeWithItsValueAndText) {
    // The numeric cases show that the stored integer width decides the value type. numeric(9,2) is
    // stored as Integer and comes back as Money holding 12345 cents, shown as 123.45.
    // numeric(18,4) is stored as BigInt and comes back as a double. The bigint case is 2^53+1,
    // which a double cannot hold, so it proves the value stays an integer. char(5) pads to five
    // characters, not bytes: 'ação' gets one space. Time text drops the milliseconds of 10.5
    // seconds.
    const TypedCase cases[] = {
        {"cast(-7 as smallint)", FbType::SmallInt, qint64(-7), "-7"},
        {"cast(2147483647 as integer)", FbType::Integer, qint64(2147483647), "2147483647"},
        {"cast(9007199254740993 as bigint)", FbType::BigInt, qint64(9007199254740993LL),
         "9007199254740993"},
        {"cast(123.45 as numeric(9,2))", FbType::Integer,
         QVariant::fromValue(Money::fromCents(12345)), "123.45"},
        {"cast(-123.4567 as numeric(18,4))", FbType::BigInt, -123.4567, "-123.4567"},
        {"cast(1.5 as float)", FbType::Float, 1.5, "1.5"},
        {"cast(2.25 as double precision)", FbType::Double, 2.25, "2.25"},
        {"cast('ab' as char(5))", FbType::Char, QStringLiteral("ab   "), "ab   "},
        {"cast('ação' as char(5))", FbType::Char, QStringLiteral("ação "), "ação "},
        {"cast('olá' as varchar(10))", FbType::VarChar, QStringLiteral("olá"), "olá"},
        {"cast('texto longo' as blob sub_type text)", FbType::Text, QStringLiteral("texto longo"),
         "texto longo"},
        {"date '2024-02-29'", FbType::Date, QDate(2024, 2, 29), "2024-02-29"},
        {"time '13:45:10.5'", FbType::Time, QTime(13, 45, 10, 500), "13:45:10"},
        {"timestamp '1899-12-29 06:00:00'", FbType::Timestamp,
         QDateTime(QDate(1899, 12, 29), QTime(6, 0)), "1899-12-29 06:00:00"},
        {"timestamp '2024-02-29 13:45:10'", FbType::Timestamp,
         QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10)), "2024-02-29 13:45:10"},
        {"true", FbType::Boolean, true, "True"},
        {"cast(null as integer)", FbType::Integer, QVariant(), ""},
    };
    // One query object is reused for every case; each setSql replaces the previous statement.
    FbTransaction transaction(&connection, {"read_committed", "rec_version", "nowait"});
    FbQuery query(&connection, &transaction);
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.expression);
        query.setSql(QStringLiteral("select %1 as v from rdb$database")
                         .arg(QString::fromUtf8(c.expression)));
        query.open();
        ASSERT_FALSE(query.eof());
        EXPECT_EQ(query.column(0).type, c.type);
        // An unquoted alias is reported in upper case.
        EXPECT_EQ(query.column(0).name, "V");
        EXPECT_EQ(query.value(0), c.expected);
        EXPECT_EQ(query.asString(0), QString::fromUtf8(c.text));
        EXPECT_EQ(query.isNull(0), !c.expected.isValid());
        // Each select yields one row, so a single next must reach eof.
        query.next();
        EXPECT_TRUE(query.eof());
    }
}

// asDateTime counts days from 1899-12-30. 1900-01-01 18:00 is 2 days plus 18/24, giving 2.75.
// 1899-12-29 06:00 is day -1 with 6/24 of a day, encoded as -1.25: the time fraction keeps the
// sign of the day rather than giving -0.75.
TEST_F(FirebirdTest, DateTimesAreDayCountsFromTheEpoch) {
    FbTransaction transaction(&connection, {"read_committed"});
    FbQuery query(&connection, &transaction);
    query.setSql("select date '1899-12-30', timestamp '1900-01-01 18:00:00', timestamp '1899-12-29 "
                 "06:00:00' "
                 "from rdb$database");
    query.open();
    EXPECT_DOUBLE_EQ(query.asDateTime(0).value(), 0.0);
    EXPECT_DOUBLE_EQ(query.asDateTime(1).value(), 2.75);
    EXPECT_DOUBLE_EQ(query.asDateTime(2).value(), -1.25);
}

TEST_F(FirebirdTest, NamedParametersRoundTripEveryType) {
    FbTransaction transaction(&connection, {"read_committed", "rec_version", "nowait"});
    FbQuery query(&connection, &transaction);
    query.setSql("create table t (i integer, n numeric(15,2), d double precision, s varchar(20), "
                 "m blob sub_type text, dt date, ts timestamp, b boolean)");
    query.execute();
    // The table is committed before the insert so the insert can use it.
    transaction.commit();
    query.setSql("insert into t values (:i, :n, :d, :s, :m, :dt, :ts, :b)");
    // Names come in order of appearance, without the colon.
    EXPECT_EQ(query.paramNames(), QStringList({"i", "n", "d", "s", "m", "dt", "ts", "b"}));
    query.setParam("i", 42);
    query.setParam("n", 10.25);
    // An invalid QVariant binds a null, which the isNull check below reads back.
    query.setParam("d", QVariant());
    query.setParam("s", QStringLiteral("João d'Ávila"));
    // The colon and the double dash sit inside a string value, so the text must come back
    // unchanged.
    query.setParam("m", QStringLiteral("nota ':x' -- não é parâmetro"));
    query.setParam("dt", QDate(2025, 1, 31));
    query.setParam("ts", QDateTime(QDate(2025, 1, 31), QTime(8, 30, 5)));
    query.setParam("b", true);
    query.execute();
    EXPECT_EQ(query.rowsAffected(), 1);
    // The quoted ':s' is literal text, so only the unquoted :s is a parameter.
    query.setSql("select i, n, d, s, m, dt, ts, b from t where s = :s and ':s' = ':s'");
    EXPECT_EQ(query.paramNames(), QStringList({"s"}));
    // Parameter names match regardless of case: "S" binds :s.
    query.setParam("S", QStringLiteral("João d'Ávila"));
    query.open();
    ASSERT_FALSE(query.eof());
    EXPECT_EQ(query.value(0), QVariant(qint64(42)));
    EXPECT_DOUBLE_EQ(query.asDouble(1), 10.25);
    EXPECT_TRUE(query.isNull(2));
    EXPECT_EQ(query.asString(3), QStringLiteral("João d'Ávila"));
    EXPECT_EQ(query.asString(4), QStringLiteral("nota ':x' -- não é parâmetro"));
    EXPECT_EQ(query.value(5), QVariant(QDate(2025, 1, 31)));
    EXPECT_EQ(query.value(6), QVariant(QDateTime(QDate(2025, 1, 31), QTime(8, 30, 5))));
    EXPECT_TRUE(query.asBool(7));
    // A name the statement does not contain throws instead of being ignored.
    EXPECT_THROW(query.setParam("nope", 1), Exception);
}

TEST_F(FirebirdTest, SelectableProceduresReturnTheirRows) {
    FbTransaction transaction(&connection, {"read_committed", "rec_version", "nowait"});
    FbQuery query(&connection, &transaction);
    // The procedure suspends once per loop pass, so counter(n) yields n rows labelled n1 to nn.
    query.setSql(
        "create procedure counter (n integer) returns (i integer, label varchar(10)) as\n"
        "begin\n  i = 1;\n  while (i <= :n) do begin\n    label = 'n' || :i;\n    suspend;\n"
        "    i = i + 1;\n  end\nend");
    query.execute();
    transaction.commit();
    query.setSql("select i, label from counter(3)");
    QStringList labels;
    for (query.open(); !query.eof(); query.next())
        labels << query.asString(query.checkedFieldIndex("LABEL"));
    EXPECT_EQ(labels, QStringList({"n1", "n2", "n3"}));
    // An executable procedure call returns its single output row through execute, so the query is
    // not at eof and i reads 1.
    query.setSql("execute procedure counter(1)");
    query.execute();
    EXPECT_FALSE(query.eof());
    EXPECT_EQ(query.asInt64(0), 1);
}

TEST_F(FirebirdTest, ErrorsCarryTheWholeFirebirdMessage) {
    FbTransaction transaction(&connection, {"read_committed"});
    FbQuery query(&connection, &transaction);
    query.setSql("select * from no_such_table");
    try {
        query.open();
        FAIL() << "expected an error";
    } catch (const FbError& error) {
        // The message holds both the engine's text and the name of the missing object.
        EXPECT_TRUE(error.message().contains("Table unknown")) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains("NO_SUCH_TABLE")) << error.message().toStdString();
        EXPECT_NE(error.gdsCode(), 0);
    }
    // the query is usable again after a failed prepare
    query.setSql("select 1 from rdb$database");
    query.open();
    EXPECT_EQ(query.asInt64(0), 1);
}

// The insert of 1 is rolled back and the insert of 2 is committed, so list(i) aggregates only "2".
TEST_F(FirebirdTest, RollbackDiscardsAndCommitKeeps) {
    FbTransaction transaction(&connection, {"read_committed", "rec_version", "nowait"});
    FbQuery query(&connection, &transaction);
    query.setSql("create table t (i integer)");
    query.execute();
    transaction.commit();
    query.setSql("insert into t values (1)");
    query.execute();
    transaction.rollback();
    query.setSql("insert into t values (2)");
    query.execute();
    transaction.commit();
    query.setSql("select list(i) from t");
    query.open();
    EXPECT_EQ(query.asString(0), "2");
}

// Two separate connections to the same file. The row is committed first so both can see it. The
// first update is left uncommitted, so the second update conflicts. With nowait that conflict is
// raised at once instead of waiting.
TEST_F(FirebirdTest, NowaitReportsALockConflictAtOnce) {
    FbConnection other;
    other.databaseName = databasePath();
    other.params = connection.params;
    FbTransaction first(&connection, {"read_committed", "rec_version", "nowait"});
    FbTransaction second(&other, {"read_committed", "rec_version", "nowait"});
    FbQuery a(&connection, &first), b(&other, &second);
    a.setSql("create table t (i integer)");
    a.execute();
    first.commit();
    a.setSql("insert into t values (1)");
    a.execute();
    first.commit();
    a.setSql("update t set i = 2");
    a.execute();
    b.setSql("update t set i = 3");
    try {
        b.execute();
        FAIL() << "expected a lock conflict";
    } catch (const FbError& error) {
        // engineText holds the engine's own message, which is checked here rather than the
        // composed message.
        EXPECT_TRUE(error.engineText().contains("update conflicts with concurrent update"))
            << error.engineText().toStdString();
    }
}

// createDatabase both creates the file and leaves the connection attached. The new database's
// character set is checked as UTF8, trimmed because the system column is fixed-width.
TEST_F(FirebirdTest, CreatesAndDropsDatabasesButNeverOverwrites) {
    FbConnection created;
    created.databaseName = programFolder() + "new.fdb";
    created.params = {"user_name=sysdba", "password=x"};
    created.createDatabase();
    EXPECT_TRUE(created.connected());
    FbTransaction transaction(&created, {"read_committed"});
    FbQuery query(&created, &transaction);
    query.setSql("select rdb$character_set_name from rdb$database");
    query.open();
    EXPECT_EQ(query.asString(0).trimmed(), "UTF8");
    // The query and transaction are ended before disconnecting, so nothing holds the new database
    // open.
    query.close();
    transaction.commit();
    created.disconnect();

    FbConnection again;
    again.databaseName = created.databaseName;
    again.params = created.params;
    // A second createDatabase on an existing file must fail, and dropDatabase on that same
    // unattached connection must then remove the file.
    EXPECT_THROW(again.createDatabase(), FbError);
    again.dropDatabase();
    EXPECT_FALSE(QFile::exists(created.databaseName));
}

TEST_F(FirebirdTest, LocalAddressMeansTheEmbeddedEngine) {
    const std::pair<const char*, const char*> cases[] = {
        {"127.0.0.1:/data/x.fdb", "/data/x.fdb"},
        {" 127.0.0.1:/data/x.fdb ", "/data/x.fdb"},
        {"/data/x.fdb", "/data/x.fdb"},
        {"localhost:/data/x.fdb", "localhost:/data/x.fdb"},
        {"192.168.0.10:/data/x.fdb", "192.168.0.10:/data/x.fdb"},
        {"127.0.0.1/3051:/data/x.fdb", "127.0.0.1/3051:/data/x.fdb"},
    };
    for (const auto& [name, attached] : cases)
        EXPECT_EQ(FbConnection::attachName(name), attached) << name;
}

// The embedded engine sorts in the program's memory up to a bound of the program's own
// configuration, which takes the system's and lowers the engine's default of 64 MB: a sort of
// some 40 MB goes to temporary files beyond it and comes back whole and in order.
TEST_F(FirebirdTest, TheEmbeddedEngineSortsInBoundedMemory) {
    // Connecting first makes sure the embedded engine is in use before its environment and
    // configuration are inspected.
    connection.connect();
    const QString root = qEnvironmentVariable("FIREBIRD");
    // The engine root named by FIREBIRD must lie inside the folder named by FIREBIRD_LOCK.
    EXPECT_TRUE(root.startsWith(qEnvironmentVariable("FIREBIRD_LOCK"))) << root.toStdString();
    QFile config(root + "/firebird.conf");
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLocal8Bit(config.readAll()).split('\n');
    EXPECT_TRUE(lines.contains("TempCacheLimit = 8M"));
    // The first line must include a system-wide Firebird 3.0 configuration, and the program's own
    // file lowers TempCacheLimit to 8M.
    EXPECT_TRUE(lines.value(0).startsWith("include /") &&
                lines.value(0).endsWith("/firebird/3.0/firebird.conf"));

    FbTransaction transaction(&connection);
    FbQuery query(&connection, &transaction);
    // 250 x 250 rows of about 650 bytes
    query.setSql("select lpad(a.i * 1000 + b.i, 640, '*') from "
                 "(select row_number() over () i from rdb$types rows 250) a cross join "
                 "(select row_number() over () i from rdb$types rows 250) b "
                 "order by 1 desc");
    int rows = 0;
    QString previous;
    bool inOrder = true;
    for (query.open(); !query.eof(); query.next(), ++rows) {
        const QString value = query.asString(0);
        inOrder = inOrder && (previous.isEmpty() || value < previous);
        previous = value;
    }
    // 250 x 250 = 62500 rows must all come back through the temporary files.
    EXPECT_EQ(rows, 62500);
    EXPECT_TRUE(inOrder);
}

// Disconnecting must end the transaction, close the query and drop its prepared statement. Opening
// the query again reconnects.
TEST_F(FirebirdTest, DisconnectingEndsTransactionsAndQueries) {
    FbTransaction transaction(&connection, {"read_committed"});
    FbQuery query(&connection, &transaction);
    query.setSql("select 1 from rdb$database");
    query.open();
    connection.disconnect();
    EXPECT_FALSE(transaction.active());
    EXPECT_TRUE(query.eof());
    EXPECT_FALSE(query.prepared());
    query.open(); // reconnects through the transaction
    EXPECT_TRUE(connection.connected());
    EXPECT_EQ(query.asInt64(0), 1);
}

} // namespace
