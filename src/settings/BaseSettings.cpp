/*
 * Keeps the database location (server, file, user), loaded from and saved to the user's settings,
 * and builds connection strings from it. LoginString chooses the built-in login when there is no
 * user of its own, and warns once when that login goes to a remote server. Otherwise it uses the
 * password held for this session or by the keyring, or asks through the function installed with
 * SetAskPassword. A typed password waits in FtypedPassword until LoginAccepted makes it the
 * session's, and LoginRefused clears everything so the next LoginString asks again.
 * UseAsConnectionSource hands these calls, on the singleton, to TBaseContext.
 */
#include "BaseSettings.h"

#include "PasswordStore.h"
#include "RegistroWin.h"
#include "base/Exception.h"
#include "base/MessageHook.h"
#include "data/BaseContext.h"
#include "data/BaseSingleton.h"
#include "data/database/DatabaseAccess.h"

#include <QDir>
#include <QFileInfo>
#include <utility>

namespace {

// Every key in this file is read and written under this one settings group, the once-only warning
// flag among them.
const QString kIdentifier = QStringLiteral("DB");

// Shared by every instance; it stays empty until SetAskPassword installs a function, and an empty
// one means there is no one to ask.
TAppSettings::TAskPassword& askPassword() {
    static TAppSettings::TAskPassword ask;
    return ask;
}

// Set only through setEnginePlugin; while it is empty, the path found on the system is used.
QString& enginePluginOverride() {
    static QString path;
    return path;
}

// libfbclient looks for the engine in its own plugin folder, which Debian puts under the
// multiarch library folder.
QString installedEnginePlugin() {
    const QString relative = QStringLiteral("firebird/3.0/plugins/libEngine12.so");
    const QStringList libraryFolders =
        QDir(QStringLiteral("/usr/lib"))
            .entryList({QStringLiteral("*-linux-gnu*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    // The first multiarch folder that holds the plugin wins; when none holds it, a fixed path is
    // returned that may not exist.
    for (const QString& folder : libraryFolders) {
        const QString candidate = QStringLiteral("/usr/lib/") + folder + '/' + relative;
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return QStringLiteral("/usr/lib/x86_64-linux-gnu/") + relative;
}

} // namespace

QString TAppSettings::EnginePlugin() {
    if (!enginePluginOverride().isEmpty())
        return enginePluginOverride();
    // Searched only once per process, so a plugin installed later is not seen; the override is
    // still checked on each call before this.
    static const QString installed = installedEnginePlugin();
    return installed;
}

void TAppSettings::setEnginePlugin(const QString& path) {
    enginePluginOverride() = path;
}

TAppSettings::TAppSettings() {
    FdataBaseName =
        RegistroWin::Read(kIdentifier, QStringLiteral("DataBaseName"), QString()).toString();
    FserverName =
        RegistroWin::Read(kIdentifier, QStringLiteral("ServerName"), QString()).toString();
    // The user is trimmed on load, as setUserName does; the server and file are kept as stored and
    // are trimmed only where they are compared or shown.
    FuserName =
        RegistroWin::Read(kIdentifier, QStringLiteral("UserName"), QString()).toString().trimmed();
}

bool TAppSettings::HasOwnLogin() const {
    return FserverName.trimmed() != LocalServer() && !FserverName.trimmed().isEmpty() &&
           !FuserName.isEmpty();
}

namespace {

// Said once: the server is used as its administrator, with the password every copy of the
// program carries.
void tellAdministratorLogin(const QString& server) {
    const QString shown = QStringLiteral("AdminLoginTold");
    if (RegistroWin::Read(kIdentifier, shown, false).toBool())
        return;
    // The flag is written before the message is shown, and its key names no server, so after the
    // first call the warning stays silent for every server.
    RegistroWin::Write(kIdentifier, shown, true);
    ShowMessage(TMessageKind::Warning, QStringLiteral("Atenção"),
                QStringLiteral("O KESTRAM entra no servidor %1 como o administrador do servidor "
                               "(SYSDBA), com a senha que vem no programa: quem tiver o programa "
                               "pode ler, alterar ou apagar todos os bancos desse servidor.\n\n"
                               "Peça a quem cuida do servidor um usuário seu (criado com "
                               "scripts/office-server) e informe-o nos campos \"Usuário do "
                               "servidor\" e \"Senha\" em Mais › Configurar Banco.")
                    .arg(server.trimmed()));
}

} // namespace

// Separated by a character no one types, so that a password may hold ";".
QString TAppSettings::LoginString(const QString& server, const QString& file, const TLogin& login) {
    // The empty first entry makes the joined string begin with the separator, just as
    // connectionString begins with ';'.
    QStringList entries{QString(), QStringLiteral("databaseName=") + server + ':' + file,
                        QStringLiteral("userName=") + login.user,
                        QStringLiteral("passWord=") + login.password};
    if (!login.role.isEmpty())
        entries << QStringLiteral("roleName=") + login.role;
    return entries.join(QChar(0x1f));
}

QString TAppSettings::KeyringAccount() const {
    return HasOwnLogin() ? FuserName + '@' + FserverName.trimmed() : QString();
}

QString TAppSettings::KnownPassword() {
    // The keyring is read only when the session has no password; a password found there is marked
    // as coming from the keyring, so a refusal can tell that the kept copy no longer works.
    if (FsessionPassword.isEmpty() && TPasswordStore::Installed()) {
        QString kept;
        if (TPasswordStore::Installed()->Read(KeyringAccount(), kept) ==
            TPasswordStore::TRead::Found) {
            FsessionPassword = kept;
            FsessionFromKeyring = true;
        }
    }
    return FsessionPassword;
}

bool TAppSettings::KeepPassword(const QString& password) {
    // Clearing first drops any pending refusal or typed password, so the next LoginString uses
    // this one instead of asking; the session keeps it even when the keyring write fails, and the
    // result reports only the keyring.
    ForgetPassword();
    FsessionPassword = password;
    return TPasswordStore::Installed() &&
           TPasswordStore::Installed()->Write(KeyringAccount(), password);
}

void TAppSettings::ForgetPassword() {
    FsessionPassword.clear();
    FsessionFromKeyring = false;
    FtypedPassword.clear();
    FtypedReplacesKept = false;
    FloginRefused = false;
}

void TAppSettings::LoginAccepted() {
    FloginRefused = false;
    if (FtypedPassword.isEmpty())
        return;
    FsessionPassword = std::exchange(FtypedPassword, QString());
    FsessionFromKeyring = false;
    // The keyring is written only when the accepted password replaces a kept one that was refused;
    // a first typed password, with nothing in the keyring, stays in the session only.
    if (std::exchange(FtypedReplacesKept, false) && TPasswordStore::Installed())
        TPasswordStore::Installed()->Write(KeyringAccount(), FsessionPassword);
}

bool TAppSettings::LoginRefused() {
    // With no user of its own or no one to ask, it returns false and no state changes, since
    // asking again could not help.
    if (!HasOwnLogin() || !askPassword())
        return false;
    // a refused password from the keyring is replaced by the one that logs in
    FtypedReplacesKept = FtypedReplacesKept || (FtypedPassword.isEmpty() && FsessionFromKeyring);
    FsessionPassword.clear();
    FsessionFromKeyring = false;
    FtypedPassword.clear();
    FloginRefused = true;
    return true;
}

TAppSettings::TAskPassword TAppSettings::SetAskPassword(TAskPassword ask) {
    return std::exchange(askPassword(), std::move(ask));
}

QString TAppSettings::LoginString() {
    if (!HasOwnLogin()) {
        if (FserverName.trimmed() != LocalServer() && !FserverName.trimmed().isEmpty())
            tellAdministratorLogin(FserverName);
        return LoginString(FserverName, FdataBaseName, TLogin::Legacy());
    }
    // After a refusal the known password is skipped, so the stale keyring copy is not read back
    // and sent again.
    QString password = FloginRefused ? QString() : KnownPassword();
    if (password.isEmpty()) {
        // no keyring, nothing in it, or refused: asked for, and kept once the server accepts it
        const TPasswordQuestion question{FserverName.trimmed(), FuserName, FloginRefused,
                                         FtypedReplacesKept};
        // Fails when no function is installed, when the user gives up, or when the answer is
        // empty.
        if (!askPassword() || !askPassword()(question, password) || password.isEmpty())
            throw Exception(QStringLiteral("Sem a senha do usuário %1, o KESTRAM não entra no "
                                           "servidor %2. Informe-a no campo \"Senha\" em Mais › "
                                           "Configurar Banco.")
                                .arg(FuserName, FserverName.trimmed()));
        // Kept apart from the session password until the server accepts it through LoginAccepted.
        FtypedPassword = password;
    }
    return LoginString(FserverName, FdataBaseName, {FuserName, password, DatabaseAccess::Role()});
}

bool TAppSettings::HasLocation() const {
    return !FdataBaseName.trimmed().isEmpty();
}

void TAppSettings::UseAsConnectionSource() {
    // Both lambdas look the singleton up when they are called instead of capturing an instance;
    // the second returns true on acceptance and LoginRefused's answer on refusal.
    TBaseContext::SetConnectionSource(
        [] { return TSingleton<TAppSettings>::GetInstance()->LoginString(); },
        [](bool accepted) {
            TAppSettings* settings = TSingleton<TAppSettings>::GetInstance();
            if (!accepted)
                return settings->LoginRefused();
            settings->LoginAccepted();
            return true;
        });
}

QString TAppSettings::connectionString() const {
    return QStringLiteral(";databaseName=%1:%2").arg(FserverName, FdataBaseName);
}

// FconnectionString is not saved here, and the result is always true.
bool TAppSettings::SaveSettings() {
    RegistroWin::Write(kIdentifier, QStringLiteral("ServerName"), FserverName);
    RegistroWin::Write(kIdentifier, QStringLiteral("DataBaseName"), FdataBaseName);
    RegistroWin::Write(kIdentifier, QStringLiteral("UserName"), FuserName);
    return true;
}

void TAppSettings::UpdateConnectionString(const QString& value) {
    // Always built with the local server, not FserverName, and saved under its own key, which the
    // constructor does not read.
    FconnectionString = QStringLiteral(";databaseName=%1:%2").arg(LocalServer(), value);
    RegistroWin::Write(kIdentifier, QStringLiteral("ConnectionString"), FconnectionString);
}
