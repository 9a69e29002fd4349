#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString& overridden() {
    static QString folder;
    return folder;
}

QString withSlash(const QString& folder) {
    return folder.endsWith('/') ? folder : folder + '/';
}

QString executableFolder() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}
} // namespace

QString ProgramFolder::path() {
    if (!overridden().isEmpty())
        return withSlash(overridden());
    const QString folder = executableFolder();
    if (!folder.isEmpty() && QFileInfo(folder).isWritable())
        return withSlash(folder);
    QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share/KESTRAM");
    QDir().mkpath(data);
    return withSlash(data);
}

void ProgramFolder::setOverride(const QString& folder) {
    overridden() = folder;
}
