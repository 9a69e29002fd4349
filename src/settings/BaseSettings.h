#pragma once

#include <QString>

// Where the database is: a server name and the path of the file as that server sees it,
// kept in the user's settings under "DB". Held by TSingleton<TAppSettings>.
class TAppSettings {
public:
    // Loads the stored location.
    TAppSettings();
    // Whether a location was ever stored (a blank one counts as none).
    bool HasLocation() const;
    // Repositories connect to the location held by TSingleton<TAppSettings>.
    static void UseAsConnectionSource();

    // ";databaseName=<server>:<file>", always built from the two values.
    QString connectionString() const;
    const QString& dataBaseName() const { return FdataBaseName; }
    void setDataBaseName(const QString& value) { FdataBaseName = value; }
    const QString& serverName() const { return FserverName; }
    void setServerName(const QString& value) { FserverName = value; }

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
};
