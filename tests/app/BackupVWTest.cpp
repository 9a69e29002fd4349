/*
 * Tests the main window's backup and restore menu actions against a real database. FileAnswers
 * stands in for the file dialogs, a MessageRecorder catches every message, and trigger() fires
 * each action by its object name. The first test backs up, adds a row, restores into a new file,
 * and checks that the new file becomes the database in use in the registry, the settings and the
 * live connection. The second walks through cases where the user gives up or the work fails, and
 * checks that nothing moves off the original database. The third runs only when a server is named
 * in the environment, and there the paths are typed instead of picked.
 */
#include "MessageRecorder.h"
#include "TestSupport.h"

#include "app/MainView.h"
#include "data/BaseSingleton.h"
#include "screens/FileDialogs.h"
#include "settings/BaseSettings.h"
#include "settings/RegistroWin.h"

#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// Answers the file questions in place of the dialogs, in the order they come, and keeps what
// was asked: "<caption> | <proposed path or folder>".
class FileAnswers {
public:
    // One lambda and one queue serve both the save and the open handler, so answers go out in the
    // order the questions come, whatever their kind. Once the queue is empty, each question gets
    // an empty string, which is what a cancelled file dialog returns.
    explicit FileAnswers(QStringList answers) : m_answers(std::move(answers)) {
        const auto answer = [this](QWidget*, const QString& caption, const QString& proposed,
                                   const QString&) {
            asked << caption + " | " + proposed;
            return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
        };
        // Each setter hands back the handler it replaces, and these are kept so the destructor can
        // put them back when the scope ends.
        m_save = SetSaveFileHandler(answer);
        m_open = SetOpenFileHandler(answer);
    }
    ~FileAnswers() {
        SetSaveFileHandler(std::move(m_save));
        SetOpenFileHandler(std::move(m_open));
    }
    QStringList asked;

private:
    QStringList m_answers;
    TSaveFileHandler m_save;
    TOpenFileHandler m_open;
};

class BackupViewTest : public DatabaseTest {
protected:
    // The single committed account makes accounts() start at 1. Counting accounts is how the tests
    // tell which database file the connection is on.
    void SetUp() override {
        DatabaseTest::SetUp();
        context().SqlExec("insert into account (id, seq, name) values ('a1', 1, 'Ana Conceição')");
        context().Transacao()->commit();
    }
    static QString today() { return QDate::currentDate().toString("yyyy-MM-dd"); }
    int accounts() { return context().SqlScalar("select count(*) from account").AsInteger; }
    QString storedDatabase() const {
        return RegistroWin::Read("DB", "DataBaseName", QString()).toString();
    }
    // ASSERT_NE inside a void helper only leaves this helper, so a missing action also fails the
    // test without stopping it.
    void trigger(TMainView& view, const char* name) {
        QAction* action = view.findChild<QAction*>(name);
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }
    MessageRecorder messages{true};
};

TEST_F(BackupViewTest, TheMenuBacksUpAndRestoresIntoANewDatabaseThatBecomesTheOneInUse) {
    TMainView view;
    view.WireScreen("TClientView", [] { return new QWidget; });
    view.show();
    // The backup goes into the program's folder, which is not where the first question proposes.
    // The second test relies on that to check that the next question starts where the last backup
    // went.
    const QString backup = programFolder() + "copia.fbk";
    {
        FileAnswers files({backup});
        trigger(view, "CopiaSeguranca1");
        // the first backup starts in the user's documents (else home), never in the program's
        // folder
        const QDir documentsFolder(
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        const QString documents =
            documentsFolder.exists() ? documentsFolder.absolutePath() : QDir::homePath();
        EXPECT_EQ(files.asked, QStringList{"Cópia de segurança | " + documents + "/KESTRAM-" +
                                           today() + ".fbk"});
    }
    ASSERT_TRUE(QFile::exists(backup));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.last().text,
              "Cópia de segurança gravada em " + QDir::toNativeSeparators(backup) + ".");
    EXPECT_FALSE(view.findChild<QWidget*>("ProgressDialog")); // gone with the work

    // a row written after the backup is not in the restored database
    context().SqlExec("insert into account (id, seq, name) values ('a2', 2, 'Bruno')");
    context().Transacao()->commit();
    // The screen is opened before the restore so the test can check that it gets closed. QPointer
    // turns null once the widget is deleted.
    QPointer<QWidget> screen = view.OpenScreen("TClientView");
    const QString restored = programFolder() + "restaurado.fdb";
    messages.clear();
    {
        // Two answers: the backup to read, then the new database file to create.
        FileAnswers files({backup, restored});
        trigger(view, "RestaurarCopia1");
        // the next one starts where the last backup went
        EXPECT_EQ(files.asked,
                  (QStringList{"Restaurar cópia | " + programFolder(),
                               "Banco novo para a cópia restaurada | " + programFolder() +
                                   "KESTRAM-restaurado-" + today() + ".fdb"}));
    }
    // One confirmation before the work and one report after it, in that order.
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_EQ(messages.messages()[0].kind, TMessageKind::Confirm);
    EXPECT_EQ(messages.messages()[0].text,
              "Restaurar a cópia " + QDir::toNativeSeparators(backup) + " no banco novo " +
                  QDir::toNativeSeparators(restored) +
                  "?\n\nTerminada a restauração, o banco novo passa a ser o banco em uso. O "
                  "banco atual, " +
                  QDir::toNativeSeparators(databasePath()) + ", fica onde está, sem alterações.");
    EXPECT_EQ(messages.last().text,
              "Cópia restaurada. O banco em uso agora é " + QDir::toNativeSeparators(restored) +
                  "; o anterior continua em " + QDir::toNativeSeparators(databasePath()) + ".");

    EXPECT_EQ(storedDatabase(), restored);
    EXPECT_EQ(TSingleton<TAppSettings>::GetInstance()->dataBaseName(), restored);
    EXPECT_TRUE(context().connected());
    EXPECT_EQ(context().GetParamsDB("databaseName"), "127.0.0.1:" + restored);
    EXPECT_EQ(context().SqlScalar("select name from account").AsString, "Ana Conceição");
    EXPECT_EQ(accounts(), 1);
    // Deferred deletions are flushed a few rounds so a screen closed with deleteLater is really
    // destroyed before the QPointer is checked.
    for (int round = 0; round < 3; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(screen); // it showed the other database's data
    // The original file is opened on a separate context. It must still hold both rows: 'a1' from
    // before the backup and 'a2' added after it.
    TBaseContext old;
    old.ConfigureStr(";databaseName=127.0.0.1:" + databasePath());
    ASSERT_TRUE(old.conectar());
    EXPECT_EQ(old.SqlScalar("select count(*) from account").AsInteger, 2);
}

TEST_F(BackupViewTest, GivingUpOrAFailureLeavesTheDatabaseInUse) {
    TMainView view;
    view.show();
    const QString backup = programFolder() + "copia.fbk";
    {
        FileAnswers files({backup});
        trigger(view, "CopiaSeguranca1");
    }
    ASSERT_TRUE(QFile::exists(backup));
    // Each case starts from the same state: connected to the original database, which holds one
    // account.
    struct Case {
        const char* name;
        const char* action;
        QStringList answers;
        bool confirm;
        QString error; // the start of the error shown; empty when nothing is shown
    };
    const Case cases[] = {
        {"no backup file chosen", "CopiaSeguranca1", {}, true, {}},
        {"unwritable backup",
         "CopiaSeguranca1",
         {programFolder() + "sem pasta/c.fbk"},
         true,
         "Não foi possível gravar a cópia de segurança em " +
             QDir::toNativeSeparators(programFolder() + "sem pasta/c.fbk")},
        {"no backup to restore chosen", "RestaurarCopia1", {}, true, {}},
        {"no new database chosen", "RestaurarCopia1", {backup}, true, {}},
        {"answered no", "RestaurarCopia1", {backup, programFolder() + "novo.fdb"}, false, {}},
        {"onto the database in use",
         "RestaurarCopia1",
         {backup, databasePath()},
         true,
         "O arquivo " + QDir::toNativeSeparators(databasePath()) + " já existe."},
        {"not a backup",
         "RestaurarCopia1",
         {databasePath(), programFolder() + "novo.fdb"},
         true,
         "O arquivo " + QDir::toNativeSeparators(databasePath()) +
             " não é uma cópia de segurança completa"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // Only the "answered no" case declines the confirmation. In the other cases, either no
        // confirmation is asked or the failure comes before or after it.
        messages.setConfirmAnswer(c.confirm);
        {
            FileAnswers files(c.answers);
            trigger(view, c.action);
        }
        QStringList errors;
        for (const auto& m : messages.messages())
            if (m.kind != TMessageKind::Confirm)
                errors << m.text;
        // Confirmations are left out of the errors. A case with an empty error must show nothing
        // else, and a failing case must show exactly one error, which must be the last message.
        if (c.error.isEmpty()) {
            EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        } else {
            ASSERT_EQ(errors.size(), 1);
            EXPECT_EQ(messages.last().kind, TMessageKind::Error);
            EXPECT_TRUE(errors[0].startsWith(c.error)) << errors[0].toStdString();
        }
        // an existing file is refused at once, before any question
        if (c.error.endsWith(" já existe.")) {
            EXPECT_EQ(messages.messages().size(), 1);
        }
        // No case may leave the proposed new database behind, not even "answered no", where its
        // path was given.
        EXPECT_FALSE(QFile::exists(programFolder() + "novo.fdb"));
        // After every case, the registry, the connection parameters and the row count must all
        // still point at the original database.
        EXPECT_EQ(storedDatabase(), databasePath());
        EXPECT_TRUE(context().connected());
        EXPECT_EQ(context().GetParamsDB("databaseName"), "127.0.0.1:" + databasePath());
        EXPECT_EQ(accounts(), 1);
    }
}

TEST_F(BackupViewTest, ForAServerDatabaseThePathsAreTypedAsTheServerSeesThem) {
    const QString server = qEnvironmentVariable("KESTRAM_TEST_SERVER");
    if (server.isEmpty())
        GTEST_SKIP() << "KESTRAM_TEST_SERVER is not set: no Firebird server for this run";
    // the server runs on this machine, so its paths are this machine's
    const QString original = freshDatabase("servidor.fdb");
    TAppSettings* settings = TSingleton<TAppSettings>::GetInstance();
    settings->setServerName(server);
    settings->setDataBaseName(original);
    settings->SaveSettings();
    context().ConfigureStr(settings->connectionString() +
                           ";passWord=" + qEnvironmentVariable("KESTRAM_TEST_SERVER_PASSWORD"));
    const QString backup = programFolder() + "servidor.fbk";
    const QString restored = programFolder() + "servidor-restaurado.fdb";
    // Three typed answers: the backup's target, the backup to restore (the same file), and the new
    // database.
    QStringList answers{backup, backup, restored}, asked;
    const TTypedPathHandler previous = SetTypedPathHandler(
        [&](QWidget*, const QString& caption, const QString& label, const QString& proposed) {
            asked << caption + " | " + proposed;
            EXPECT_TRUE(label.startsWith("O banco de dados está no servidor " + server + ":"))
                << label.toStdString();
            return answers.takeFirst();
        });
    // Given no answers, this FileAnswers only records questions. The check below expects it to
    // record none, which shows that no file dialog was opened for a server database.
    FileAnswers noFileDialogs({});
    TMainView view;
    view.show();
    trigger(view, "CopiaSeguranca1");
    EXPECT_EQ(messages.last().text, "Cópia de segurança gravada em " +
                                        QDir::toNativeSeparators(backup) + " no servidor " +
                                        server + ".");
    trigger(view, "RestaurarCopia1");
    // The previous handler is put back before the assertions, so a failing ASSERT cannot leave the
    // typed-path lambda in place with its reference to locals that have gone out of scope.
    SetTypedPathHandler(previous);
    EXPECT_TRUE(noFileDialogs.asked.isEmpty()) << noFileDialogs.asked.join('\n').toStdString();
    // the server writes over a file of the same name: its backup gets the time too
    ASSERT_FALSE(asked.isEmpty());
    // The backup's proposed name carries the date and a six-digit time, because the server would
    // write over a file of the same name. The restore question then proposes the date-only name,
    // not the file just written.
    EXPECT_TRUE(
        QRegularExpression("^Cópia de segurança \\| " +
                           QRegularExpression::escape(programFolder() + "KESTRAM-" + today()) +
                           "-\\d{6}\\.fbk$")
            .match(asked.takeFirst())
            .hasMatch());
    EXPECT_EQ(asked, (QStringList{
                         "Restaurar cópia | " + programFolder() + "KESTRAM-" + today() + ".fbk",
                         "Banco novo para a cópia restaurada | " + programFolder() +
                             "KESTRAM-restaurado-" + today() + ".fdb",
                     }));
    EXPECT_TRUE(messages.last().text.startsWith("Cópia restaurada."))
        << messages.last().text.toStdString();
    // For a server database, the restore keeps the server name in the registry and points the
    // connection at server:path instead of the local address.
    EXPECT_EQ(RegistroWin::Read("DB", "ServerName", QString()).toString(), server);
    EXPECT_EQ(storedDatabase(), restored);
    EXPECT_EQ(context().GetParamsDB("databaseName"), server + ":" + restored);
    EXPECT_TRUE(context().connected());
}

} // namespace
