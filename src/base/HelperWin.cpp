#include "HelperWin.h"

#include "ProgramFolder.h"
#include "base/Exception.h"
#include "base/Format.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kErrorLog = QStringLiteral("erros.log");

// The error log is written on every refused operation, which a program left running can repeat
// without end: past its limit it becomes erros.1.log, the one before erros.2.log, and the
// oldest goes, so the three never hold much more than 15 MB.
void rotateErrorLog(const QString& fileName) {
    if (QFileInfo(fileName).size() < LogApp::ErrorLogLimit)
        return;
    const QString stem = fileName.chopped(4); // without ".log"
    const auto kept = [&](int age) { return stem + QStringLiteral(".%1.log").arg(age); };
    QFile::remove(kept(LogApp::ErrorLogsKept));
    for (int age = LogApp::ErrorLogsKept; age > 1; --age)
        QFile::rename(kept(age - 1), kept(age));
    QFile::rename(fileName, kept(1));
}

} // namespace

void LogApp::Log(const QString& logname, const QString& log, bool printDate, bool resetFile) {
    QString fileName = ProgramFolder::path() + logname;
    if (!fileName.endsWith(QLatin1String(".log"), Qt::CaseInsensitive))
        fileName += QLatin1String(".log");
    if (QFileInfo(fileName).fileName().compare(kErrorLog, Qt::CaseInsensitive) == 0)
        rotateErrorLog(fileName);
    QFile file(fileName);
    const auto mode = QIODevice::WriteOnly | QIODevice::Text |
                      (resetFile ? QIODevice::Truncate : QIODevice::Append);
    if (!file.open(mode))
        throw Exception(QStringLiteral("Não foi possível abrir o arquivo de log %1: %2")
                            .arg(fileName, file.errorString()));
    const QString line =
        printDate ? QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) +
                        ' ' + log
                  : log;
    file.write(line.toUtf8() + '\n');
}

void LogApp::LogR(const QString& logname, const QString& log, bool printDate) {
    Log(logname, log, printDate, true);
}

void LogApp::Error(const QString& log) {
    Log(QStringLiteral("erros"), log, true, false);
}

void LogApp::Error(const QString& log, const QVariantList& args) {
    Error(Format(log, args));
}
