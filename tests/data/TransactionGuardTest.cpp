/*
 * Exercises the transaction guard against a live test database: nested runs, rollback on an
 * exception or a false result, a rollback that itself fails, a database file that disappears, and
 * the list of tables announced after a commit. The fixture counts client rows and turns a thrown
 * Exception into its message, so each test asserts on the outcome without its own try blocks. The
 * guard tests share the context's single transaction and check after each run whether it is still
 * active and how many rows survived. The AfterCommit test installs a static callback and must
 * clear it before returning. The last test needs no database and checks ChangedTables::Of and
 * Reads on bare statement strings.
 */
#include "TestSupport.h"

#include "base/Exception.h"
#include "data/BaseSingleton.h"
#include "data/ChangedTables.h"
#include "data/TransactionGuard.h"
#include "registers/ClientRepo.h"

#include <QFile>

namespace {

class TransactionGuardTest : public DatabaseTest {
protected:
    // Counts through the shared context, so it sees whatever the current transaction can see; used
    // after each guarded run as the count of rows that survived.
    int clients() { return context().SqlScalar("select count(*) from client").AsInteger; }
    // Returns the message of the Exception the operation throws, or an empty string when it
    // completes; exceptions of any other type go on to the test framework.
    static QString failureOf(const std::function<void()>& operation) {
        try {
            operation();
        } catch (const Exception& e) {
            return e.message();
        }
        return {};
    }
};

TEST_F(TransactionGuardTest, AnOperationIsCommittedWholeOrNotAtAll) {
    // The same transaction object is passed to every run below, so checking whether it is active
    // after a run shows whether the guard ended it.
    FbTransaction* transaction = context().Transacao();
    const auto insert = [&](const char* id) {
        context().SqlExec(
            QString("insert into client (id, seq, name) values ('%1', 1, 'Bruno')").arg(id));
    };
    // an inner run that asks to commit joins the outer one, which rolls all of it back
    EXPECT_EQ(failureOf([&] {
                  TTransactionGuard::Run(transaction, true, [&] {
                      TTransactionGuard::Run(transaction, true, [&] { insert("c1"); });
                      // The inner run has returned, yet the transaction is still open: its request
                      // to commit did not end it.
                      EXPECT_TRUE(transaction->active());
                      insert("c2");
                      throw Exception("falhou no meio");
                  });
              }),
              "falhou no meio");
    // The exception from the outer run leaves no transaction open, and neither c1 nor c2 is
    // visible, so the count is 0.
    EXPECT_FALSE(transaction->active());
    EXPECT_EQ(clients(), 0);

    // a run that returns false is not committed either
    EXPECT_FALSE(TTransactionGuard::RunIf(transaction, [&] {
        insert("c3");
        return false;
    }));
    EXPECT_EQ(clients(), 0);
    // Of c3 and c4, only c4 remains, so the count becomes 1 and the transaction is closed once the
    // committing run returns.
    EXPECT_TRUE(TTransactionGuard::RunIf(transaction, [&] {
        insert("c4");
        return true;
    }));
    EXPECT_FALSE(transaction->active());
    EXPECT_EQ(clients(), 1);
}

TEST_F(TransactionGuardTest, TheFirstErrorIsToldWhenTheRollbackFailsToo) {
    // the connection is cut while the operation fails: the rollback fails, and the operation's
    // own error is the one the user reads
    const QString message = failureOf([&] {
        TTransactionGuard::Run(context().Transacao(), true, [&] {
            context().SqlExec("insert into client (id, seq, name) values ('c1', 1, 'Bruno')");
            // A second context attaches to the same file so it can end the first context's
            // attachment from outside while the guarded operation is still running.
            TBaseContext other;
            other.ConfigureStr(";databaseName=127.0.0.1:" + databasePath());
            // Clearing afterConnect keeps this extra context from running the hook the context
            // would otherwise run on connecting.
            other.Banco()->afterConnect = nullptr;
            ASSERT_TRUE(other.conectar());
            // Deleting every monitoring attachment except its own cuts off the guarded connection
            // mid-transaction, so the guard's rollback meets a dead connection.
            other.SqlExec("delete from mon$attachments where mon$attachment_id <> "
                          "current_connection");
            // The delete on the monitoring table only takes effect once this second transaction
            // commits.
            other.Transacao()->commit();
            throw Exception("a primeira falha");
        });
    });
    // The rollback's own error is not what comes out: the message is the one the operation threw.
    EXPECT_EQ(message, "a primeira falha");
    EXPECT_FALSE(context().Transacao()->active());
}

// The local file deleted or replaced while the program runs: the next save is refused rather
// than acknowledged and lost.
TEST_F(TransactionGuardTest, ASaveOnADatabaseFileThatVanishedIsRefused) {
    const struct {
        const char* what;
        bool replaced;
    } cases[] = {{"deleted", false}, {"replaced", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case begins connected; after the deleted case the context is disconnected, so the
        // second pass reconnects here.
        ASSERT_TRUE(context().connected() || context().conectar());
        TClientRepo* repo = TSingleton<TClientRepo>::GetInstance();
        TClient first;
        first.name = "Bruno";
        // A first save on the intact file must succeed, so the refusal that follows can only come
        // from the file being removed or swapped.
        ASSERT_TRUE(repo->Post(first));
        ASSERT_TRUE(QFile::remove(databasePath()));
        if (c.replaced) {
            ASSERT_TRUE(QFile::copy(TemplateDatabase(), databasePath()));
        }
        TClient second;
        second.name = "Carla";
        // The second save is made on the same repository and connection, after the file under it
        // was removed or replaced.
        const QString message = failureOf([&] { repo->Post(second); });
        EXPECT_TRUE(message.startsWith("O arquivo do banco de dados " + databasePath() +
                                       " foi apagado ou trocado por outro enquanto o programa o "
                                       "usava."))
            << message.toStdString();
        // Refusing the save also leaves the context disconnected.
        EXPECT_FALSE(context().connected());
        // In the deleted case nothing is left at the path, so the template is copied back for the
        // next case and the rest of the run; the replaced case already has a file there.
        if (!c.replaced) {
            ASSERT_TRUE(QFile::copy(TemplateDatabase(), databasePath()));
        }
    }
}

// What the open screens hear: the tables an operation wrote, with those the database keeps from
// them, once its outermost run commits; nothing when it is rolled back.
TEST_F(TransactionGuardTest, ACommitAnnouncesTheTablesItWroteAndARollbackNothing) {
    std::vector<QStringList> heard;
    // AfterCommit is static and outlives this test; it is reset at the end so no later commit
    // calls a lambda that captured this test's locals.
    TTransactionGuard::AfterCommit = [&](const QStringList& tables) { heard.push_back(tables); };
    FbTransaction* transaction = context().Transacao();
    // A write made outside any guarded run produces no announcement.
    exec("insert into plan_type (id, seq, name, kind, iscashorbank) "
         "values ('bank', 1, 'Banco', 0, 1)"); // outside any run: not heard
    EXPECT_TRUE(heard.empty());

    const auto pay = [&](const char* id) {
        context().SqlExec(QString("insert into financial (id, planid, amount, paidat) "
                                  "values ('%1', 'bank', 10, '2026-12-01')")
                              .arg(id));
    };
    // The outer run collects what its parts wrote: the inner run's insert into financial, an
    // update on client that matches no row yet still counts as a write, and a select on sales that
    // adds nothing.
    TTransactionGuard::Run(transaction, true, [&] {
        TTransactionGuard::Run(transaction, true, [&] { pay("f1"); });
        EXPECT_TRUE(heard.empty()); // the inner run commits nothing
        context().SqlExec("update client set name = 'Bruno' where id = 'none'");
        context().SqlScalar("select count(*) from sales");
    });
    ASSERT_EQ(heard.size(), 1u);
    // The list is expected in alphabetical order, e.g. client before financial, and
    // plan_balance_of before plan_balance_total, even though ChangedTables::Of gives those plan
    // tables in another order.
    EXPECT_EQ(heard[0], QStringList({"client", "financial", "plan_balance", "plan_balance_day",
                                     "plan_balance_of", "plan_balance_total"}));

    failureOf([&] {
        TTransactionGuard::Run(transaction, true, [&] {
            pay("f2");
            throw Exception("recusado");
        });
    });
    EXPECT_FALSE(TTransactionGuard::RunIf(transaction, [&] {
        pay("f3");
        return false;
    }));
    // The tables written by the thrown-out run (f2) and the false-returning run (f3) are dropped
    // with their rollbacks and never reach a later announcement.
    EXPECT_EQ(heard.size(), 1u); // neither rolled-back write is heard, nor at the next commit
    EXPECT_TRUE(TTransactionGuard::RunIf(transaction, [&] {
        context().SqlExec("delete from financial where id = 'f1'");
        return true;
    }));
    ASSERT_EQ(heard.size(), 2u);
    // Only the delete's tables are announced: client, written in an earlier committed run, does
    // not appear again.
    EXPECT_EQ(heard[1], QStringList({"financial", "plan_balance", "plan_balance_day",
                                     "plan_balance_of", "plan_balance_total"}));
    TTransactionGuard::AfterCommit = {};
}

// Of lowercases table names and accepts any letter case and leading spaces, and names the target
// of insert, update, delete, update-or-insert and merge, together with tables it derives from some
// of them (invoice_card for financial_forecast, the four plan_balance tables for financial).
// Selects and execute blocks name nothing. Reads is true when a select names any listed table,
// including a selectable procedure; plan_type_kinds does not count as plan_type, so names must
// match whole.
TEST(ChangedTablesTest, AWriteNamesItsTableAndWhatTheDatabaseKeepsFromIt) {
    const struct {
        const char* statement;
        QStringList tables;
    } cases[] = {
        {"insert into club (id) values ('1')", {"club"}},
        {"  UPDATE OR INSERT INTO Sales (id) values ('1') matching (id)", {"sales"}},
        {"update financial_forecast set amount = 1", {"financial_forecast", "invoice_card"}},
        {"delete from financial where id = '1'",
         {"financial", "plan_balance", "plan_balance_day", "plan_balance_total",
          "plan_balance_of"}},
        {"update inventory set quantity = 2", {"inventory", "aclub_signature_point_dates"}},
        {"merge into account a using client c on 1=0 when not matched then insert (id) "
         "values (c.id)",
         {"account"}},
        {"select * from club", {}},
        {"execute block as begin end", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChangedTables::Of(c.statement), c.tables) << c.statement;
    EXPECT_TRUE(ChangedTables::Reads("select c.*, pb.balance from plan_type c "
                                     "left join plan_balance pb on pb.planid = c.id",
                                     {"financial", "plan_balance"}));
    EXPECT_TRUE(ChangedTables::Reads("select * from plan_balance_of('1')",
                                     ChangedTables::Of("delete from financial where id = '1'")));
    EXPECT_FALSE(ChangedTables::Reads("select * from plan_type_kinds", {"plan_type"}));
}

} // namespace
