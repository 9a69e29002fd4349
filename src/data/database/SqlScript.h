#pragma once

#include <QString>
#include <QStringList>

class FbConnection;

// The statements of an SQL script, as isql reads them.
class SqlScript {
public:
    // Splits a script into statements: "set term" changes the terminator; comments and quoted
    // texts never end a statement.
    static QStringList Split(const QString& script);
    // Runs the statements in one transaction of their own, and commits it.
    static void Run(FbConnection& connection, const QStringList& statements);
};
