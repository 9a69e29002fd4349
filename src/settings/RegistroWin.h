#pragma once

#include <QString>
#include <QVariant>

// User preferences in the per-user settings store (organization "KESTRAM"), one group per
// identifier under KeyPath: "Configurations/<identifier>/<name>".
class RegistroWin {
public:
    static QString BasePath() { return QStringLiteral("Configurations/"); }

    // The stored value converted to the type of defaultValue; defaultValue when the value is
    // missing, cannot be converted, or its type is not one the store keeps.
    static QVariant Read(const QString& identifier, const QString& key,
                         const QVariant& defaultValue, const QString& KeyPath = BasePath());
    // Integers are kept as 32-bit integers, Booleans as 0 or 1, doubles as doubles, date-times
    // as days since 30/12/1899, texts as texts; values of other types are not written.
    static void Write(const QString& identifier, const QString& key, const QVariant& value,
                      const QString& KeyPath = BasePath());
    // The file of the store, and whether the program ever wrote one.
    static QString FileName();
    static bool Exists();
};
