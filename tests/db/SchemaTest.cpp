/*
 * Checks the database schema against a live test database: the db/checks scripts run as one
 * parameterized test each, then the column lists of server procedures and views, the key returned
 * by SqlInsertID, constraint rejections that undo the whole transaction, and the refusal to open a
 * database whose schema version is missing or newer than the program's. Each test works on the
 * database DatabaseTest provides through context(). The last test damages fresh copies through a
 * raw connection before handing them to a new context.
 */
#include "TestSupport.h"

#include "base/Exception.h"
#include "data/database/DatabaseSchema.h"
#include "data/firebird/FbError.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

// The scripts of db/checks run through the program's context: each select lists the cases
// that do not hold, so every row a select returns is a failure.
class SchemaCheckTest : public DatabaseTest, public ::testing::WithParamInterface<QString> {};

TEST_P(SchemaCheckTest, HoldsEveryCase) {
    // Every row a check script returns is a case that does not hold, so the test passes only on an
    // empty list and prints the rows otherwise.
    const QStringList failures = SchemaCheckFailures(context(), GetParam());
    EXPECT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();
}

// Names each instance after its script file: the text before the first dot with a leading
// digits-and-underscore prefix removed, so a script named 03_balances.sql becomes balances.
INSTANTIATE_TEST_SUITE_P(Checks, SchemaCheckTest, ::testing::ValuesIn(SchemaCheckScripts()),
                         [](const auto& info) {
                             return QString(info.param)
                                 .section('.', 0, 0)
                                 .remove(QRegularExpression("^\\d+_"))
                                 .toStdString();
                         });

class SchemaTest : public DatabaseTest {
protected:
    // Collects the result columns lowercased, in the order the select returns them, and closes the
    // query before returning.
    QStringList columnsOf(const QString& sql) {
        QStringList names;
        FbQuery* query = context().SqlOpen(sql);
        for (int i = 0; i < query->fieldCount(); ++i)
            names << query->column(i).name.toLower();
        query->close();
        return names;
    }
};

TEST_F(SchemaTest, ServerObjectsHaveTheirNamesAndColumns) {
    // Each expected value is the comma-joined column list, so the test catches wrong names, wrong
    // order and extra or missing columns.
    const std::pair<const char*, const char*> objects[] = {
        {"select * from kind_to_str(0)", "name"},
        {"select * from padding(3, 2)", "padleft"},
        {"select * from date_period(current_timestamp)", "nextmonth"},
        {"select * from accountclub_inventory(current_timestamp)", "accountclubid,inventoryid"},
        {"select * from ACCOUNTCLUB_PASS_COUNT('x')", "passagercount"},
        {"select accountclub_pass_count_at('x', current_date) passengers from rdb$database",
         "passengers"},
        {"select * from aclub_signature_point_dates", "id,signaturepointid,createdat,inventoryid"},
        {"select * from invoice_card_vw", "id,accountcardid,accountid,accountname,name,year_,month_"
                                          ",closeday,dueday,status,amount,quantity"},
    };
    for (const auto& [sql, columns] : objects)
        EXPECT_EQ(columnsOf(sql).join(','), columns) << sql;
    // The three cash flow views must share one column list, in the same order.
    for (const char* view : {"cash_flow_daily", "cash_flow_tendays", "cash_flow_monthly"})
        EXPECT_EQ(columnsOf(QStringLiteral("select * from %1").arg(view)).join(','),
                  "daybalance,incoming,outcoming,balance,forecast_in,forecast_out,recurrence_in,"
                  "recurrence_out,forecast_balance")
            << view;
}

TEST_F(SchemaTest, SqlInsertIdReturnsTheGeneratedKey) {
    TBaseContext& db = context();
    // The 0 written into seq is not what comes back: the test expects a positive key from the seq
    // column, and the next insert one higher.
    const int first =
        db.SqlInsertID("insert into account (id, seq, name) values ('a1', 0, 'Ana')", "seq");
    // In this overload the %s placeholders are filled from the argument list before the statement
    // runs.
    const int second = db.SqlInsertID("insert into account (id, seq, name) values ('%s', 0, '%s')",
                                      {"a2", "Bia"}, "seq");
    EXPECT_GT(first, 0);
    EXPECT_EQ(second, first + 1);
    // a format that does not fit its arguments gives 0 and runs nothing
    EXPECT_EQ(db.SqlInsertID("insert into account (id, seq, name) values ('%s', %d, 'x')",
                             {"a3", "x"}, "seq"),
              0);
    db.Transacao()->commit();
    EXPECT_EQ(db.SqlScalar("select count(*) from account").AsInteger, 2);
}

TEST_F(SchemaTest, RefusesRowsThatBreakTheRulesAndKeepsNothing) {
    TBaseContext& db = context();
    struct Case {
        const char* sql;
        const char* message;
    };
    const Case cases[] = {
        {"insert into inventory (id, accountclubid, createdat, quantity, cost, isactive, "
         "pointtype) "
         "values ('i1', 'no-membership', current_timestamp, 10, 1, 1, 0)",
         "FOREIGN KEY"},
        {"insert into financial_forecast (id, seq, direction, planid, amount, dueat, status) "
         "values ('f1', 0, 1, null, 10, current_timestamp, 0)",
         "PLANID"},
        {"insert into account_club (id, accountid, clubid) values ('m1', 'nobody', 'noclub')",
         "FOREIGN KEY"},
    };
    for (const Case& c : cases) {
        // A valid account row goes in first, so the count of 0 after the rollback shows that the
        // good row was undone along with the refused one.
        db.SqlExec("insert into account (id, seq, name) values ('a1', 0, 'Ana')");
        try {
            db.SqlExec(c.sql);
            ADD_FAILURE() << c.sql;
        } catch (const FbError& e) {
            // The engine's text is searched for a word identifying the rule broken: the constraint
            // kind or the column name.
            EXPECT_TRUE(e.engineText().contains(c.message)) << e.engineText().toStdString();
        }
        db.Transacao()->rollback();
        EXPECT_EQ(db.SqlScalar("select count(*) from account").AsInteger, 0);
    }
}

TEST_F(SchemaTest, OpeningRefusesAnUnknownOrNewerSchema) {
    struct Case {
        const char* change;
        const char* message;
    };
    const Case cases[] = {
        {"delete from schema_version", "não tem a versão do esquema"},
        {"drop table schema_version", "não tem a versão do esquema"},
        {"update schema_version set version = version + 1", "mais nova que a deste programa"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets its own numbered fresh file (v1.fdb, v2.fdb, v3.fdb), so damage from one
        // case does not affect another.
        const QString path = freshDatabase(QStringLiteral("v%1.fdb").arg(++n));
        {
            // A raw connection alters the file directly, going around the context; the inner scope
            // ends it before the context opens the file.
            FbConnection raw;
            raw.databaseName = path;
            raw.params = {"user_name=sysdba", "password=x"};
            FbTransaction transaction(&raw, {"read_committed"});
            FbQuery query(&raw, &transaction);
            query.setSql(c.change);
            query.execute();
            transaction.commit();
        }
        TBaseContext db;
        db.ConfigureStr(";databaseName=127.0.0.1:" + path);
        QString error;
        EXPECT_FALSE(db.conectar(error)) << c.change;
        EXPECT_TRUE(error.contains(c.message)) << error.toStdString();
        EXPECT_FALSE(db.connected());
        // A query after the refused open throws rather than connecting, and the context stays
        // disconnected.
        EXPECT_THROW(db.SqlOpen("select 1 from rdb$database"), Exception);
        EXPECT_FALSE(db.connected());
    }
}

} // namespace
