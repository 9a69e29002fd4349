#pragma once

#include <QString>
#include <QStringList>

// The statements of an SQL script, as isql reads them.
class SqlScript {
public:
    // Splits a script into statements: "set term" changes the terminator; comments and quoted
    // texts never end a statement.
    static QStringList Split(const QString& script);
};
