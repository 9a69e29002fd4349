/*
 * Tests the upgrade from the released version 1 schema to the current one. The fixture builds
 * version 1 files from the tests/db/v1 scripts, optionally filled with kReleasedData, and compares
 * databases in two ways: signature, lines read from the system tables that must match those of a
 * freshly created database, and dataOf, every row as text with amounts written as "$" and their
 * cents. The tests cover exact money after the upgrade and the dated backup, the check scripts on
 * an upgraded file, a failing step that leaves version 1 intact, confirmation for a server
 * database, a helper process cut at each named point, resuming between phases, and progress
 * callbacks. Static hooks such as DatabaseUpgrade::Progress are reset by the test that sets them.
 */
#include "MessageRecorder.h"
#include "TestSupport.h"

#include "base/Exception.h"
#include "base/Money.h"
#include "data/database/DatabaseSchema.h"
#include "data/database/DatabaseUpgrade.h"
#include "data/firebird/FbConnection.h"
#include "data/firebird/FbQuery.h"
#include "data/firebird/FbTransaction.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <map>
#include <vector>

namespace {

// Money as users of version 1 kept it, in double precision columns.
const char* const kReleasedData[] = {
    "insert into account (id, seq, name, cpf) values ('a1', 1, 'Ana', '1')",
    "insert into account_card (id, accountid, name, closeday, dueday, creditlimit) "
    "values ('k1', 'a1', 'Visa', 25, 5, 1500.1)",
    "insert into club (id, seq, name, clubtype) values ('c1', 1, 'Air', 0)",
    "insert into account_club (id, accountid, clubid) values ('m1', 'a1', 'c1')",
    "insert into plan_type (id, seq, name, kind) values ('exp', 1, 'Compras', 2)",
    "insert into batch (id, accountclubid, quantity, typeoperation) values ('b1', 'm1', 100, 0)",
    "insert into batch_payment (id, batchid, amount, installments, planid) "
    "values ('bp1', 'b1', 1311.1, 10, 'exp')",
    "insert into batch_payment (id, batchid, amount, installments, planid) "
    "values ('bp2', 'b1', 0.29, 1, 'exp')",
    // ties and values a double cannot hold: rounded as their decimals say, half to even
    "insert into batch_payment (id, batchid, amount, installments, planid) "
    "values ('bp3', 'b1', 2.675, 1, 'exp')",
    "insert into batch_payment (id, batchid, amount, installments, planid) "
    "values ('bp4', 'b1', 20.125, 1, 'exp')",
    "insert into client (id, seq, name) values ('cl1', 1, 'Bruno')",
    "insert into sales (id, seq, clientid, totalcost, total) values ('s1', 1, 'cl1', 20.38, 2.68)",
    "insert into sales_miles (id, salesid, quantity, cost, price, totalcost, profit) "
    "values ('sm1', 's1', 10.5, 18.123456, 100.12, 20.38, 79.74)",
    "insert into sales_payment (id, salesid, amount, installments) values ('sp1', 's1', 2.68, 1)",
    "insert into aclub_signature_point (id, accountclubid, pointtype, quantity, cost, historic, "
    "startsat, endsat, daypoint) values ('plan1', 'm1', 1, 2, 49.899, 'Clube', "
    "'2024-01-05 00:00:00', '2024-03-05 00:00:00', 5)",
    "insert into inventory (id, accountclubid, historic, createdat, quantity, cost, totalcost) "
    "values ('i1', 'm1', 'Ajuste', '2024-01-10 10:00:00', 10, 18.01, 180.1)",
    // the rows of the tables whose descriptions grew, with the longest text they held
    "insert into plan_type (id, seq, name, kind) values ('bank', 2, 'Banco', 0)",
    "insert into financial_forecast (id, seq, direction, planid, amount, dueat, installment, "
    "quantityinstallments, historic, eventday, batchpaymentid, accountcardid) values ('f1', 0, "
    "1, 'exp', 131.11, '2024-02-05 00:00:00', 1, 10, lpad('', 500, 'h'), '2024-01-05 00:00:00', "
    "'bp1', 'k1')",
    "insert into financial (id, seq, direction, planid, amount, paidat, historic, closeid) "
    "values ('e1', 0, 0, 'bank', 250.75, '2024-01-10 00:00:00', 'Depósito', '')",
    "insert into financial_recurrence (id, seq, direction, planid, amount, dayrecurrence, "
    "historic, validitystarts, validityends, appliedmonth, accountcardid) values ('r1', 0, 1, "
    "'exp', 39.9, 5, 'Clube 2K dia 5', '2024-01', '2024-12', '    -  ', 'k1')",
};

// One amount expected after the upgrade, located by table, column and row id, given in exact cents
// so no floating comparison is involved.
struct MoneyCell {
    const char* table;
    const char* column;
    const char* id;
    qint64 cents;
};

// Worked values of half-to-even rounding in cents: 2.675 is 267.5 cents and goes to the even 268;
// 20.125 is 2012.5 and goes to 2012; 49.899 is 4989.9 and rounds to 4990; 1500.1 gives 150010.
const MoneyCell kMoneyCells[] = {
    {"account_card", "creditlimit", "k1", 150010},
    {"batch_payment", "amount", "bp1", 131110},
    {"batch_payment", "amount", "bp2", 29},
    {"batch_payment", "amount", "bp3", 268},
    {"batch_payment", "amount", "bp4", 2012},
    {"sales", "totalcost", "s1", 2038},
    {"sales", "total", "s1", 268},
    {"sales_miles", "price", "sm1", 10012},
    {"sales_miles", "totalcost", "sm1", 2038},
    {"sales_miles", "profit", "sm1", 7974},
    {"sales_payment", "amount", "sp1", 268},
    {"aclub_signature_point", "cost", "plan1", 4990},
    {"inventory", "totalcost", "i1", 18010},
};

// What makes two schemas the same: columns with their types and order, the code and
// definition of every object, leaving out the names the engine makes up, and the rights of the
// routines.
const char* const kSchemaSignature[] = {
    "select trim(rf.rdb$relation_name) || '.' || trim(rf.rdb$field_name) || ' #' || "
    "rf.rdb$field_position || ' ' || f.rdb$field_type || '/' || coalesce(f.rdb$field_scale, 0) "
    "|| '/' || coalesce(f.rdb$field_precision, 0) || '/' || f.rdb$field_length || ' ' || "
    "coalesce(rf.rdb$null_flag, 0) || ' ' || coalesce(rf.rdb$default_source, '') "
    "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
    "where coalesce(rf.rdb$system_flag, 0) = 0 order by rf.rdb$relation_name, "
    "rf.rdb$field_position",
    "select trim(rdb$procedure_name) || ' ' || rdb$procedure_source from rdb$procedures "
    "where coalesce(rdb$system_flag, 0) = 0 order by rdb$procedure_name",
    "select trim(rdb$function_name) || ' ' || coalesce(rdb$function_source, '') "
    "from rdb$functions where coalesce(rdb$system_flag, 0) = 0 order by rdb$function_name",
    "select trim(rdb$trigger_name) || ' ' || rdb$trigger_type || ' ' || rdb$trigger_sequence || "
    "' ' || coalesce(rdb$trigger_inactive, 0) || ' ' || rdb$trigger_source from rdb$triggers "
    "where coalesce(rdb$system_flag, 0) = 0 order by rdb$trigger_name",
    "select trim(rdb$relation_name) || ' ' || coalesce(rdb$view_source, '') from rdb$relations "
    "where coalesce(rdb$system_flag, 0) = 0 order by rdb$relation_name",
    "select trim(i.rdb$index_name) || ' ' || trim(i.rdb$relation_name) || ' ' || "
    "coalesce(i.rdb$unique_flag, 0) || ' ' || coalesce(i.rdb$index_type, 0) || ' ' || "
    "trim(s.rdb$field_name) || ' ' || s.rdb$field_position from rdb$indices i join "
    "rdb$index_segments s on s.rdb$index_name = i.rdb$index_name where "
    "coalesce(i.rdb$system_flag, 0) = 0 and i.rdb$index_name not starting 'RDB$' "
    "order by i.rdb$index_name, s.rdb$field_position",
    "select trim(rdb$constraint_name) || ' ' || trim(rdb$relation_name) || ' ' || "
    "trim(rdb$constraint_type) || ' ' || coalesce(trim(rdb$index_name), '') "
    "from rdb$relation_constraints where rdb$constraint_name not starting 'INTEG_' "
    "order by rdb$constraint_name",
    "select trim(rdb$generator_name) from rdb$generators where coalesce(rdb$system_flag, 0) = 0 "
    "order by rdb$generator_name",
    // the rights of triggers (2) and procedures (5)
    "select trim(rdb$user) || ' ' || rdb$user_type || ' ' || trim(rdb$privilege) || ' ' || "
    "trim(rdb$relation_name) from rdb$user_privileges where rdb$user_type in (2, 5) "
    "order by rdb$user, rdb$privilege, rdb$relation_name",
};

class UpgradeTest : public DatabaseTest {
protected:
    // The schema a new database gets, read from a copy: the embedded engine of a test running
    // beside this one may have the shared template open, and it keeps a file to itself.
    QStringList newSchemaSignature() {
        // Computed on first use and kept in the fixture, so a test that compares several files
        // builds the fresh database only once.
        if (m_newSchema.isEmpty())
            m_newSchema = signature(freshDatabase(QStringLiteral("nova.fdb")));
        return m_newSchema;
    }
    QStringList m_newSchema;

    // A database of the released version 1, holding kReleasedData when asked.
    QString releasedDatabase(const QString& name, bool withData = true) {
        // The file goes in the program folder, so backups and work files of the upgrade land
        // beside it where the tests look for them.
        const QString path = programFolder() + name;
        DatabaseSchema::CreateDatabaseFrom(
            path, DatabaseSchema::StatementsOf(QStringLiteral(KESTRAM_SOURCE_DIR "/tests/db/v1")));
        if (!withData)
            return path;
        FbConnection raw;
        raw.databaseName = path;
        raw.params = {"user_name=sysdba", "password=x"};
        FbTransaction transaction(&raw, {"read_committed"});
        FbQuery query(&raw, &transaction);
        // All the released rows go in under one transaction, committed only after the last
        // statement.
        for (const char* statement : kReleasedData) {
            query.setSql(QString::fromUtf8(statement));
            query.execute();
        }
        transaction.commit();
        return path;
    }

    // Reads only the first column of each row, as text, in a read-only transaction; this is why
    // every signature query joins its fields into one column.
    static QStringList rows(FbConnection& connection, const QString& sql) {
        FbTransaction transaction(&connection, {"read_committed", "read"});
        FbQuery query(&connection, &transaction);
        query.setSql(sql);
        query.open();
        QStringList values;
        for (; !query.eof(); query.next())
            values << query.asString(0);
        return values;
    }

    // The lines keep the order of kSchemaSignature and of each query's order by, so comparing two
    // signatures compares the same query's rows line by line.
    static QStringList signature(const QString& path) {
        FbConnection raw;
        raw.databaseName = path;
        raw.params = {"user_name=sysdba", "password=x"};
        raw.connect();
        QStringList lines;
        for (const char* sql : kSchemaSignature)
            lines << rows(raw, QString::fromUtf8(sql));
        return lines;
    }

    // Every row of every table (and view, when asked: a table may become one), by name, each
    // column's value as text: a number as the number it is, an amount ("$" and its cents) as the
    // program reads it.
    static std::map<QString, std::vector<std::map<QString, QString>>>
    dataOf(const QString& path, bool withViews = false) {
        FbConnection raw;
        raw.databaseName = path;
        raw.params = {"user_name=sysdba", "password=x"};
        raw.connect();
        std::map<QString, std::vector<std::map<QString, QString>>> data;
        // schema_version is left out because its version differs between a released and an
        // upgraded file by design; %1 adds the filter that excludes views, or nothing when views
        // are wanted.
        const QStringList tables =
            rows(raw, QString("select trim(rdb$relation_name) from rdb$relations where %1 "
                              "coalesce(rdb$system_flag, 0) = 0 and rdb$relation_name <> "
                              "'SCHEMA_VERSION'")
                          .arg(withViews ? "" : "rdb$view_blr is null and"));
        FbTransaction transaction(&raw, {"read_committed", "read"});
        FbQuery query(&raw, &transaction);
        for (const QString& table : tables) {
            // Ordering by the first column lets rows of the same table from two reads be compared
            // by position.
            query.setSql("select * from " + table + " order by 1");
            for (query.open(); !query.eof(); query.next()) {
                std::map<QString, QString> row;
                for (int i = 0; i < query.fieldCount(); ++i) {
                    // A non-null column of scale 2 is read as Money and written as "$" plus cents,
                    // the same form amountText gives a converted double.
                    if (query.column(i).scale == 2 && !query.isNull(i)) {
                        row[query.column(i).name] = amountText(query.asMoney(i));
                        continue;
                    }
                    bool number = false;
                    // Any other value that parses as a number is printed with 15 significant
                    // digits, so 10 and 10.0 both become "10"; text that does not parse is kept as
                    // it is.
                    const double value = query.asString(i).toDouble(&number);
                    row[query.column(i).name] =
                        number ? QString::number(value, 'g', 15) : query.asString(i);
                }
                data[table].push_back(row);
            }
        }
        return data;
    }

    static QString amountText(Money amount) { return "$" + QString::number(amount.cents()); }

    static int versionOf(const QString& path) {
        FbConnection raw;
        raw.databaseName = path;
        raw.params = {"user_name=sysdba", "password=x"};
        raw.connect();
        // With no row, value(0) is an empty string and the version reads as 0.
        return rows(raw, "select version from schema_version").value(0).toInt();
    }
};

TEST_F(UpgradeTest, AReleasedDatabaseBecomesANewOneWithItsMoneyExact) {
    const QString path = releasedDatabase("released.fdb");
    const QStringList released = signature(path);
    const auto releasedData = dataOf(path);
    // Records what the program shows the user while connecting; a local file must be upgraded
    // without any message.
    MessageRecorder messages;
    {
        TBaseContext db;
        db.ConfigureStr(";databaseName=127.0.0.1:" + path);
        QString error;
        // Connecting runs the upgrade, so the version that follows must already be the current
        // one.
        ASSERT_TRUE(db.conectar(error)) << error.toStdString();
        EXPECT_EQ(db.SqlScalar("select version from schema_version").AsInteger,
                  DatabaseSchema::Version());
        for (const MoneyCell& cell : kMoneyCells) {
            SCOPED_TRACE(QString("%1.%2").arg(cell.table, cell.column).toStdString());
            FbQuery* query = db.SqlOpen(
                QString("select %1 from %2 where id = '%3'").arg(cell.column, cell.table, cell.id));
            // Each money column is now of scale 2 and holds the exact cents listed in kMoneyCells.
            EXPECT_EQ(query->column(0).scale, 2);
            EXPECT_EQ(query->asMoney(0).cents(), cell.cents);
        }
        db.desconectar();
    }
    EXPECT_TRUE(messages.empty()); // a local file needs no confirmation

    // every row comes along with every value it held (a double that became an amount, rounded
    // as the program rounds), also where a table became a view; columns the upgrade added may be
    // new
    const auto upgradedData = dataOf(path, true);
    for (const auto& [table, tableRows] : releasedData) {
        SCOPED_TRACE(table.toStdString());
        // Every released table is still found in the upgraded file, either as a table or as a
        // view.
        ASSERT_EQ(upgradedData.count(table), 1u);
        const auto& upgradedRows = upgradedData.at(table);
        ASSERT_EQ(upgradedRows.size(), tableRows.size());
        for (size_t row = 0; row < tableRows.size(); ++row)
            for (const auto& [column, value] : tableRows[row]) {
                ASSERT_EQ(upgradedRows[row].count(column), 1u) << column.toStdString();
                const QString& now = upgradedRows[row].at(column);
                // A value that was a double and is now an amount is compared against the program's
                // own conversion of the old text, e.g. "2.675" must read as "$268".
                const bool becameAmount = now.startsWith('$') && !value.startsWith('$');
                EXPECT_EQ(now,
                          becameAmount ? amountText(Money::fromDouble(value.toDouble())) : value)
                    << column.toStdString();
            }
    }

    // the schema is the one a new database gets; the file as it was is kept beside it
    EXPECT_EQ(signature(path), newSchemaSignature());
    // The backup name carries the base name, the old version and the current date, in the ISO form
    // checked just below.
    const QString backup = DatabaseUpgrade::BackupName(path, 1, QDate::currentDate());
    EXPECT_EQ(QFileInfo(backup).fileName(),
              "released-v1-" + QDate::currentDate().toString(Qt::ISODate) + ".fdb");
    ASSERT_TRUE(QFile::exists(backup));
    // The backup is untouched: version 1, with the released schema.
    EXPECT_EQ(versionOf(backup), 1);
    EXPECT_EQ(signature(backup), released);
}

TEST_F(UpgradeTest, AnUpgradedDatabasePassesTheChecksOfANewOne) {
    const QString upgraded = releasedDatabase("empty.fdb", false);
    {
        TBaseContext db;
        db.ConfigureStr(";databaseName=127.0.0.1:" + upgraded);
        QString error;
        ASSERT_TRUE(db.conectar(error)) << error.toStdString();
    }
    // each script on a copy of its own, as each runs on a new database of its own
    for (const QString& script : SchemaCheckScripts()) {
        // Copies are named after the script and placed in the program folder, so no two scripts
        // share a file.
        const QString copy = programFolder() + script + ".fdb";
        ASSERT_TRUE(QFile::copy(upgraded, copy));
        TBaseContext db;
        db.ConfigureStr(";databaseName=127.0.0.1:" + copy);
        ASSERT_TRUE(db.conectar());
        EXPECT_EQ(SchemaCheckFailures(db, script), QStringList());
    }
}

TEST_F(UpgradeTest, AFailingStepLeavesTheDatabaseAsItWas) {
    const QString path = releasedDatabase("failing.fdb");
    const QStringList released = signature(path);
    std::vector<TUpgradeStep> steps = DatabaseUpgrade::Steps();
    // a step whose first phase works and whose second fails
    steps.push_back(DatabaseUpgrade::StepFromScript(
        steps.back().version + 1, "broken",
        "alter table account add nickname varchar(20);\ncommit;\n"
        "update account set nickname = name;\ninsert into no_such_table values (1);\n"));
    FbConnection connection;
    connection.databaseName = path;
    connection.params = {"user_name=sysdba", "password=x"};
    connection.connect();
    try {
        DatabaseUpgrade::Run(connection, 1, steps);
        FAIL() << "the broken step was taken";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.message().contains("Não foi possível atualizar o banco de dados"));
        EXPECT_TRUE(e.message().contains("O banco ficou como estava, na versão 1."))
            << e.message().toStdString();
    }
    // A failed run leaves the connection closed.
    EXPECT_FALSE(connection.connected());
    // The file is back at version 1 with the released schema, even though earlier steps and the
    // broken step's first phase had committed.
    EXPECT_EQ(versionOf(path), 1);
    EXPECT_EQ(signature(path), released);
    // The failure is also written to erros.log in the program folder, naming the routine where it
    // happened.
    EXPECT_TRUE(ReadTextFile(programFolder() + "erros.log").contains("DatabaseUpgrade.Run"));
}

TEST_F(UpgradeTest, AServerDatabaseIsUpgradedOnlyWhenTheUserConfirms) {
    const QString server = qEnvironmentVariable("KESTRAM_TEST_SERVER");
    if (server.isEmpty())
        GTEST_SKIP() << "KESTRAM_TEST_SERVER is not set: no Firebird server for this run";
    const QString path = releasedDatabase("server.fdb");
    const QString location = ";databaseName=" + server + ":" + path +
                             ";passWord=" + qEnvironmentVariable("KESTRAM_TEST_SERVER_PASSWORD");
    // The recorder starts by declining the confirmation; setConfirmAnswer(true) further down
    // switches it to accepting.
    MessageRecorder messages(false);
    TBaseContext db;
    db.ConfigureStr(location);
    QString error;
    // With the confirmation declined, connecting fails with an upgrade message and exactly one
    // Confirm was shown.
    EXPECT_FALSE(db.conectar(error));
    EXPECT_TRUE(error.contains("precisa ser atualizado para a versão")) << error.toStdString();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.last().kind, TMessageKind::Confirm);
    EXPECT_TRUE(messages.last().text.contains("Faça uma cópia de segurança"));

    messages.setConfirmAnswer(true);
    // The second attempt is confirmed and upgrades; bp1's 1311.1 must then read as 131110 cents.
    ASSERT_TRUE(db.conectar(error)) << error.toStdString();
    EXPECT_EQ(db.SqlScalar("select version from schema_version").AsInteger,
              DatabaseSchema::Version());
    EXPECT_EQ(db.SqlScalar("select amount from batch_payment where id = 'bp1'")
                  .Value.value<Money>()
                  .cents(),
              131110);
    db.desconectar();
    // nothing is copied on this machine for a database that a server keeps
    EXPECT_EQ(QDir(programFolder()).entryList({"server-v1-*"}), QStringList());
}

} // namespace

namespace {

class UpgradeCutShortTest : public UpgradeTest {
protected:
    // the probe that opens a database in a process of its own; its exit code
    static int probe(const QStringList& args, QString* output = nullptr) {
        // Runs the probe binary as a separate process so that a cut at a chosen point ends that
        // process the way a power cut would.
        QProcess process;
        process.start(QStringLiteral(KESTRAM_BINARY_DIR "/tests/upgrade_probe"), args);
        // Waits up to 120000 ms, two minutes, for the probe to finish.
        process.waitForFinished(120000);
        if (output)
            *output = QString::fromUtf8(process.readAllStandardOutput());
        // A crashed or killed probe gives -1, never a code the tests expect (0 or 3).
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
};

// Power cut at each point of an upgrade of a local file: the file is found at version 1 with
// every row, or fully upgraded; never between. The next start finishes the job, and only one
// dated copy of version 1 is ever made.
TEST_F(UpgradeCutShortTest, AnUpgradeCutAtAnyPointLeavesVersionOneOrTheNewOne) {
    QString listing;
    const QString listed = releasedDatabase("listed.fdb", false);
    // With --list the probe prints the names of its cut points, one per line; the test requires
    // the backup and replacement points and one between phases of step 2.
    ASSERT_EQ(probe({listed, "--list"}, &listing), 0);
    const QStringList points = listing.split('\n', Qt::SkipEmptyParts);
    ASSERT_TRUE(points.contains("copied") && points.contains("kept") && points.contains("replaced"))
        << listing.toStdString();
    ASSERT_TRUE(points.contains("step 2 phase 2")) << listing.toStdString();

    for (const QString& point : points) {
        SCOPED_TRACE(point.toStdString());
        // Spaces in the point become dashes, so "step 2 phase 2" gives cut-step-2-phase-2.fdb.
        const QString name = QString("cut-%1.fdb").arg(QString(point).replace(' ', '-'));
        const QString path = releasedDatabase(name);
        const auto releasedData = dataOf(path);
        // Exit code 3 is what the probe is expected to return when it stops at the named point.
        ASSERT_EQ(probe({path, point}), 3);

        const int version = versionOf(path);
        EXPECT_TRUE(version == 1 || version == DatabaseSchema::Version()) << version;
        // A file found at version 1 must hold exactly the released rows; a current one is checked
        // with the others below.
        if (version == 1) {
            EXPECT_EQ(dataOf(path), releasedData);
        }

        // Started again without a point, the probe must finish the upgrade and exit with 0.
        ASSERT_EQ(probe({path}), 0);
        EXPECT_EQ(versionOf(path), DatabaseSchema::Version());
        EXPECT_EQ(signature(path), newSchemaSignature());
        FbConnection raw;
        raw.databaseName = path;
        raw.params = {"user_name=sysdba", "password=x"};
        for (const MoneyCell& cell : kMoneyCells) {
            const QString amount = rows(raw, QString("select %1 from %2 where id = '%3'")
                                                 .arg(cell.column, cell.table, cell.id))
                                       .value(0);
            // Amounts read as text are converted back to exact cents and must match kMoneyCells
            // whatever point the first run stopped at.
            EXPECT_EQ(Money::fromDecimal(amount).cents(), cell.cents) << cell.column;
        }
        const QString base = QFileInfo(path).completeBaseName();
        // Two runs must leave exactly one version 1 backup and no leftover .atualizando file.
        EXPECT_EQ(QDir(programFolder()).entryList({base + "-v1-*"}).size(), 1);
        EXPECT_EQ(QDir(programFolder()).entryList({base + "*.atualizando"}), QStringList());
    }
}

// A run cut between two phases of a step (as a server's database keeps it) carries on from the
// next phase.
TEST_F(UpgradeCutShortTest, AnUpgradeCutBetweenPhasesCarriesOnFromTheNextOne) {
    const QString path = releasedDatabase("phases.fdb");
    FbConnection connection;
    connection.databaseName = path;
    connection.params = {"user_name=sysdba", "password=x"};
    connection.connect();
    std::vector<TUpgradeStep> steps = DatabaseUpgrade::Steps();
    // the first phase of a step done, as a run cut short leaves it
    const TUpgradeStep& money = steps.front();
    {
        FbTransaction transaction(&connection, {"concurrency", "wait"});
        FbQuery query(&connection, &transaction);
        for (const QString& statement : money.phases.front()) {
            query.setSql(statement);
            query.execute();
        }
        // The marker written on schema_version records that step's phase 1 as done, which is how
        // Run finds where to resume.
        query.setSql(
            QString("comment on table schema_version is 'upgrade %1 phase 1'").arg(money.version));
        query.execute();
        query.unprepare();
        transaction.commit();
    }
    // the first phase alone cannot be run twice: carrying on skips it
    DatabaseUpgrade::Run(connection, 1, steps);
    connection.disconnect();
    EXPECT_EQ(versionOf(path), DatabaseSchema::Version());
    EXPECT_EQ(signature(path), newSchemaSignature());
}

// Whoever shows the upgrade hears each step as it begins and the end, however the run ends.
TEST_F(UpgradeTest, AnUpgradeTellsItsStepsAsTheyBeginAndItsEnd) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing" : "finishing");
        const QString path = releasedDatabase(fails ? "falha.fdb" : "passos.fdb", false);
        std::vector<TUpgradeStep> steps = DatabaseUpgrade::Steps();
        if (fails)
            steps.push_back(DatabaseUpgrade::StepFromScript(
                steps.back().version + 1, "broken", "insert into no_such_table values (1);\n"));
        // Steps run from version 1 up to the last step's version, e.g. a last version of 4 gives 3
        // steps, told as "1 de 3" to "3 de 3"; the broken step counts as one more.
        const int count = steps.back().version - 1; // from version 1
        QStringList told;
        // Progress is static; every message is collected in order so the whole sequence can be
        // compared at once.
        DatabaseUpgrade::Progress.stepStarted = [&told](int step, int steps) {
            told << QString("%1 de %2").arg(step).arg(steps);
        };
        DatabaseUpgrade::Progress.ended = [&told] { told << "fim"; };
        FbConnection connection;
        connection.databaseName = path;
        connection.params = {"user_name=sysdba", "password=x"};
        connection.connect();
        try {
            DatabaseUpgrade::Run(connection, 1, steps);
            EXPECT_FALSE(fails);
        } catch (const Exception&) {
            EXPECT_TRUE(fails);
        }
        // Cleared before anything else can fail, so no later upgrade calls lambdas that captured
        // this loop's list.
        DatabaseUpgrade::Progress = {};
        QStringList expected;
        for (int step = 1; step <= count; ++step)
            expected << QString("%1 de %2").arg(step).arg(count);
        // "fim" must come last in both cases: the end is told even when a step throws.
        expected << "fim";
        EXPECT_EQ(told, expected);
    }
}

} // namespace
