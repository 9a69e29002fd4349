/*
 * Runs the program against a real Firebird server named by environment variables, and skips every
 * test when none is set. Each OfficeServerTest test creates an office database through
 * scripts/office-server, makes server users with unique names, and points the program's settings
 * at that database with one of them. SetUp installs a fake keyring and a password question hook so
 * a test can see what was asked and what was kept; TearDown restores both and removes each user
 * the test made. Checks through the admin helpers use their own SYSDBA connections, apart from the
 * session under test. The last test scans the program's folder for a password written to the
 * desktop keyring.
 */
#include "../registers/MembershipFixture.h"
#include "MessageRecorder.h"

#include "app/DataBaseAddresVW.h"
#include "app/MainView.h"
#include "app/SystemKeyring.h"
#include "data/database/DatabaseAccess.h"
#include "data/database/DatabaseSchema.h"
#include "data/database/SqlScript.h"
#include "data/firebird/FbConnection.h"
#include "data/firebird/FbQuery.h"
#include "data/firebird/FbTransaction.h"
#include "finance/FinancialPaymentUseCase.h"
#include "finance/HelperConverter.h"
#include "finance/ReopenForeCastUseCase.h"
#include "points/BatchModelHelper.h"
#include "points/BatchRepo.h"
#include "points/RemoveBatchUseCase.h"
#include "screens/FileDialogs.h"
#include "screens/LoginDialog.h"
#include "settings/BaseSettings.h"
#include "settings/PasswordStore.h"
#include "settings/RegistroWin.h"

#include <QAction>
#include <QCoreApplication>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>

namespace {

// The keyring of a desktop session, which CI has not: what was written, and whether it
// answers at all.
class FakeKeyring : public TPasswordStore {
public:
    // When answers is false this reports NoKeyring even if kept still holds entries, so a test can
    // switch the keyring off without losing what it planted.
    TRead Read(const QString& account, QString& password) override {
        if (!answers)
            return TRead::NoKeyring;
        if (!kept.contains(account))
            return TRead::Missing;
        password = kept.value(account);
        return TRead::Found;
    }
    // Stores only while the keyring answers, and returns that same flag, so the caller sees a
    // refused write exactly when nothing was stored.
    bool Write(const QString& account, const QString& password) override {
        if (answers)
            kept.insert(account, password);
        return answers;
    }
    // Removal ignores answers and drops the entry either way.
    void Remove(const QString& account) override { kept.remove(account); }

    bool answers = true;
    // Keyed by "user@server", the same key useLogin plants and the question hook reads.
    QMap<QString, QString> kept;
};

// A database on the test server set up by scripts/office-server, with users of unique names
// (the server's users are shared by the tests running in parallel), dropped afterwards.
class OfficeServerTest : public MembershipTest {
protected:
    // TearDown tests the same variable, so a skipped test never touches the server or restores
    // hooks it never installed.
    void SetUp() override {
        if (server().isEmpty())
            GTEST_SKIP() << "KESTRAM_TEST_SERVER is not set: no Firebird server for this run";
        DatabaseTest::SetUp(); // the book's accounts are made by the office user
        auto fake = std::make_unique<FakeKeyring>();
        keyring = fake.get();
        // Install hands back the store it replaces; it is kept so TearDown can put it back.
        previousKeyring = TPasswordStore::Install(std::move(fake));
        // The hook records each question and what the keyring held for that user at that moment.
        // It answers from typedInTurn first, then from typedPassword, and an empty answer returns
        // false, which stands for the user giving up.
        previousAsk = TAppSettings::SetAskPassword(
            [this](const TAppSettings::TPasswordQuestion& question, QString& password) {
                ++passwordsAsked;
                questions << question;
                keptWhenAsked << keyring->kept.value(question.user + '@' + question.server);
                password = typedInTurn.isEmpty() ? typedPassword : typedInTurn.takeFirst();
                return !password.isEmpty();
            });
        office = programFolder() + "escritorio.fdb";
    }
    void TearDown() override {
        if (server().isEmpty())
            return;
        // Shared singletons are released before any user is removed.
        TSingletons::ReleaseAll();
        for (const QString& user : users) {
            try {
                // Every user from uniqueUser is tried, including ones a test made without the
                // office role.
                DatabaseAccess::RemoveOfficeUser(server(), office, admin(), user);
            } catch (const Exception&) {
                dropUser(user); // made without the role
            }
        }
        // Restored in the reverse order of SetUp.
        TAppSettings::SetAskPassword(previousAsk);
        TPasswordStore::Install(std::move(previousKeyring));
        DatabaseTest::TearDown();
    }

    static QString server() { return qEnvironmentVariable("KESTRAM_TEST_SERVER"); }
    static TLogin admin() {
        return {"SYSDBA", qEnvironmentVariable("KESTRAM_TEST_SERVER_PASSWORD"), QString()};
    }
    // Builds "kt<pid>_<random below 1000000>", such as kt4211_53007. The process id keeps parallel
    // test processes apart and the random part keeps names apart within one process. The name goes
    // into users first, so TearDown removes it even if the test fails later.
    QString uniqueUser() {
        users << QString("kt%1_%2")
                     .arg(QCoreApplication::applicationPid())
                     .arg(QRandomGenerator::global()->bounded(1000000));
        return users.last();
    }

    // scripts/office-server with its passwords in the environment; its output
    QString script(const QStringList& args, const QString& userPassword = QString()) {
        // The admin and user passwords travel through the environment, not the argument list.
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("ISC_PASSWORD", admin().password);
        environment.insert("KESTRAM_BIN", KESTRAM_PROGRAM);
        environment.insert("KESTRAM_USER_PASSWORD", userPassword);
        process.setProcessEnvironment(environment);
        // Merged channels put the script's error output into the failure message below.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(KESTRAM_SOURCE_DIR "/scripts/office-server",
                      QStringList{server(), office} + args);
        // Closing stdin means a script that reads input sees end of file instead of waiting.
        process.closeWriteChannel();
        // Allows the script up to 60 seconds. A timeout or a nonzero exit fails the test, but the
        // output is still returned for further checks.
        EXPECT_TRUE(process.waitForFinished(60000));
        const QString output = QString::fromUtf8(process.readAll());
        EXPECT_EQ(process.exitCode(), 0) << output.toStdString();
        return output;
    }
    QString newOfficeUser(const QString& password) {
        const QString user = uniqueUser();
        // The "usuario" command with an existing name is also how a test gives a user a new
        // password.
        script({"usuario", user}, password);
        return user;
    }

    // The program's settings name the office database with this user; its password in the
    // keyring.
    void useLogin(const QString& user, const QString& password) {
        // Releasing the singletons makes the next shared() call read the settings written here.
        TSingletons::ReleaseAll();
        RegistroWin::Write("DB", "ServerName", server());
        RegistroWin::Write("DB", "DataBaseName", office);
        RegistroWin::Write("DB", "UserName", user);
        // Any earlier entry is dropped. An empty password leaves the keyring empty for this user,
        // which makes the session ask.
        keyring->kept.clear();
        if (!password.isEmpty())
            keyring->kept.insert(user + '@' + server(), password);
    }
    TBaseContext& shared() { return *TSingleton<TBaseContext>::GetInstance(); }

    // the office database as its administrator sees it
    void asAdmin(FbConnection& connection) {
        // Firebird's "server:path" form of a remote database name.
        connection.databaseName = server() + ':' + office;
        connection.setParam("user_name", admin().user);
        connection.setParam("password", admin().password);
    }
    QStringList adminRows(const QString& sql) {
        FbConnection connection;
        asAdmin(connection);
        // Each call opens its own connection with a read-committed, read-only transaction, so it
        // sees only what the session under test has committed.
        FbTransaction transaction(&connection, {"read_committed", "read"});
        FbQuery query(&connection, &transaction);
        query.setSql(sql);
        QStringList lines;
        for (query.open(); !query.eof(); query.next())
            lines << query.asString(0).trimmed();
        query.close();
        transaction.commit();
        return lines;
    }
    void adminExec(const QStringList& statements) {
        FbConnection connection;
        asAdmin(connection);
        SqlScript::Run(connection, statements);
    }
    void dropUser(const QString& user) {
        try {
            adminExec({"drop user " + user + " using plugin Srp"});
        } catch (const Exception&) {
            // never made
        }
    }

    // the role's rights on the tables only the database writes
    QStringList readOnlyRights() {
        // One row per right, as "TABLE PRIVILEGE" and sorted. The tests expect only S (select)
        // here, because the program writes these tables through procedures that hold rights of
        // their own.
        return adminRows(
            "select trim(rdb$relation_name) || ' ' || trim(rdb$privilege) from "
            "rdb$user_privileges where rdb$user = 'KESTRAM_USUARIO' and "
            "rdb$relation_name in ('SCHEMA_VERSION', 'PLAN_BALANCE', 'PLAN_BALANCE_DAY', "
            "'PLAN_BALANCE_TOTAL', 'INVENTORY_DAY', 'INVENTORY_LOT_USE') order by 1");
    }

    // The program's main operations: register saves, a payment and its reversal, a batch
    // posted and removed.
    void runMainOperations() {
        // Sets the fixture's bank, revenue and expense plans, which later steps and other tests
        // read.
        bank = newPlan("Banco Aurora", kCashOrBank);
        revenue = newPlan("Vendas de milhas", kRevenue);
        expense = newPlan("Compras de pontos", kExpense);
        const QString membership = newMembership(NewAccount("Ana"), NewClub("Aurora"));

        const QString forecastId = newForecast(goIn, revenue, M("100.00"), Day(2024, 6, 1));
        // The payment starts as a copy of the forecast and is then tied to it by foreCastId, so
        // the reopen below can find the payment.
        auto payment =
            Converter::Convert<TFinancialPaymentModel>(*forecasts().GetModel(forecastId));
        payment->foreCastId = forecastId;
        payment->paidAt = Day(2024, 6, 10);
        payment->bankPlanId = bank;
        TFinancialPaymentUseCase pay;
        ASSERT_TRUE(pay.Run(*payment)) << pay.lastError.toStdString();
        // Paying adds exactly one financial row, and reopening takes it away again, so the second
        // count is 0.
        EXPECT_EQ(count("select count(*) from financial"), 1);
        TReopenForeCastUseCase reopen;
        ASSERT_TRUE(reopen.Run(forecastId)) << reopen.lastError.toStdString();
        EXPECT_EQ(count("select count(*) from financial"), 0);

        // A buy of 100 points paid in 2 installments. Posting adds one active inventory row and
        // the removal deactivates it. Each ASSERT returns from this helper early, and the calling
        // test then goes on.
        auto batch = TBatchModelHelper::NewBuyBatch();
        batch->accountClubId = membership;
        batch->quantity = 100;
        batch->createdAt = Day(2024, 6, 3);
        batch->historic = "Compra";
        auto part = std::make_unique<TBatchPaymentModel>();
        part->amount = M("2000.00");
        part->installments = 2;
        part->planId = expense;
        part->firstInstallment = Day(2024, 7, 3);
        batch->payments.push_back(std::move(part));
        ASSERT_TRUE(TSingleton<TBatchRepo>::GetInstance()->Post(*batch));
        EXPECT_EQ(count("select count(*) from inventory where isactive = 1"), 1);
        TRemoveBatchUseCase removal;
        ASSERT_TRUE(removal.Run(batch->id)) << removal.lastError.toStdString();
        EXPECT_EQ(count("select count(*) from inventory where isactive = 1"), 0);
    }

    FakeKeyring* keyring = nullptr;
    std::unique_ptr<TPasswordStore> previousKeyring;
    TAppSettings::TAskPassword previousAsk;
    QString typedPassword;
    QStringList typedInTurn; // answered first, one a question
    int passwordsAsked = 0;
    QList<TAppSettings::TPasswordQuestion> questions;
    QStringList keptWhenAsked; // what the keyring held at each question
    QString office;
    QStringList users;
    MessageRecorder messages;
};

TEST_F(OfficeServerTest, AnOfficeUserRunsTheMainOperationsWithTheRolesRightsAlone) {
    EXPECT_TRUE(script({"criar"}).contains("Banco de dados criado"));
    // the role has a right on every object of the schema, and only the rights the program uses
    EXPECT_EQ(adminRows("select count(*) from ("
                        "select rdb$relation_name as name, 0 as kind from rdb$relations where "
                        "coalesce(rdb$system_flag, 0) = 0 union all "
                        "select rdb$procedure_name, 5 from rdb$procedures where "
                        "coalesce(rdb$system_flag, 0) = 0 union all "
                        "select rdb$function_name, 15 from rdb$functions where "
                        "coalesce(rdb$system_flag, 0) = 0 union all "
                        "select rdb$generator_name, 14 from rdb$generators where "
                        "coalesce(rdb$system_flag, 0) = 0) o where not exists (select 1 from "
                        "rdb$user_privileges p where p.rdb$user = 'KESTRAM_USUARIO' and "
                        "p.rdb$relation_name = o.name and p.rdb$object_type = o.kind)"),
              QStringList{"0"});
    EXPECT_EQ(adminRows("select distinct trim(rdb$privilege) from rdb$user_privileges where "
                        "rdb$user = 'KESTRAM_USUARIO' order by 1"),
              (QStringList{"D", "G", "I", "S", "U", "X"}));
    EXPECT_EQ(adminRows("select count(*) from rdb$user_privileges p join rdb$relations r on "
                        "r.rdb$relation_name = p.rdb$relation_name where p.rdb$user = "
                        "'KESTRAM_USUARIO' and r.rdb$view_blr is not null and p.rdb$privilege "
                        "<> 'S'"),
              QStringList{"0"}); // views are only read
    // The same six tables that the second test checks again after "preparar" has been run.
    EXPECT_EQ(readOnlyRights(),
              (QStringList{"INVENTORY_DAY S", "INVENTORY_LOT_USE S", "PLAN_BALANCE S",
                           "PLAN_BALANCE_DAY S", "PLAN_BALANCE_TOTAL S", "SCHEMA_VERSION S"}));

    // The password mixes a non-ASCII letter with ';' and '=', characters that could split a
    // ";key=value" parameter string like the one ConfigureStr takes.
    const QString user = newOfficeUser("Pássaro;azul=1");
    useLogin(user, "Pássaro;azul=1");
    runMainOperations();
    // Firebird stores unquoted user names in upper case, hence toUpper, and the session must run
    // under the office role.
    EXPECT_EQ(
        shared().SqlScalar("select current_user || '/' || current_role from rdb$database").AsString,
        user.toUpper() + "/KESTRAM_USUARIO");
    EXPECT_EQ(passwordsAsked, 0); // the keyring had it
    EXPECT_TRUE(messages.empty());
    // The admin's own connection sees the row the office user committed.
    EXPECT_EQ(adminRows("select count(*) from account"), QStringList{"1"});

    // a new password, then the user removed: neither the old password nor the user logs in
    script({"usuario", user}, "outra");
    // The session reconnects with the old password, which is still in the keyring.
    TSingletons::ReleaseAll();
    QString error;
    EXPECT_FALSE(shared().ConnectToSource(error));
    EXPECT_TRUE(error.startsWith("O servidor recusou o usuário ou a senha")) << error.toStdString();
    EXPECT_TRUE(script({"remover", user}).contains("removido"));
    // The user is already gone, so TearDown no longer needs to remove it.
    users.removeAll(user);
    // Even with the new password, a removed user is refused.
    useLogin(user, "outra");
    EXPECT_FALSE(shared().ConnectToSource(error));
    EXPECT_TRUE(error.startsWith("O servidor recusou o usuário ou a senha")) << error.toStdString();
}

// An office user writes the books, and nothing else: what only the database keeps, the schema,
// the rights and the server's users stay as they are.
TEST_F(OfficeServerTest, AnOfficeUserChangesNeitherWhatTheDatabaseKeepsNorTheSchemaNorTheRights) {
    script({"criar"});
    // the rights an earlier set-up gave the role go with the next "preparar"
    adminExec({"grant insert, update, delete on schema_version to role KESTRAM_USUARIO",
               "grant insert, update, delete on plan_balance_day to role KESTRAM_USUARIO",
               "grant insert, update, delete on inventory_day to role KESTRAM_USUARIO"});
    // The expected rights below show that "preparar" withdraws the write rights granted just
    // above.
    script({"preparar"});
    EXPECT_EQ(readOnlyRights(),
              (QStringList{"INVENTORY_DAY S", "INVENTORY_LOT_USE S", "PLAN_BALANCE S",
                           "PLAN_BALANCE_DAY S", "PLAN_BALANCE_TOTAL S", "SCHEMA_VERSION S"}));

    const QString user = newOfficeUser("certa");
    useLogin(user, "certa");
    bank = newPlan("Banco Aurora", kCashOrBank);
    // an entry: its procedure writes the day's balance with rights of its own
    shared().SqlExec("insert into financial (id, direction, planid, amount, paidat) values "
                     "('f1', 0, '" +
                     bank + "', 100, '2024-06-10 00:00:00')");
    // The commit runs the procedure that maintains plan_balance; the admin then reads the 100 the
    // entry added.
    shared().Transacao()->commit();
    EXPECT_EQ(adminRows("select balance from plan_balance"), QStringList{"100.00"});
    // a movement of points: the walk writes the day's figures with rights of its own
    const QString membership = newMembership(NewAccount("Ana"), NewClub("Aurora"));
    shared().SqlExec("insert into inventory (id, accountclubid, createdat, quantity, cost, "
                     "isactive, pointtype) values ('i1', '" +
                     membership + "', '2024-06-10 09:00:00', 10, 18, 1, 0)");
    // Same for points: the commit fills inventory_day with the 10 inserted.
    shared().Transacao()->commit();
    EXPECT_EQ(adminRows("select cast(totalquantity as integer) from inventory_day"),
              QStringList{"10"});

    // A snapshot of the tables only the database writes, plus counts from the catalog and the list
    // of server users. Any refused statement that slipped through would change one of these rows.
    const QStringList state{
        "select version from schema_version",
        "select count(*) || ' ' || sum(balance) from plan_balance",
        "select count(*) || ' ' || sum(balance) from plan_balance_total",
        "select count(*) || ' ' || cast(sum(totalquantity) as integer) from inventory_day",
        "select count(*) || ' ' || cast(sum(quantity) as integer) from inventory_lot_use",
        "select count(*) from rdb$relation_fields",
        "select count(*) from rdb$procedures",
        "select count(*) from rdb$triggers",
        "select count(*) from rdb$roles",
        "select count(*) from rdb$user_privileges",
        "select count(*) || ' ' || list(sec$first_name) from sec$users",
    };
    // Runs each query on a fresh admin connection and concatenates the rows in order, so two
    // snapshots compare line by line.
    const auto stateNow = [&] {
        QStringList rows;
        for (const QString& sql : state)
            rows << adminRows(sql);
        return rows;
    };
    const QStringList before = stateNow();
    // Writes to the tables only the database keeps, schema changes, grants, and server user
    // management, each of which the office user must be denied.
    const QString refused[] = {
        "delete from schema_version",
        "update schema_version set version = 1",
        "insert into schema_version (version) values (99)",
        "delete from plan_balance",
        "update plan_balance set balance = balance + 1000",
        "delete from plan_balance_day",
        "update plan_balance_day set incoming = incoming + 1000",
        "insert into plan_balance_day (id, planid, factday, incoming, outgoing) values ('x', '" +
            bank + "', '2024-06-11', 1000, 0)",
        "update plan_balance_total set balance = balance + 1000",
        "delete from plan_balance_total",
        "insert into plan_balance (id, planid, factday, previous_balance, incoming, outgoing, "
        "balance) values ('x', '" +
            bank + "', '2024-06-11', 100, 1000, 0, 1100)",
        "create table intrusa (id integer)",
        "alter table account add intrusa integer",
        "delete from inventory_day",
        "update inventory_day set totalquantity = totalquantity + 1000",
        "delete from inventory_lot_use",
        "update inventory_lot_use set quantity = quantity + 1000",
        "insert into inventory_lot_use (id, accountclubid, outid, lotid, quantity, usedat) values "
        "('x', '" +
            membership + "', 'i1', 'i1', 1000, '2024-06-10 09:00:00')",
        "drop table balance_lock",
        "drop procedure plan_balance_refresh",
        "create trigger intruso for account before insert as begin end",
        "create role intruso",
        "grant select on account to public",
        "grant KESTRAM_USUARIO to user PUBLIC",
        "create user intruso password 'intruso' using plugin Srp",
        "alter user SYSDBA firstname 'intruso' using plugin Srp",
    };
    for (const QString& statement : refused) {
        SCOPED_TRACE(statement.toStdString());
        // A refusal may come at execution or only at commit, so both sit inside the expected
        // throw.
        EXPECT_THROW(
            {
                shared().SqlExec(statement);
                shared().Transacao()->commit();
            },
            Exception);
        // The rollback leaves the session's transaction clean before the next statement runs.
        shared().Transacao()->rollback();
    }
    EXPECT_EQ(stateNow(), before);
}

TEST_F(OfficeServerTest, WhoCannotLogInOrHasNoRoleIsRefusedInPortugueseAndNothingIsWritten) {
    script({"criar"});
    const QString member = newOfficeUser("certa");
    const QString outsider = uniqueUser();
    // Created straight on the server without the office role, so it can log in but has no access
    // to the database. TearDown falls back to dropUser for it.
    adminExec({"create user " + outsider + " password 'certa' using plugin Srp"});
    struct Case {
        QString user;
        QString password;
        const char* told;
    };
    // In turn: the right user with a wrong password, a user the server doesn't know, a user
    // without the role, and a user with nothing kept. In the last case typedPassword is empty, so
    // the hook gives up.
    const Case cases[] = {
        {member, "errada", "O servidor recusou o usuário ou a senha para o banco de dados"},
        {"ninguem_" + member, "certa", "O servidor recusou o usuário ou a senha"},
        {outsider, "certa", "não tem acesso ao banco de dados"},
        // no password kept, and none typed when asked: the built-in login is not tried instead
        {member, "", "Sem a senha do usuário"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user.toStdString());
        // useLogin releases the singletons, so each case connects afresh with its own login.
        useLogin(c.user, c.password);
        QString error;
        EXPECT_FALSE(shared().ConnectToSource(error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.told))) << error.toStdString();
        TAccount account;
        account.name = "Ana";
        // After a failed connection, a write through a repository must also throw. The count below
        // shows that none of the four cases wrote anything.
        EXPECT_THROW(TSingleton<TAccountsRepo>::GetInstance()->Post(account), Exception);
    }
    EXPECT_EQ(adminRows("select count(*) from account"), QStringList{"0"});
    // Each refusal is also logged under the "Banco de dados - " heading.
    EXPECT_TRUE(ReadTextFile(programFolder() + "erros.log").contains("Banco de dados - "));
}

// Without a keyring the password is asked for once in the session and kept in memory; it
// never reaches the settings, erros.log or the SQL trace, even when a login fails.
TEST_F(OfficeServerTest, ThePasswordIsKeptNowhereInClear) {
    // This setting is written before anything connects, and the files it produces under log are
    // what the size check at the end relies on.
    writeIni("[Sistema]\nLoggeral=S\n");
    script({"criar"});
    const QString password = "Segredo-Kestram-7731";
    const QString user = newOfficeUser(password);
    // Nothing is kept and the keyring refuses, so the first connection must ask.
    useLogin(user, QString());
    keyring->answers = false;
    typedPassword = password;
    bank = newPlan("Banco Aurora", kCashOrBank);
    NewAccount("Ana");
    // Two operations, one question: the typed password is held in memory for the session.
    EXPECT_EQ(passwordsAsked, 1);
    // The keyring refused the write, so nothing was kept.
    EXPECT_TRUE(keyring->kept.isEmpty());

    // the dialog, with a wrong password and then the right one, and a keyring that answers
    keyring->answers = true;
    TDataBaseAddresView view;
    view.show();
    EXPECT_EQ(view.serverUser->text(), user);
    // The dialog never shows the password it holds, and its field is masked.
    EXPECT_TRUE(view.serverPassword->text().isEmpty());
    EXPECT_EQ(view.serverPassword->echoMode(), QLineEdit::Password);
    // A wrong password: the dialog must report the server's refusal and not save it.
    view.serverPassword->setText(password + "x");
    view.saveBtn->click();
    EXPECT_TRUE(messages.last().text.startsWith("Não foi possível conectar com os dados "
                                                "informados\n\nO servidor recusou o usuário ou a "
                                                "senha"))
        << messages.last().text.toStdString();
    view.serverPassword->setText(password);
    view.saveBtn->click();
    EXPECT_EQ(messages.last().text, "Endereço atualizado !!!");
    // Once the keyring answers, the accepted password is kept under the usual user@server key.
    EXPECT_EQ(keyring->kept.value(user + '@' + server()), password);
    // Works under the login just saved from the dialog.
    NewClub("Aurora");
    TSingletons::ReleaseAll();

    // The settings file, erros.log, and every file under the log folder, searched below for the
    // password's bytes.
    QStringList files{RegistroWin::FileName(), programFolder() + "erros.log"};
    QDirIterator logs(programFolder() + "log", QDir::Files, QDirIterator::Subdirectories);
    while (logs.hasNext())
        files << logs.next();
    // More than two files means at least one trace file was found, so the search covers it.
    ASSERT_GT(files.size(), 2) << "no SQL trace was written";
    // The settings do hold the user, so the file is the right one to search.
    EXPECT_TRUE(ReadTextFile(RegistroWin::FileName()).contains(user));
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        // A non-empty file makes the check on the next line meaningful.
        EXPECT_FALSE(ReadBytes(file).isEmpty());
        EXPECT_FALSE(ReadBytes(file).contains(password.toUtf8()));
    }
}

// A password the server refuses is asked for again at once, with the refusal said above the
// fields, and kept only once the server accepts one: for the session without a keyring, in
// the keyring in place of a kept one.
TEST_F(OfficeServerTest, ARefusedPasswordIsAskedForAgainAndKeptOnlyOnceAccepted) {
    // Each case sets what the keyring holds, whether it answers, and the passwords typed in turn,
    // then checks each question and what is kept at the end.
    script({"criar"});
    const QString user = newOfficeUser("certa");
    const QString account = user + '@' + server();
    struct Asked {
        bool refused;
        bool replacesKept;
        QString kept;
    };
    // Case 1: nothing kept, so the first question is not a refusal, and the second follows
    // "errada"; the keyring stays empty. Case 2: the kept "velha" is refused, so both questions
    // are refusals that replace it, and "velha" stays until "certa" is accepted. Case 3: an empty
    // answer after "errada" gives up, and "velha" remains.
    const struct {
        const char* what;
        bool keyring;
        QString kept;
        QStringList typed;
        bool connects;
        std::vector<Asked> asked;
        QString keptAfter;
    } cases[] = {
        {"no keyring, a wrong password typed first",
         false,
         "",
         {"errada", "certa"},
         true,
         {{false, false, ""}, {true, false, ""}},
         ""},
        {"the keyring's password refused",
         true,
         "velha",
         {"errada", "certa"},
         true,
         {{true, true, "velha"}, {true, true, "velha"}},
         "certa"},
        {"the keyring's password refused, and the user gives up",
         true,
         "velha",
         {"errada", ""},
         false,
         {{true, true, "velha"}, {true, true, "velha"}},
         "velha"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        useLogin(user, c.kept);
        keyring->answers = c.keyring;
        typedInTurn = c.typed;
        questions.clear();
        keptWhenAsked.clear();
        QString error;
        EXPECT_EQ(shared().ConnectToSource(error), c.connects) << error.toStdString();
        // ASSERT stops before the loop below could index past the recorded questions.
        ASSERT_EQ(questions.size(), qsizetype(c.asked.size()));
        for (size_t i = 0; i < c.asked.size(); ++i) {
            EXPECT_EQ(questions[i].refused, c.asked[i].refused) << i;
            EXPECT_EQ(questions[i].replacesKept, c.asked[i].replacesKept) << i;
            EXPECT_EQ(keptWhenAsked[i], c.asked[i].kept) << i;
        }
        EXPECT_EQ(keyring->kept.value(account), c.keptAfter);
        // Giving up reports the server's refusal.
        if (!c.connects) {
            EXPECT_TRUE(error.startsWith("O servidor recusou o usuário ou a senha"))
                << error.toStdString();
            continue;
        }
        // the accepted password serves the rest of the session
        shared().desconectar();
        EXPECT_TRUE(shared().ConnectToSource(error)) << error.toStdString();
        EXPECT_EQ(questions.size(), qsizetype(c.asked.size()));
    }
}

TEST_F(OfficeServerTest, AFailedLoginShowsTheErrorAndOffersTheDialogAgain) {
    script({"criar"});
    const QString user = newOfficeUser("certa");
    useLogin(user, "errada");
    TMainView view;
    view.show();
    // A screen refused for want of a connection is not opened.
    EXPECT_EQ(view.OpenScreen("TAccountView"), nullptr);
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(
        messages.messages().first().text.startsWith("O servidor recusou o usuário ou a senha"))
        << messages.messages().first().text.toStdString();
    // The failed login leaves the connection dialog open as a child of the main view; QPointer
    // guards against it being deleted.
    QPointer<TDataBaseAddresView> dialog = view.findChild<TDataBaseAddresView*>();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    dialog->serverPassword->setText("certa");
    dialog->saveBtn->click();
    EXPECT_EQ(messages.last().text, "Endereço atualizado !!!");
    // The status label shows the database, the server and the user now in use.
    EXPECT_EQ(view.findChild<QLabel*>("databaseStatus")->text(),
              "Banco de dados: " + office + " no servidor " + server() + ", usuário " + user);
    EXPECT_NE(view.OpenScreen("TAccountView"), nullptr);
}

TEST_F(OfficeServerTest, BackupAndRestoreAsAnOfficeUserAskForTheAdministratorsLogin) {
    script({"criar"});
    const QString user = newOfficeUser("certa");
    useLogin(user, "certa");
    NewAccount("Ana");
    const QString backup = programFolder() + "escritorio.fbk";
    const QString restored = programFolder() + "escritorio-restaurado.fdb";
    // Handed out in order, one path to each path prompt of the backup and restore actions.
    QStringList paths{backup, backup, backup, restored};
    const TTypedPathHandler previousPath =
        SetTypedPathHandler([&](QWidget*, const QString&, const QString&, const QString&) {
            return paths.takeFirst();
        });
    QStringList asked;
    // Consumed in order: SYSDBA with an empty password; then an empty login, which gives up the
    // first backup; then the real admin login for the second backup and for the restore. Four
    // questions in all, as checked below.
    QList<TLogin> answers{{"SYSDBA", "", ""}, {}, admin(), admin()};
    const TLoginHandler previousLogin =
        SetLoginHandler([&](QWidget*, const QString& caption, const QString& text, QString& login,
                            QString& password, bool userFixed) {
            asked << caption + " | " + login + " | " + text;
            // The login name is never fixed, so the administrator's name can be typed.
            EXPECT_FALSE(userFixed);
            if (answers.isEmpty())
                return false;
            const TLogin answer = answers.takeFirst();
            login = answer.user;
            password = answer.password;
            return !login.isEmpty();
        });
    TMainView view;
    view.show();
    view.findChild<QAction*>("CopiaSeguranca1")->trigger(); // no password, then gives up
    EXPECT_FALSE(QFile::exists(backup));
    view.findChild<QAction*>("CopiaSeguranca1")->trigger();
    EXPECT_TRUE(QFile::exists(backup));
    EXPECT_TRUE(messages.last().text.startsWith("Cópia de segurança gravada em"))
        << messages.last().text.toStdString();
    // The restore asks for confirmation; the recorder answers yes.
    messages.setConfirmAnswer(true);
    view.findChild<QAction*>("RestaurarCopia1")->trigger();
    // The handlers are put back before the assertions, since a failing ASSERT returns from the
    // test at once.
    SetTypedPathHandler(previousPath);
    SetLoginHandler(previousLogin);
    ASSERT_EQ(asked.size(), 4);
    EXPECT_EQ(asked.first(),
              "Login do administrador | SYSDBA | A cópia de segurança no servidor " + server() +
                  " só pode ser feita pelo administrador do servidor ou pelo dono do banco. "
                  "Informe o usuário e a senha dele; eles valem só para esta operação e não são "
                  "guardados.");
    EXPECT_TRUE(asked.last().contains("| A restauração no servidor " + server() + " só pode"));
    EXPECT_TRUE(messages.last().text.startsWith("Cópia restaurada."))
        << messages.last().text.toStdString();

    // the restored database is used with the office user's own login
    EXPECT_EQ(shared().GetParamsDB("databaseName"), server() + ":" + restored);
    EXPECT_EQ(
        shared().SqlScalar("select current_user || '/' || current_role from rdb$database").AsString,
        user.toUpper() + "/KESTRAM_USUARIO");
    EXPECT_EQ(shared().SqlScalar("select count(*) from account").AsInteger, 1);
    // The admin login typed for backup and restore was not kept; only the office user's entry is.
    EXPECT_EQ(keyring->kept.keys(), QStringList{user + '@' + server()});
}

// An upgrade, which only the administrator may run, gives the role its rights on what it adds.
TEST_F(OfficeServerTest, AfterAnUpgradeByTheAdministratorAnOfficeUserStillRunsTheMainOperations) {
    // A database built from the version 1 schema, so that connecting as the office user meets a
    // pending upgrade.
    DatabaseSchema::CreateDatabaseFrom(
        office, DatabaseSchema::StatementsOf(QStringLiteral(KESTRAM_SOURCE_DIR "/tests/db/v1")));
    script({"preparar"});
    const QString user = newOfficeUser("certa");
    useLogin(user, "certa");
    QString error;
    // An office user may not upgrade, and is refused before any question is put.
    EXPECT_FALSE(shared().ConnectToSource(error));
    EXPECT_TRUE(error.contains("precisa ser atualizado da versão 1 para a versão " +
                               QString::number(DatabaseSchema::Version()) +
                               ", e só o administrador do servidor"))
        << error.toStdString();
    EXPECT_TRUE(messages.empty()); // not even asked to confirm
    // The refused attempt left the version unchanged.
    EXPECT_EQ(adminRows("select version from schema_version"), QStringList{"1"});

    // The administrator's upgrade asks for confirmation, which is answered yes.
    messages.setConfirmAnswer(true);
    {
        // The administrator's context lives only inside this block, so its connection ends before
        // the office user's operations run.
        TBaseContext administrator;
        administrator.ConfigureStr(";databaseName=" + server() + ":" + office +
                                   ";userName=" + admin().user + ";passWord=" + admin().password);
        // Connecting as the admin runs the upgrade, which the version check after this block
        // confirms.
        ASSERT_TRUE(administrator.conectar(error)) << error.toStdString();
    }
    EXPECT_EQ(adminRows("select version from schema_version"),
              QStringList{QString::number(DatabaseSchema::Version())});
    runMainOperations();
}

// Without a user of its own, a server is used as its administrator, as before, and the program
// says so once; the embedded engine of this machine needs no user and no password at all.
TEST_F(OfficeServerTest, WithoutAUserTheBuiltInLoginStaysAndIsToldOnceForAServer) {
    script({"criar"});
    // No user is named, so the built-in administrator login is used.
    useLogin(QString(), QString());
    QString error;
    shared().ConnectToSource(error); // the server's administrator may have another password
    // Exactly one warning, naming the server and the two settings fields.
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.last().kind, TMessageKind::Warning);
    EXPECT_TRUE(messages.last().text.startsWith("O KESTRAM entra no servidor " + server() +
                                                " como o administrador do servidor (SYSDBA)"));
    EXPECT_TRUE(messages.last().text.contains("\"Usuário do servidor\" e \"Senha\""));
    // A second connection in the same run gives no second warning: it is said once.
    TSingletons::ReleaseAll();
    shared().ConnectToSource(error);
    EXPECT_EQ(messages.messages().size(), 1);

    // a user stored for this machine's file is not used: the embedded engine needs none
    TSingletons::ReleaseAll();
    RegistroWin::Write("DB", "ServerName", "127.0.0.1");
    RegistroWin::Write("DB", "DataBaseName", databasePath());
    RegistroWin::Write("DB", "UserName", "alguem");
    keyring->answers = false;
    ASSERT_TRUE(shared().ConnectToSource(error)) << error.toStdString();
    NewAccount("Ana");
    EXPECT_EQ(passwordsAsked, 0);
    EXPECT_EQ(messages.messages().size(), 1);
}

} // namespace

namespace {

using SystemKeyringTest = FolderTest;

// The desktop's keyring keeps a password, or nothing does: never a file of the program's, as
// the library's plain-file fallback would.
TEST_F(SystemKeyringTest, KeepsThePasswordInTheKeyringOrNowhere) {
    TSystemKeyring keyring;
    // A random account name keeps the real keyring's entries apart from other runs.
    const QString account =
        QString("teste%1@servidor").arg(QRandomGenerator::global()->bounded(1000000));
    const QString password = "Segredo-do-Chaveiro-42";
    QString back;
    // Where the desktop has a keyring, the password must round-trip and then vanish. Without one,
    // Read must report NoKeyring and not fall back to a file.
    if (keyring.Write(account, password)) {
        EXPECT_EQ(keyring.Read(account, back), TPasswordStore::TRead::Found);
        EXPECT_EQ(back, password);
        keyring.Remove(account);
        EXPECT_EQ(keyring.Read(account, back), TPasswordStore::TRead::Missing);
    } else {
        EXPECT_EQ(keyring.Read(account, back), TPasswordStore::TRead::NoKeyring);
    }
    // Hidden files and subfolders are included, so a stored file anywhere in the program's folder
    // would be found.
    QDirIterator files(programFolder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        EXPECT_FALSE(ReadBytes(file).contains(password.toUtf8())) << file.toStdString();
    }
}

} // namespace
