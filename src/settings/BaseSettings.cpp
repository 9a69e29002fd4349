#include "BaseSettings.h"

#include "RegistroWin.h"
#include "data/DatabaseSchema.h"
#include "data/Exception.h"
#include "data/MessageHook.h"
#include "settings/HelperWin.h"
#include "settings/ProgramFolder.h"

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

void createDefaultDatabase(const QString& path) {
    try {
        DatabaseSchema::CreateDatabase(path);
    } catch (const Exception& e) {
        LogApp::Error(QStringLiteral("TAppSettings.Create - %1 - %2").arg(path, e.message()));
        ShowMessage(TMessageKind::Error, QStringLiteral("Erro"),
                    QStringLiteral("Não foi possível criar o banco de dados \"%1\"\n\n%2")
                        .arg(QDir::toNativeSeparators(path), e.message()));
    }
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
    if (FdataBaseName.trimmed().isEmpty())
        FirstRun();
}

// A new user gets a working program at once: an empty database beside the program.
void TAppSettings::FirstRun() {
    const bool engineInstalled = QFileInfo::exists(EnginePlugin());
    const QString path = ProgramFolder::path() + DefaultDatabaseFile();
    if (!QFileInfo::exists(path) && engineInstalled)
        createDefaultDatabase(path);
    if (QFileInfo::exists(path)) {
        FdataBaseName = QFileInfo(path).absoluteFilePath();
        FserverName = LocalServer();
        SaveSettings();
    }
    if (!engineInstalled)
        ShowMessage(TMessageKind::Error, QStringLiteral("Erro"),
                    QStringLiteral("Atenção !!! Falta instalar o \"%1\"").arg(EnginePackage()));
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
