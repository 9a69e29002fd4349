#include "HelperWin.h"

#include "ProgramFolder.h"
#include "base/Exception.h"
#include "base/Format.h"

#include <QDateTime>
#include <QFile>

void LogApp::Log(const QString& logname, const QString& log, bool printDate, bool resetFile) {
    QString fileName = ProgramFolder::path() + logname;
    if (!fileName.endsWith(QLatin1String(".log"), Qt::CaseInsensitive))
        fileName += QLatin1String(".log");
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
