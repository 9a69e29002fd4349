#include "BaseSettings.h"

#include "RegistroWin.h"
#include "data/BaseContext.h"
#include "data/BaseSingleton.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kIdentifier = QStringLiteral("DB");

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
}

bool TAppSettings::HasLocation() const {
    return !FdataBaseName.trimmed().isEmpty();
}

void TAppSettings::UseAsConnectionSource() {
    TBaseContext::SetConnectionSource(
        [] { return TSingleton<TAppSettings>::GetInstance()->connectionString(); });
}

QString TAppSettings::connectionString() const {
    return QStringLiteral(";databaseName=%1:%2").arg(FserverName, FdataBaseName);
}

bool TAppSettings::SaveSettings() {
    RegistroWin::Write(kIdentifier, QStringLiteral("ServerName"), FserverName);
    RegistroWin::Write(kIdentifier, QStringLiteral("DataBaseName"), FdataBaseName);
    return true;
}

void TAppSettings::UpdateConnectionString(const QString& value) {
    FconnectionString = QStringLiteral(";databaseName=%1:%2").arg(LocalServer(), value);
    RegistroWin::Write(kIdentifier, QStringLiteral("ConnectionString"), FconnectionString);
}
