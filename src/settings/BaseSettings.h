#pragma once

#include <QString>
#include <functional>

struct TLogin;

// Where the database is: a server name and the path of the file as that server sees it, and
// the user that logs in to a server, kept in the user's settings under "DB"; that user's
// password lives in the keyring (TPasswordStore) or, where none answers, in this session only.
// Held by TSingleton<TAppSettings>.
class TAppSettings {
public:
    // Loads the stored location.
    TAppSettings();
    // Whether a location was ever stored (a blank one counts as none).
    bool HasLocation() const;
    // Repositories connect to the location held by TSingleton<TAppSettings>, with its login.
    static void UseAsConnectionSource();

    // ";databaseName=<server>:<file>", always built from the two values.
    QString connectionString() const;
    const QString& dataBaseName() const { return FdataBaseName; }
    void setDataBaseName(const QString& value) { FdataBaseName = value; }
    const QString& serverName() const { return FserverName; }
    void setServerName(const QString& value) { FserverName = value; }

    // The server's user; empty means the server's administrator with the built-in login,
    // which installations made before users of their own still use.
    const QString& userName() const { return FuserName; }
    void setUserName(const QString& value) { FuserName = value.trimmed(); }
    // A server, not this machine, with a user of its own.
    bool HasOwnLogin() const;

    // The connection string with the login: the configured user with its password and the
    // program's role; otherwise the built-in login, told once for a server. Asks for the
    // password when neither this session nor the keyring has it, or when the server refused
    // the last one; raises when none is given.
    QString LoginString();
    // What the server said of the login LoginString gave. A typed password is kept for the
    // session (and in the keyring, when it replaces one kept there) only once accepted; after
    // a refusal the next LoginString asks again, and LoginRefused says whether anyone can be
    // asked.
    void LoginAccepted();
    bool LoginRefused();
    // The connection string of a location with a login.
    static QString LoginString(const QString& server, const QString& file, const TLogin& login);
    // Where the keyring keeps the configured user's password: "<user>@<server>"; empty
    // without a user of its own.
    QString KeyringAccount() const;
    // The configured user's password from this session or the keyring, without asking; empty
    // when neither has it.
    QString KnownPassword();
    // Keeps the configured user's password for this session and in the keyring; false when no
    // keyring kept it.
    bool KeepPassword(const QString& password);
    // The session's password is dropped: the next login asks for it (the keyring keeps its own).
    void ForgetPassword();

    // The password asked for: of user on server; refused when the server refused the one
    // before; replacesKept when the one typed replaces, once accepted, the keyring's.
    struct TPasswordQuestion {
        QString server;
        QString user;
        bool refused = false;
        bool replacesKept = false;
    };
    // Asks the user for a password; false when the user gives up. The program installs a
    // dialog; with none installed there is no one to ask.
    using TAskPassword = std::function<bool(const TPasswordQuestion& question, QString& password)>;
    static TAskPassword SetAskPassword(TAskPassword ask);

    bool SaveSettings();
    void UpdateConnectionString(const QString& value);

    static QString DefaultDatabaseFile() { return QStringLiteral("KESTRAM.fdb"); }
    static QString LocalServer() { return QStringLiteral("127.0.0.1"); }
    // The embedded engine that serves local databases; the settings warn when it is missing.
    static QString EnginePlugin();
    static void setEnginePlugin(const QString& path); // tests only; empty restores the default
    static QString EnginePackage() { return QStringLiteral("firebird3.0-server-core"); }

private:
    QString FconnectionString;
    QString FdataBaseName;
    QString FserverName;
    QString FuserName;
    // The session's password: accepted by the server, or read from the keyring.
    QString FsessionPassword;
    bool FsessionFromKeyring = false;
    // Typed by the user and not yet accepted by the server.
    QString FtypedPassword;
    bool FtypedReplacesKept = false;
    // The server refused the last login: the next one asks.
    bool FloginRefused = false;
};
