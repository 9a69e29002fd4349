#pragma once

#include <QString>
#include <QVariantList>

// Named log files in the program folder.
class LogApp {
public:
    // Writes one line to logname (".log" added unless already there); resetFile empties the
    // file first. Failures to write reach the caller.
    static void Log(const QString& logname, const QString& log, bool printDate = true,
                    bool resetFile = false);
    static void LogR(const QString& logname, const QString& log, bool printDate = true);
    // A dated line in "erros.log".
    static void Error(const QString& log);
    static void Error(const QString& log, const QVariantList& args);

    // "erros.log" grows up to this size, then is kept as "erros.1.log" (and the one before as
    // "erros.2.log") while a new one starts.
    static constexpr qint64 ErrorLogLimit = 5 * 1024 * 1024;
    static constexpr int ErrorLogsKept = 2;
};
