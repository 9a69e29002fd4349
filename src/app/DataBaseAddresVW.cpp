/*
 * Lets the user point the program at a database. showEvent fills the fields from the stored
 * settings each time the dialog opens. The check box and the user field decide which fields can be
 * edited, and the browse button fills the file field from a file dialog. saveBtnClick builds a
 * login from the fields and tests it on a throwaway TBaseContext. Only when that connection
 * succeeds does it write the server, file and user to the settings singleton, move the password to
 * the keyring and point the shared TBaseContext at the new location.
 */
#include "DataBaseAddresVW.h"

#include "base/MessageHook.h"
#include "data/BaseContext.h"
#include "data/BaseSingleton.h"
#include "data/database/DatabaseAccess.h"
#include "screens/FileDialogs.h"
#include "settings/BaseSettings.h"
#include "settings/PasswordStore.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

// Builds the widgets with their object names and defaults, then lays them out as label-above-field
// rows in one grid column, with the browse button beside the file field. The values set here are
// replaced by showEvent before the user sees the dialog.
TDataBaseAddresView::TDataBaseAddresView(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DataBaseAddresView"));
    setWindowTitle(QStringLiteral("Configuração do banco de dados"));
    setModal(true);

    remoteHostCheck =
        new QCheckBox(QStringLiteral("O banco de dados está em outro computador"), this);
    remoteHostCheck->setObjectName(QStringLiteral("remoteHostCheck"));
    Label1 = new QLabel(QStringLiteral("Nome ou IP do computador"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ipAddress = new QLineEdit(QStringLiteral("127.0.0.1"), this);
    ipAddress->setObjectName(QStringLiteral("ipAddress"));
    Label1->setBuddy(ipAddress);
    Label2 = new QLabel(QStringLiteral("Endereço do banco de dados"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    databaseAddress = new QLineEdit(QStringLiteral("mubanco.fdp"), this);
    databaseAddress->setObjectName(QStringLiteral("databaseAddress"));
    databaseAddress->setMinimumWidth(360);
    Label2->setBuddy(databaseAddress);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    SpeedButton1->setToolTip(QStringLiteral("Procurar arquivo de banco de dados"));
    Label3 = new QLabel(QStringLiteral("Usuário do servidor"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    serverUser = new QLineEdit(this);
    serverUser->setObjectName(QStringLiteral("serverUser"));
    serverUser->setPlaceholderText(QStringLiteral("em branco: o administrador (SYSDBA)"));
    Label3->setBuddy(serverUser);
    Label4 = new QLabel(QStringLiteral("Senha"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    serverPassword = new QLineEdit(this);
    serverPassword->setObjectName(QStringLiteral("serverPassword"));
    serverPassword->setEchoMode(QLineEdit::Password);
    Label4->setBuddy(serverPassword);
    saveBtn = new QPushButton(QStringLiteral("Salvar"), this);
    saveBtn->setObjectName(QStringLiteral("saveBtn"));
    // Neither button is auto-default, so pressing Enter in a field neither saves nor cancels.
    saveBtn->setAutoDefault(false);
    cancelBtn = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelBtn->setObjectName(QStringLiteral("cancelBtn"));
    cancelBtn->setAutoDefault(false);

    auto* fields = new QGridLayout;
    fields->addWidget(remoteHostCheck, 0, 0, 1, 2);
    fields->addWidget(Label1, 1, 0, 1, 2);
    fields->addWidget(ipAddress, 2, 0);
    fields->addWidget(Label2, 3, 0, 1, 2);
    fields->addWidget(databaseAddress, 4, 0);
    fields->addWidget(SpeedButton1, 4, 1);
    fields->addWidget(Label3, 5, 0, 1, 2);
    fields->addWidget(serverUser, 6, 0);
    fields->addWidget(Label4, 7, 0, 1, 2);
    fields->addWidget(serverPassword, 8, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveBtn);
    buttons->addWidget(cancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    // clicked fires only on a user's click, not on setChecked, which is why showEvent calls
    // remoteHostCheckClick itself after loading the box.
    connect(remoteHostCheck, &QCheckBox::clicked, this, &TDataBaseAddresView::remoteHostCheckClick);
    // The password field follows the user field as it is typed: an empty user disables it.
    connect(serverUser, &QLineEdit::textChanged, this, &TDataBaseAddresView::enableServerFields);
    connect(SpeedButton1, &QToolButton::clicked, this, &TDataBaseAddresView::browseDatabaseFile);
    connect(saveBtn, &QPushButton::clicked, this, &TDataBaseAddresView::saveBtnClick);
    connect(cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    remoteHostCheck->setFocus();
}

void TDataBaseAddresView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the application's own show reloads the fields; a show from the window system, such as
    // restoring from minimized, keeps what the user typed.
    if (event->spontaneous())
        return;
    const TAppSettings* settings = TSingleton<TAppSettings>::GetInstance();
    // no server stored means this computer: the test and the save then use the same address
    const QString server = settings->serverName().trimmed().isEmpty() ? TAppSettings::LocalServer()
                                                                      : settings->serverName();
    ipAddress->setText(server);
    databaseAddress->setText(settings->dataBaseName());
    // Example: a stored server equal to LocalServer() leaves the box unchecked; any other name
    // checks it and enables the address field.
    remoteHostCheck->setChecked(server.trimmed() != TAppSettings::LocalServer());
    serverUser->setText(settings->userName());
    // The password is never read back into the field; saveBtnClick falls back to the known
    // password when the field is left empty.
    serverPassword->clear();
    // Applies the enabled state for the values just loaded, since setChecked does not emit
    // clicked.
    remoteHostCheckClick();
    remoteHostCheck->setFocus();
}

void TDataBaseAddresView::remoteHostCheckClick() {
    ipAddress->setEnabled(remoteHostCheck->isChecked());
    enableServerFields();
}

// the embedded engine of this machine needs no login
void TDataBaseAddresView::enableServerFields() {
    const bool remote = remoteHostCheck->isChecked();
    Label3->setEnabled(remote);
    serverUser->setEnabled(remote);
    // A password is asked for only when a user is named; an empty user leads saveBtnClick to
    // TLogin::Legacy(), which takes no password from this field.
    Label4->setEnabled(remote && !serverUser->text().trimmed().isEmpty());
    serverPassword->setEnabled(Label4->isEnabled());
}

void TDataBaseAddresView::browseDatabaseFile() {
    // The dialog opens in the folder of the current file and shows .fdb files. It deletes itself
    // when closed, and open() returns at once, so the choice arrives through fileSelected.
    auto* dialog =
        new QFileDialog(this, QStringLiteral("Abrir"), QFileInfo(databaseAddress->text()).path(),
                        QStringLiteral("Arquivo de banco de dados (*.fdb)"));
    dialog->setObjectName(QStringLiteral("OpenDialog1"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setDefaultSuffix(QStringLiteral("fdb"));
    ListFilesInUserFormats(*dialog);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& file) {
        // Only a file that exists is taken, and it is stored as an absolute path.
        if (QFileInfo::exists(file))
            databaseAddress->setText(QFileInfo(file).absoluteFilePath());
    });
    dialog->open();
}

void TDataBaseAddresView::saveBtnClick() {
    TAppSettings* settings = TSingleton<TAppSettings>::GetInstance();
    // When the box is unchecked, the server saved is LocalServer() and the user is empty, whatever
    // the disabled fields still hold.
    const QString server =
        remoteHostCheck->isChecked() ? ipAddress->text() : TAppSettings::LocalServer();
    const QString user = remoteHostCheck->isChecked() ? serverUser->text().trimmed() : QString();
    QString password = serverPassword->text();
    // the same user on the same server keeps the password it has
    if (!user.isEmpty() && password.isEmpty() && user == settings->userName() &&
        server.trimmed() == settings->serverName().trimmed())
        password = settings->KnownPassword();
    // A named user with no password, either typed or known, is refused before any connection is
    // tried.
    if (!user.isEmpty() && password.isEmpty()) {
        ShowMessage(TMessageKind::Error, QStringLiteral("Erro"),
                    QStringLiteral("Informe a senha do usuário %1 no campo \"Senha\".").arg(user));
        serverPassword->setFocus();
        return;
    }
    const TLogin login =
        user.isEmpty() ? TLogin::Legacy() : TLogin{user, password, DatabaseAccess::Role()};
    // a context of its own: a failed test leaves the program's connection as it was
    auto probe = std::make_unique<TBaseContext>();
    probe->ConfigureStr(
        TAppSettings::LoginString(ipAddress->text(), databaseAddress->text(), login));
    QString error = QStringLiteral("  ");
    const bool connected = probe->conectar(error);
    // The probe is released as soon as the test ends; only its result and error text are kept.
    probe.reset();
    if (!connected) {
        ShowMessage(TMessageKind::Error, QStringLiteral("Erro"),
                    QStringLiteral("Não foi possível conectar com os dados informados\n\n") +
                        error);
        return;
    }
    // The account name is read before the setters below so it can be compared with the one the new
    // server and user produce.
    const QString oldAccount = settings->KeyringAccount();
    settings->setServerName(server);
    settings->setDataBaseName(databaseAddress->text());
    settings->setUserName(user);
    // The settings are saved before the keyring is touched, so KeyringAccount() below already
    // reflects the new server and user.
    settings->SaveSettings();
    // a password kept for another user, or for a server no longer used, goes
    if (TPasswordStore::Installed() && !oldAccount.isEmpty() &&
        oldAccount != settings->KeyringAccount())
        TPasswordStore::Installed()->Remove(oldAccount);
    // With no user there is nothing to keep and the stored password is forgotten. Otherwise
    // KeepPassword's result picks the closing message.
    const bool keyringKept = user.isEmpty() || settings->KeepPassword(password);
    if (user.isEmpty())
        settings->ForgetPassword();
    // the next query connects to the new location
    TBaseContext* shared = TSingleton<TBaseContext>::GetInstance();
    shared->ConfigureStr(settings->LoginString());
    // Disconnecting after reconfiguring leaves no open connection on the old location.
    shared->desconectar();
    ShowMessage(TMessageKind::Warning, QStringLiteral("Atenção"),
                keyringKept
                    ? QStringLiteral("Endereço atualizado !!!")
                    : QStringLiteral("Endereço atualizado !!!\n\nNenhum chaveiro do sistema "
                                     "guardou a senha: ela será pedida de novo na próxima vez que "
                                     "o KESTRAM abrir."));
    // Accepting closes the dialog; TMainView refreshes its status bar on finished.
    accept();
}
