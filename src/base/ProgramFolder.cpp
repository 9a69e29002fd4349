/*
 * Decides the folder for the ini file, logs and default database. An override set by setOverride
 * wins. Otherwise forExecutableIn keeps the executable's own folder only when it holds an ini
 * file, lies outside /usr and can be written; in every other case it falls back to the per-user
 * data folder, creating that folder if needed. Every path returned passes through withSlash.
 */
#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// A function-local static, so the override is empty until setOverride runs and is shared by every
// call.
QString& overridden() {
    static QString folder;
    return folder;
}

QString withSlash(const QString& folder) {
    return folder.endsWith('/') ? folder : folder + '/';
}

bool isSystemFolder(const QString& folder) {
    // canonicalFilePath is empty for a path that does not exist, so the cleaned text is compared
    // instead; "/usr/local/bin" counts as a system folder, "/usrlocal" does not.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    const QString clean = canonical.isEmpty() ? QDir::cleanPath(folder) : canonical;
    return clean == QStringLiteral("/usr") || clean.startsWith(QStringLiteral("/usr/"));
}

QString userDataFolder() {
    QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share/KESTRAM");
    // Created here so callers can write the ini or log at once; mkpath also succeeds when the
    // folder already exists.
    QDir().mkpath(data);
    return withSlash(data);
}

QString executableFolder() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before a QCoreApplication exists, the executable is found through the process's own link in
    // /proc.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}
} // namespace

QString ProgramFolder::path() {
    if (!overridden().isEmpty())
        return withSlash(overridden());
    return forExecutableIn(executableFolder());
}

QString ProgramFolder::forExecutableIn(const QString& executableFolder) {
    const QDir folder(executableFolder);
    const bool portable = folder.exists(QStringLiteral("trelvanode.ini")) ||
                          folder.exists(QStringLiteral("Config.ini"));
    if (!executableFolder.isEmpty() && portable && !isSystemFolder(executableFolder) &&
        QFileInfo(executableFolder).isWritable())
        return withSlash(executableFolder);
    return userDataFolder();
}

QString ProgramFolder::executable() {
    return withSlash(executableFolder());
}

void ProgramFolder::setOverride(const QString& folder) {
    overridden() = folder;
}
