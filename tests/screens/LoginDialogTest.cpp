/*
 * Tests the login dialog that AskLogin opens, and the password question the program installs for
 * the database login. A FillLogin object polls for the modal dialog, records what it shows, types
 * the answers and closes it. The first test checks the title, the explanation, the preset user,
 * whether the user can be edited, the hidden password, and what AskLogin writes back. The second
 * configures a server, database and user with RegistroWin and installs the question with
 * StartUp::InstallLogin. It then checks that TAppSettings::LoginString asks once, reuses the
 * password after LoginAccepted, and asks again with the refusal text after LoginRefused.
 */
#include "TestSupport.h"

#include "app/StartUp.h"
#include "screens/LoginDialog.h"
#include "settings/BaseSettings.h"
#include "settings/PasswordStore.h"
#include "settings/RegistroWin.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace {

// The answers FillLogin gives. The user is left untouched only when the string is null, since the
// check is isNull; an empty but non-null string would clear the field. accept chooses between
// accept() and reject().
struct Typed {
    QString user; // typed over the shown one, unless null
    QString password;
    bool accept = true;
};

// Fills the login dialog that AskLogin opens and closes it, keeping what it showed.
struct Shown {
    QString title, text, user;
    bool userReadOnly = false;
    QLineEdit::EchoMode echo = QLineEdit::Normal;
};
// AskLogin blocks inside the dialog's own event loop, so a 10 ms timer is the only way to reach
// the dialog. The timer fires from within that loop, which means the FillLogin must be constructed
// before the call that opens the dialog.
class FillLogin {
public:
    explicit FillLogin(const Typed& typed) : m_typed(typed) {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { fill(); });
        m_timer.start();
    }
    Shown shown;

private:
    // Any modal widget not named "LoginDialog" is ignored. Once the dialog is found the timer
    // stops, so each FillLogin answers exactly one dialog. The lookups depend on child widgets
    // named loginUser, loginPassword and loginText.
    void fill() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != "LoginDialog")
            return;
        m_timer.stop();
        auto* user = dialog->findChild<QLineEdit*>("loginUser");
        auto* password = dialog->findChild<QLineEdit*>("loginPassword");
        // The state is captured before anything is typed, so shown.user holds the user AskLogin
        // preset (SYSDBA here), not the typed one.
        shown = {dialog->windowTitle(), dialog->findChild<QLabel*>("loginText")->text(),
                 user->text(), user->isReadOnly(), password->echoMode()};
        if (!m_typed.user.isNull())
            user->setText(m_typed.user);
        password->setText(m_typed.password);
        m_typed.accept ? dialog->accept() : dialog->reject();
    }
    Typed m_typed;
    QTimer m_timer;
};

using LoginDialogTest = FolderTest;

TEST_F(LoginDialogTest, AsksTheUserAndAHiddenPassword) {
    struct Case {
        bool userFixed;
        Typed typed;
        bool answered;
        const char* user;
    };
    // " admin " comes back trimmed as "admin". A fixed user types nothing and keeps SYSDBA. A
    // rejected dialog returns false, leaves the user as SYSDBA and leaves the password empty.
    const Case cases[] = {
        {false, {" admin ", "s;e=gredo", true}, true, "admin"},
        {true, {QString(), "s;e=gredo", true}, true, "SYSDBA"},
        {false, {"outro", "x", false}, false, "SYSDBA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.user.toStdString());
        QString user = "SYSDBA", password;
        FillLogin filling(c.typed);
        EXPECT_EQ(
            AskLogin(nullptr, "Login do administrador", "Explicação", user, password, c.userFixed),
            c.answered);
        const Shown& shown = filling.shown;
        EXPECT_EQ(shown.title, "Login do administrador");
        EXPECT_EQ(shown.text, "Explicação");
        EXPECT_EQ(shown.user, "SYSDBA");
        EXPECT_EQ(shown.userReadOnly, c.userFixed);
        EXPECT_EQ(shown.echo, QLineEdit::Password);
        EXPECT_EQ(user, c.user);
        EXPECT_EQ(password, c.answered ? c.typed.password : QString());
    }
}

// Without a keyring (as on CI) the program asks for the configured user's password, once in the
// session unless the server refuses it, with the user shown and not changed.
TEST_F(LoginDialogTest, WithoutAKeyringTheProgramAsksForThePasswordOnce) {
    RegistroWin::Write("DB", "ServerName", "servidor");
    RegistroWin::Write("DB", "DataBaseName", "/dados/k.fdb");
    RegistroWin::Write("DB", "UserName", "maria");
    StartUp::InstallLogin();
    TAppSettings settings;
    FillLogin filling({QString(), "segredo", true});
    // Calling LoginString is what opens the question, and the FillLogin built just before it
    // answers.
    EXPECT_TRUE(settings.LoginString().contains("passWord=segredo"));
    const Shown& shown = filling.shown;
    EXPECT_EQ(shown.title, "Senha do servidor");
    EXPECT_EQ(shown.text, "Digite a senha do usuário maria no servidor servidor.\n\nEla fica só na "
                          "memória até o KESTRAM fechar; para guardá-la no chaveiro do sistema, "
                          "informe-a em Mais › Configurar Banco.");
    EXPECT_TRUE(shown.userReadOnly);
    settings.LoginAccepted();
    // The first FillLogin has already stopped and no new one exists, so this passes only if the
    // accepted password is reused without asking.
    EXPECT_TRUE(settings.LoginString().contains("passWord=segredo")); // not asked again

    // refused by the server: the same question again, with the refusal above the fields
    EXPECT_TRUE(settings.LoginRefused());
    FillLogin again({QString(), "outra", true});
    EXPECT_TRUE(settings.LoginString().contains("passWord=outra"));
    EXPECT_EQ(again.shown.title, "Senha do servidor");
    EXPECT_EQ(again.shown.text,
              "O servidor recusou o usuário ou a senha. Confira e tente de novo.\n\n" + shown.text);
    // Clears the global password store and the password question so that later tests do not reach
    // this test's dialog.
    TPasswordStore::Install(nullptr);
    TAppSettings::SetAskPassword(nullptr);
}

} // namespace
