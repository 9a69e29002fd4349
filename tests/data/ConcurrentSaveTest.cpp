/*
 * Tests that TClientRepo refuses a save when another user changed or deleted the record after it
 * was read. Each test reads cl1 with GetById, then lets otherUser run a statement on a separate
 * connection and commit it, and only then calls Post. A refused Post throws a specific message and
 * writes nothing, while a save after a fresh read succeeds. The last test repeats the check
 * against a server named in the environment and skips when none is set.
 */
#include "TestSupport.h"

#include "base/Exception.h"
#include "data/BaseSingleton.h"
#include "registers/ClientRepo.h"

namespace {

// Two users on one record: a save of a record that someone else changed or deleted after it
// was read is refused, and the other user's change stays.
class ConcurrentSaveTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        context().SqlExec("insert into client (id, seq, name, nickname) values "
                          "('cl1', 1, 'Bruno', 'Bola')");
        context().Transacao()->commit();
    }
    // the other user, on a connection of their own
    void otherUser(const QString& statement, const QString& location) {
        // Using its own context keeps the other user's commit independent of the test's open
        // transaction.
        TBaseContext other;
        other.ConfigureStr(location);
        ASSERT_TRUE(other.conectar());
        other.SqlExec(statement);
        other.Transacao()->commit();
    }
    QString local() const { return ";databaseName=127.0.0.1:" + databasePath(); }
    QString name() {
        return context().SqlScalar("select name from client where id = 'cl1'").AsString;
    }
};

// The other user changes only nickname, not the name being edited. The save is still refused, so a
// change to any field blocks it.
TEST_F(ConcurrentSaveTest, AChangeMadeMeanwhileIsNeverOverwritten) {
    TClientRepo* repo = TSingleton<TClientRepo>::GetInstance();
    std::unique_ptr<TClient> client = repo->GetById("cl1");
    otherUser("update client set nickname = 'Bolinha' where id = 'cl1'", local());
    client->name = "Bruno Souza";
    try {
        repo->Post(*client);
        FAIL() << "the save overwrote the other user's change";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "Este registro foi alterado por outro usuário depois que foi "
                               "aberto. Recarregue-o e faça as suas alterações de novo.");
    }
    EXPECT_EQ(name(), "Bruno");
    EXPECT_EQ(context().SqlScalar("select nickname from client where id = 'cl1'").AsString,
              "Bolinha");

    // read again, it saves, and saves again without being read anew
    client = repo->GetById("cl1");
    client->name = "Bruno Souza";
    EXPECT_TRUE(repo->Post(*client));
    client->name = "Bruno S.";
    // The second Post succeeds without a new GetById, so a successful save keeps the object usable
    // for the next one.
    EXPECT_TRUE(repo->Post(*client));
    EXPECT_EQ(name(), "Bruno S.");
}

TEST_F(ConcurrentSaveTest, ARecordDeletedMeanwhileIsNotWrittenBack) {
    TClientRepo* repo = TSingleton<TClientRepo>::GetInstance();
    std::unique_ptr<TClient> client = repo->GetById("cl1");
    otherUser("delete from client where id = 'cl1'", local());
    client->name = "Bruno Souza";
    try {
        repo->Post(*client);
        FAIL() << "a deleted record came back";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(),
                  "Este registro foi excluído por outro usuário depois que foi aberto. Nada foi "
                  "gravado.");
    }
    // The count of 0 shows that Post did not re-insert the deleted client.
    EXPECT_EQ(context().SqlScalar("select count(*) from client").AsInteger, 0);
}

TEST_F(ConcurrentSaveTest, TwoUsersOfAServerDatabase) {
    const QString server = qEnvironmentVariable("KESTRAM_TEST_SERVER");
    if (server.isEmpty())
        GTEST_SKIP() << "KESTRAM_TEST_SERVER is not set: no Firebird server for this run";
    const QString location = ";databaseName=" + server + ":" + freshDatabase("shared.fdb") +
                             ";passWord=" + qEnvironmentVariable("KESTRAM_TEST_SERVER_PASSWORD");
    otherUser("insert into client (id, seq, name) values ('cl1', 1, 'Bruno')", location);
    // ReleaseAll drops the existing repository and context, so the next GetInstance connects
    // through the connection source set on the next line.
    TSingletons::ReleaseAll();
    TBaseContext::SetConnectionSource([location] { return location; });
    TClientRepo* repo = TSingleton<TClientRepo>::GetInstance();
    std::unique_ptr<TClient> client = repo->GetById("cl1");
    otherUser("update client set name = 'Bruno Lima' where id = 'cl1'", location);
    client->name = "Bruno Souza";
    EXPECT_THROW(repo->Post(*client), Exception);
    client = repo->GetById("cl1");
    EXPECT_EQ(client->name, "Bruno Lima");
}

} // namespace
