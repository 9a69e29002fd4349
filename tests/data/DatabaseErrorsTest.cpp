/*
 * Tests how database failures reach the user. Each must give a Portuguese sentence that says what
 * to do, while the engine's English text stays only in erros.log. Connection failures come from
 * real files: a missing file, a folder, small and large non-database files, and a file held by
 * another process. Write failures come from statements that break a column's size, a numeric
 * range, a unique key or a foreign key. Lost connections come from deleting attachments through
 * mon$attachments. The last test calls UserMessageOf and IsConnectionLost directly on FbError
 * values built from status codes and an OS error number.
 */
#include "TestSupport.h"

#include "base/Exception.h"
#include "data/BaseContext.h"
#include "data/firebird/FbError.h"
#include "data/firebird/FbErrorText.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <ibase.h>

namespace {

// The failures a user meets, as the program tells them: a Portuguese sentence with what to
// do, and a line in erros.log that keeps the engine's own text.
class DatabaseErrorsTest : public DatabaseTest {
protected:
    // Attaches a fresh context to the path through the local server and expects it to fail.
    // Returns the message the program would show; the context must not stay connected.
    QString failedConnection(const QString& path) {
        TBaseContext db;
        db.ConfigureStr(";databaseName=127.0.0.1:" + path);
        QString error;
        EXPECT_FALSE(db.conectar(error)) << path.toStdString();
        EXPECT_FALSE(db.connected());
        return error;
    }
    QString log() const { return ReadTextFile(programFolder() + "erros.log"); }
};

TEST_F(DatabaseErrorsTest, OpeningAFileThatIsNoDatabaseSaysWhatToDo) {
    QFile small(programFolder() + "nota.txt");
    ASSERT_TRUE(small.open(QIODevice::WriteOnly));
    small.write("não é um banco");
    small.close();
    QFile large(programFolder() + "foto.bin");
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    large.write(QByteArray(100000, 'x'));
    large.close();
    struct Case {
        QString path;
        const char* sentence;
        const char* detail;
    };
    // Each case pairs the sentence the message must hold with the engine's detail, which must
    // reach the log but never the message.
    const Case cases[] = {
        {programFolder() + "sumiu.fdb",
         "não foi encontrado. Indique o banco certo em Mais › "
         "Configurar Banco.",
         "No such file or directory"},
        {programFolder() + "settings", "é uma pasta, não um banco de dados.", "Is a directory"},
        {programFolder() + "nota.txt", "não é um banco de dados do KESTRAM.", "I/O error"},
        {programFolder() + "foto.bin", "não é um banco de dados do KESTRAM. Indique o banco certo",
         "is not a valid database"},
    };
    // The settings case needs a folder at a path where a database is expected.
    QDir().mkpath(programFolder() + "settings");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QString error = failedConnection(c.path);
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.sentence))) << error.toStdString();
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(c.path))) << error.toStdString();
        EXPECT_FALSE(error.contains(QString::fromUtf8(c.detail))) << error.toStdString();
        EXPECT_TRUE(log().contains(c.path)) << log().toStdString();
        EXPECT_TRUE(log().contains(QString::fromUtf8(c.detail))) << log().toStdString();
    }
}

TEST_F(DatabaseErrorsTest, AFileInUseByAnotherProgramAsksToCloseIt) {
    // another program holds the database open through its own engine
    QProcess other;
    // isql-fb opens the file by its path, not through the server, so it holds the file with its
    // own engine.
    other.start("isql-fb", {"-user", "sysdba", databasePath()});
    ASSERT_TRUE(other.waitForStarted());
    other.write("select count(*) from account;\n");
    // Waits for the query's answer, so the file is open before the program tries it.
    other.waitForReadyRead(10000);
    const QString error = failedConnection(databasePath());
    // The other program is stopped only after the failed attempt.
    other.write("quit;\n");
    other.closeWriteChannel();
    other.waitForFinished(10000);
    EXPECT_TRUE(error.contains("está aberto por outro programa. Feche o outro KESTRAM"))
        << error.toStdString();
    // The engine's incompatibility text must stay out of the message and be in the log.
    EXPECT_FALSE(error.contains("incompatible with current")) << error.toStdString();
    EXPECT_TRUE(log().contains("incompatible with current")) << log().toStdString();
}

TEST_F(DatabaseErrorsTest, WritingFailuresAreToldInPortuguese) {
    TBaseContext& db = context();
    db.SqlExec("insert into account (id, seq, name) values ('a1', 1, 'Ana')");
    db.Transacao()->commit();
    struct Case {
        const char* statement;
        const char* sentence;
        const char* detail;
    };
    // The cases are text too long for a column, a value too large for its field, a bigint sum past
    // its maximum, a duplicate key, and a reference to a row that does not exist.
    const Case cases[] = {
        {"update account set name = '%1' where id = 'a1'",
         "Um texto é maior do que o campo permite.", "string right truncation"},
        {"insert into club (id, seq, name, clubtype, limitemissions) values ('c9', 9, 'X', 0, "
         "99999999999)",
         "Um número é grande demais para o campo.", "overflow"},
        {"execute block as declare total bigint = 9223372036854775807; begin total = total + "
         "1; end",
         "Uma soma passou do maior número que o banco consegue guardar", "Integer overflow"},
        {"insert into account (id, seq, name) values ('a1', 2, 'Outra Ana')",
         "Já existe um registro com estes mesmos dados", "PRIMARY or UNIQUE KEY"},
        {"insert into financial (id, direction, planid, amount) values ('f1', 0, 'nenhum', 1)",
         "Este registro está ligado a outro que não existe mais", "FOREIGN KEY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        try {
            const QString statement = QString::fromUtf8(c.statement);
            // %1 is filled with 300 characters, more than the name column allows.
            db.SqlExec(statement.contains("%1") ? statement.arg(QString(300, 'x')) : statement);
            FAIL() << "the statement ran";
        } catch (const Exception& e) {
            // Portuguese alone: the engine's English goes to the log
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.sentence))) << e.what();
            EXPECT_FALSE(e.message().contains(QString::fromUtf8(c.detail))) << e.what();
            EXPECT_FALSE(e.message().contains("Detalhe")) << e.what();
            EXPECT_TRUE(log().contains(QString::fromUtf8(c.detail))) << log().toStdString();
        }
        // Rolls back after each failure, so the next case starts on a clean transaction.
        db.Transacao()->rollback();
    }
    // The Portuguese sentence is logged too, next to the engine's text.
    EXPECT_TRUE(log().contains("Um texto é maior do que o campo permite."));

    // two users on one row: the second is told to wait, never "deadlock"
    TBaseContext other;
    other.ConfigureStr(";databaseName=127.0.0.1:" + databasePath());
    ASSERT_TRUE(other.conectar());
    // The other context updates the row and leaves its transaction open, so the row stays locked
    // for the next update.
    other.SqlExec("update account set name = 'Ana Maria' where id = 'a1'");
    try {
        db.SqlExec("update account set name = 'Ana Paula' where id = 'a1'");
        FAIL() << "the second update ran";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "Outro usuário está alterando este mesmo registro. Aguarde um "
                               "instante e tente de novo.");
    }
    // The log keeps the engine's deadlock text after Detalhe.
    EXPECT_TRUE(log().contains("Detalhe: deadlock")) << log().toStdString();
    // Ends both transactions, so the lock is released.
    db.Transacao()->rollback();
    other.Transacao()->commit();
}

TEST_F(DatabaseErrorsTest, ALostConnectionIsToldAndMadeAgainOnTheNextOperation) {
    // Runs on the local server, and also on a network server when one is configured.
    QStringList locations{";databaseName=127.0.0.1:" + databasePath()};
    const QString server = qEnvironmentVariable("KESTRAM_TEST_SERVER");
    if (!server.isEmpty())
        locations << ";databaseName=" + server + ":" + freshDatabase("server.fdb") +
                         ";passWord=" + qEnvironmentVariable("KESTRAM_TEST_SERVER_PASSWORD");
    for (const QString& location : locations) {
        SCOPED_TRACE(location.toStdString());
        TBaseContext db;
        db.ConfigureStr(location);
        ASSERT_TRUE(db.conectar());
        db.SqlExec("insert into account (id, seq, name) values ('a1', 1, 'Ana')");
        db.Transacao()->commit();
        // This context's attachment id, so that exactly this attachment can be ended from another
        // context.
        const qint64 attachment =
            db.SqlScalar("select current_connection from rdb$database").Value.toLongLong();
        db.Transacao()->commit();
        {
            // the attachment is shut down under the program, as a server restart would
            TBaseContext admin;
            admin.ConfigureStr(location);
            ASSERT_TRUE(admin.conectar());
            admin.SqlExec(QString("delete from mon$attachments where mon$attachment_id = %1")
                              .arg(attachment));
            admin.Transacao()->commit();
        }
        try {
            db.SqlExec("update account set name = 'Ana Maria' where id = 'a1'");
            db.Transacao()->commit();
            // Reaching this line means a write on a lost attachment was reported as saved.
            FAIL() << "a write on a lost connection was taken for saved";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.message().startsWith("A conexão com o banco de dados foi perdida"))
                << e.what();
        }
        // The failure leaves the context marked as disconnected.
        EXPECT_FALSE(db.connected());
        // the next operation connects again and works; what failed was not saved
        EXPECT_EQ(db.SqlScalar("select name from account where id = 'a1'").AsString, "Ana");
        db.SqlExec("update account set name = 'Ana Paula' where id = 'a1'");
        db.Transacao()->commit();
        EXPECT_EQ(db.SqlScalar("select name from account where id = 'a1'").AsString, "Ana Paula");
    }
}

// A lost connection to a database that can no longer be opened (its file deleted under the
// server, which let it go when its attachments ended) says so: no "try again" that cannot
// succeed, and no English on the retries.
TEST_F(DatabaseErrorsTest, ALostConnectionToADatabaseThatIsGoneSaysWhatARetryWouldMeet) {
    const QString server = qEnvironmentVariable("KESTRAM_TEST_SERVER");
    if (server.isEmpty())
        GTEST_SKIP() << "KESTRAM_TEST_SERVER is not set: no Firebird server for this run";
    const QString file = freshDatabase("server.fdb");
    const QString location = ";databaseName=" + server + ":" + file +
                             ";passWord=" + qEnvironmentVariable("KESTRAM_TEST_SERVER_PASSWORD");
    TBaseContext db;
    db.ConfigureStr(location);
    ASSERT_TRUE(db.conectar());
    db.SqlExec("insert into account (id, seq, name) values ('a1', 1, 'Ana')");
    db.Transacao()->commit();
    // The file is deleted while the context is still attached.
    ASSERT_TRUE(QFile::remove(file));
    {
        TBaseContext admin;
        admin.ConfigureStr(location);
        ASSERT_TRUE(admin.conectar());
        // Ends every other attachment, the test's context included, so the server lets the deleted
        // file go.
        admin.SqlExec("delete from mon$attachments where mon$attachment_id <> current_connection");
        admin.Transacao()->commit();
    }
    // The first failure and a retry must both give the same not-found sentence.
    for (const char* attempt : {"the operation that finds the connection lost", "a retry"}) {
        SCOPED_TRACE(attempt);
        try {
            db.SqlExec("update account set name = 'Ana Maria' where id = 'a1'");
            db.Transacao()->commit();
            ADD_FAILURE() << "saved on a database that is gone";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), "O banco de dados " + server + ":" + file +
                                       " não foi encontrado. Indique o banco certo em Mais › "
                                       "Configurar Banco.");
        }
        EXPECT_FALSE(db.connected());
    }
}

TEST(DatabaseErrorTextTest, EveryFailureAUserMeetsHasItsSentence) {
    struct Case {
        std::vector<long> codes;
        long osError;
        const char* sentence; // nullptr: the engine's text alone
    };
    const Case cases[] = {
        {{isc_no_priv}, 0, "é somente leitura. Peça acesso de gravação"},
        {{isc_io_error}, 13, "Sem permissão para abrir o banco de dados"},
        {{isc_network_error}, 0, "O servidor do banco de dados não responde."},
        {{isc_net_write_err}, 0, "A conexão com o banco de dados foi perdida"},
        {{isc_shutdown}, 0, "foi desligado pelo administrador do servidor e não aceita conexões"},
        {{isc_deadlock, isc_update_conflict}, 0, "Outro usuário está alterando"},
        {{isc_lock_timeout, isc_lock_conflict}, 0, "Outro usuário está alterando"},
        {{isc_io_error, isc_io_write_err}, 28, "Não há espaço livre no disco do banco de dados"},
        {{isc_no_meta_update}, 0, "Não foi possível mudar a estrutura do banco de dados"},
        {{isc_dsql_error}, 0, nullptr},
    };
    for (const Case& c : cases) {
        // Every case uses the same English text, which must never appear in a sentence shown to
        // the user.
        const FbError error("no permission for read-write access to database /x.fdb", c.codes,
                            c.osError);
        const QString message = UserMessageOf(error, "/x.fdb");
        if (c.sentence) {
            EXPECT_TRUE(message.contains(QString::fromUtf8(c.sentence))) << message.toStdString();
            EXPECT_FALSE(message.contains(error.message())) << message.toStdString();
        } else {
            // Codes with no sentence of their own give the engine's text unchanged.
            EXPECT_EQ(message, error.message());
        }
        // Only a network write error or a shutdown as the first code counts as a lost connection.
        EXPECT_EQ(IsConnectionLost(error),
                  c.codes.front() == isc_net_write_err || c.codes.front() == isc_shutdown);
    }
}

} // namespace
