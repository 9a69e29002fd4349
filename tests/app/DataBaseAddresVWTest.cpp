/*
 * Tests the database-location dialog TDataBaseAddresView against the stored settings. Each test
 * writes a server and a database name to the "DB" section with store(), builds a dialog and drives
 * it with QTest clicks and key presses. It then checks the fields, the stored values, the
 * TAppSettings singleton and the shared TBaseContext. MessageRecorder collects every message the
 * dialog shows, so tests can count them and check their kind, caption and text.
 */
#include "MessageRecorder.h"
#include "TestSupport.h"

#include "app/DataBaseAddresVW.h"
#include "data/BaseSingleton.h"
#include "settings/BaseSettings.h"
#include "settings/RegistroWin.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

class DataBaseAddresVWTest : public DatabaseTest {
protected:
    // The settings singleton is released first so no later test sees values cached here; the base
    // teardown then runs.
    void TearDown() override {
        TSingleton<TAppSettings>::ReleaseInstance();
        DatabaseTest::TearDown();
    }
    // Releasing the singleton before writing means the next TAppSettings instance is built after
    // these writes, not from earlier values.
    static void store(const QString& server, const QString& database) {
        TSingleton<TAppSettings>::ReleaseInstance();
        RegistroWin::Write("DB", "ServerName", server);
        RegistroWin::Write("DB", "DataBaseName", database);
    }
    // An empty QString default makes a missing key compare equal to "".
    static QString stored(const char* name) {
        return RegistroWin::Read("DB", name, QString()).toString();
    }

    // Holds the messages instead of showing them; tests end with empty() to prove that nothing was
    // shown.
    MessageRecorder messages;
};

TEST_F(DataBaseAddresVWTest, ShowsTheStoredLocation) {
    struct Shown {
        const char* server;
        bool remote;
        const char* host; // what the host field shows
    };
    // no server stored means this computer, so the test and the save use the same address
    const Shown cases[] = {{"127.0.0.1", false, "127.0.0.1"}, {" 127.0.0.1 ", false, " 127.0.0.1 "},
                           {"servidor", true, "servidor"},    {"localhost", true, "localhost"},
                           {"", false, "127.0.0.1"},          {"  ", false, "127.0.0.1"}};
    for (const Shown& c : cases) {
        // Failures are labelled with the stored server string.
        SCOPED_TRACE(c.server);
        store(c.server, "/dados/kestram.fdb");
        TDataBaseAddresView view;
        view.show();
        EXPECT_EQ(view.windowTitle(), "Configuração do banco de dados");
        EXPECT_EQ(view.ipAddress->text(), c.host);
        EXPECT_EQ(view.databaseAddress->text(), "/dados/kestram.fdb");
        EXPECT_EQ(view.remoteHostCheck->isChecked(), c.remote);
        EXPECT_EQ(view.ipAddress->isEnabled(), c.remote);
        // Focus starts on the check box, not on a text field.
        EXPECT_EQ(view.focusWidget(), view.remoteHostCheck);

        // Clicking toggles the box, and the host field's enabled state follows it both ways.
        QTest::mouseClick(view.remoteHostCheck, Qt::LeftButton);
        EXPECT_EQ(view.ipAddress->isEnabled(), !c.remote);
    }
    EXPECT_TRUE(messages.empty());
}

// The view is never shown, so these texts must already be set by the constructor.
TEST_F(DataBaseAddresVWTest, TextsOfTheDialog) {
    store("127.0.0.1", databasePath());
    TDataBaseAddresView view;
    EXPECT_EQ(view.remoteHostCheck->text(), "O banco de dados está em outro computador");
    EXPECT_EQ(view.Label1->text(), "Nome ou IP do computador");
    EXPECT_EQ(view.Label2->text(), "Endereço do banco de dados");
    EXPECT_EQ(view.SpeedButton1->toolTip(), "Procurar arquivo de banco de dados");
    EXPECT_EQ(view.saveBtn->text(), "Salvar");
    EXPECT_EQ(view.ipAddress->text(), "127.0.0.1");
    EXPECT_EQ(view.databaseAddress->text(), "mubanco.fdp");
}

// The login is for a server: the embedded engine of this machine takes none, and the
// password is asked only with a user.
TEST_F(DataBaseAddresVWTest, TheServersUserAndPasswordBelongToAServer) {
    store("servidor", databasePath());
    // UserName is written after store(), which only sets the server and the database.
    RegistroWin::Write("DB", "UserName", "maria");
    TDataBaseAddresView view;
    view.show();
    EXPECT_EQ(view.Label3->text(), "Usuário do servidor");
    EXPECT_EQ(view.Label4->text(), "Senha");
    EXPECT_EQ(view.serverUser->text(), "maria");
    // The password is never filled in from the settings, even when a user is stored.
    EXPECT_TRUE(view.serverPassword->text().isEmpty());
    EXPECT_EQ(view.serverPassword->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(view.serverUser->isEnabled());
    EXPECT_TRUE(view.serverPassword->isEnabled());

    // a user without a password known or typed is not tried
    QTest::mouseClick(view.saveBtn, Qt::LeftButton);
    // Exactly one message, and no connection was attempted: the dialog stays open.
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.last().text, "Informe a senha do usuário maria no campo \"Senha\".");
    EXPECT_TRUE(view.isVisible());

    // Clearing the user disables the password field, while the user field itself stays editable.
    view.serverUser->clear();
    EXPECT_TRUE(view.serverUser->isEnabled());
    EXPECT_FALSE(view.serverPassword->isEnabled());
    view.serverUser->setText("maria");
    // Unticking the box disables both login fields, because the local engine takes no login.
    QTest::mouseClick(view.remoteHostCheck, Qt::LeftButton);
    EXPECT_FALSE(view.serverUser->isEnabled());
    EXPECT_FALSE(view.serverPassword->isEnabled());
    view.ipAddress->setText("127.0.0.1");
    // The user field still holds "maria", yet saving for the local server stores an empty
    // UserName.
    QTest::mouseClick(view.saveBtn, Qt::LeftButton);
    EXPECT_EQ(messages.last().text, "Endereço atualizado !!!");
    EXPECT_EQ(stored("ServerName"), "127.0.0.1");
    EXPECT_EQ(stored("UserName"), "");
}

TEST_F(DataBaseAddresVWTest, SavesAfterASuccessfulTestConnection) {
    store("127.0.0.1", databasePath());
    TBaseContext& shared = context();
    // The shared context is connected first, so the test can see that a save drops it and points
    // it at the new file.
    ASSERT_TRUE(shared.conectar());
    // A second valid database, so that the test connection made on save succeeds.
    const QString other = freshDatabase("outro.fdb");

    TDataBaseAddresView view;
    view.show();
    view.databaseAddress->setText(other);
    view.ipAddress->setText("127.0.0.1");
    QTest::mouseClick(view.saveBtn, Qt::LeftButton);

    ASSERT_EQ(messages.messages().size(), 1);
    // The success note arrives as a Warning with the caption Atenção, not as an information
    // message.
    EXPECT_EQ(messages.last().kind, TMessageKind::Warning);
    EXPECT_EQ(messages.last().caption, "Atenção");
    EXPECT_EQ(messages.last().text, "Endereço atualizado !!!");
    EXPECT_EQ(view.result(), QDialog::Accepted);
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(stored("ServerName"), "127.0.0.1");
    EXPECT_EQ(stored("DataBaseName"), other);
    // The singleton already holds the new name, with no release in between.
    EXPECT_EQ(TSingleton<TAppSettings>::GetInstance()->dataBaseName(), other);

    // the shared context reconnects to the new location on its next query
    EXPECT_FALSE(shared.connected());
    EXPECT_EQ(shared.GetParamsDB("databaseName"), "127.0.0.1:" + other);
    EXPECT_TRUE(shared.conectar());
}

TEST_F(DataBaseAddresVWTest, AnUntickedBoxSavesTheLocalServer) {
    store("servidor", databasePath());
    TDataBaseAddresView view;
    view.show();
    ASSERT_TRUE(view.remoteHostCheck->isChecked());
    view.ipAddress->setText("127.0.0.1");
    QTest::mouseClick(view.remoteHostCheck, Qt::LeftButton);
    QTest::mouseClick(view.saveBtn, Qt::LeftButton);
    EXPECT_EQ(stored("ServerName"), "127.0.0.1");
    EXPECT_EQ(stored("DataBaseName"), databasePath());
}

TEST_F(DataBaseAddresVWTest, AFailedTestKeepsTheDialogOpenAndSavesNothing) {
    store("127.0.0.1", databasePath());
    TBaseContext& shared = context();
    ASSERT_TRUE(shared.conectar());
    // A path in the program folder where no file was created.
    const QString missing = programFolder() + "nao-existe.fdb";

    TDataBaseAddresView view;
    view.show();
    view.databaseAddress->setText(missing);
    // The host field keeps the stored 127.0.0.1.
    QTest::mouseClick(view.saveBtn, Qt::LeftButton);

    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.last().kind, TMessageKind::Error);
    EXPECT_EQ(messages.last().caption, "Erro");
    const QString prefix = "Não foi possível conectar com os dados informados\n\n";
    EXPECT_TRUE(messages.last().text.startsWith(prefix)) << messages.last().text.toStdString();
    // The message must carry more than the prefix, meaning the engine's reason follows the blank
    // line.
    EXPECT_GT(messages.last().text.trimmed().size(), prefix.trimmed().size());
    EXPECT_TRUE(view.isVisible());
    EXPECT_NE(view.result(), QDialog::Accepted);
    // After a failure nothing changes: the stored name, the singleton and the shared connection
    // with its old parameters all stay as they were.
    EXPECT_EQ(stored("DataBaseName"), databasePath());
    EXPECT_EQ(TSingleton<TAppSettings>::GetInstance()->dataBaseName(), databasePath());
    EXPECT_TRUE(shared.connected());
    EXPECT_EQ(shared.GetParamsDB("databaseName"), "127.0.0.1:" + databasePath());

    // pressing again retries
    QTest::mouseClick(view.saveBtn, Qt::LeftButton);
    // A second press makes a second attempt and a second message, so a failure does not disable
    // Salvar.
    EXPECT_EQ(messages.messages().size(), 2);
    view.databaseAddress->setText(databasePath());
    QTest::mouseClick(view.saveBtn, Qt::LeftButton);
    EXPECT_EQ(messages.last().text, "Endereço atualizado !!!");
    EXPECT_FALSE(view.isVisible());
}

TEST_F(DataBaseAddresVWTest, BrowsingPutsThePickedFileInTheAddress) {
    store("127.0.0.1", databasePath());
    const QString other = freshDatabase("escolhido.fdb");
    TDataBaseAddresView view;
    view.show();
    // The button creates a file dialog as a child of the view, named OpenDialog1, which the test
    // finds by that name.
    QTest::mouseClick(view.SpeedButton1, Qt::LeftButton);
    auto* dialog = view.findChild<QFileDialog*>("OpenDialog1");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->defaultSuffix(), "fdb");
    EXPECT_EQ(dialog->nameFilters(), QStringList{"Arquivo de banco de dados (*.fdb)"});
    dialog->selectFile(other);
    // accept is called through the meta-object system; the address field must then hold the
    // selected file's path.
    QMetaObject::invokeMethod(dialog, "accept");
    EXPECT_EQ(view.databaseAddress->text(), other);
    EXPECT_TRUE(messages.empty());
}

// Nothing is changed until Salvar: Cancelar and Esc close the dialog as it was, and it fits
// the most common laptop screen.
TEST_F(DataBaseAddresVWTest, CancelOrEscLeavesTheStoredLocation) {
    store("127.0.0.1", databasePath());
    // One pass closes with Cancelar and one with Esc, each on a new view.
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Esc" : "Cancelar");
        TDataBaseAddresView view;
        view.show();
        // Waits until the window is exposed, so the size checks read its real geometry.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        EXPECT_EQ(view.cancelBtn->text(), "Cancelar");
        EXPECT_LE(view.width(), 1366);
        EXPECT_LE(view.height(), 768);
        // A typed path that must not reach the stored settings.
        view.databaseAddress->setText("/outro/lugar.fdb");
        if (byKey)
            QTest::keyClick(view.databaseAddress, Qt::Key_Escape);
        else
            QTest::mouseClick(view.cancelBtn, Qt::LeftButton);
        EXPECT_FALSE(view.isVisible());
        // Both ways close with Rejected, and the stored name stays the one set up above.
        EXPECT_EQ(view.result(), QDialog::Rejected);
        EXPECT_EQ(stored("DataBaseName"), databasePath());
    }
    EXPECT_TRUE(messages.empty());
}

} // namespace
