/*
 * Reads and writes typed preferences in an ini-format per-user QSettings store. Each call opens a
 * fresh QSettings on the group "<keyPath>/<identifier>". ValueKindOf gives the kind of a value. On
 * write, that kind picks how the value is stored. On read, the kind of the default picks how the
 * stored value is parsed and converted back. The default is returned on any failure. Date-times
 * are kept as a TDateTime day count.
 */
#include "RegistroWin.h"

#include "base/DateTime.h"
#include "base/ValueKind.h"

#include <QFileInfo>
#include <QSettings>
#include <memory>

namespace {

enum class Kind { Unsupported, Integer, Boolean, Float, DateTime, Text };

// Narrows the shared value kinds to the ones this store handles. Any other kind becomes
// Unsupported, which Read answers with the default and Write skips.
Kind kindOf(const QVariant& value) {
    switch (ValueKindOf(value)) {
    case TValueKind::Integer: return Kind::Integer;
    case TValueKind::Boolean: return Kind::Boolean;
    case TValueKind::Float: return Kind::Float;
    case TValueKind::DateTime: return Kind::DateTime;
    case TValueKind::Text: return Kind::Text;
    default: return Kind::Unsupported;
    }
}

// A path written the registry way ("Software\X\") works as well.
QString groupOf(const QString& keyPath, const QString& identifier) {
    QString path = keyPath;
    // Backslashes become slashes so QSettings sees nested groups. A separator is added only when a
    // non-empty path lacks one, so "Software\X" and "Software\X\" both give
    // "Software/X/<identifier>".
    path.replace('\\', '/');
    if (!path.isEmpty() && !path.endsWith('/'))
        path += '/';
    return path + identifier;
}

// The per-user store, in ini format so that tests can redirect it to a folder of their own.
std::unique_ptr<QSettings> openGroup(const QString& keyPath, const QString& identifier) {
    auto settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                QStringLiteral("KESTRAM"));
    settings->beginGroup(groupOf(keyPath, identifier));
    return settings;
}

} // namespace

QVariant RegistroWin::Read(const QString& identifier, const QString& key,
                           const QVariant& defaultValue, const QString& KeyPath) {
    const Kind kind = kindOf(defaultValue);
    if (kind == Kind::Unsupported)
        return defaultValue;
    // Each call opens its own QSettings, so nothing is cached between a Write and a later Read.
    const QVariant stored = openGroup(KeyPath, identifier)->value(key);
    if (!stored.isValid())
        return defaultValue;
    bool ok = false;
    switch (kind) {
    case Kind::Integer: {
        const int number = stored.toInt(&ok);
        QVariant result(number);
        // The parsed int is converted back to the default's own meta type. A failed parse or
        // conversion falls back to the default.
        if (!ok || !result.convert(defaultValue.metaType()))
            return defaultValue;
        return result;
    }
    case Kind::Boolean: {
        const int number = stored.toInt(&ok);
        // Any nonzero number reads as true, matching the 0 or 1 that Write stores. A text such as
        // "true" fails toInt and gives the default.
        return ok ? QVariant(number != 0) : defaultValue;
    }
    case Kind::Float: {
        const double number = stored.toDouble(&ok);
        QVariant result(number);
        if (!ok || !result.convert(defaultValue.metaType()))
            return defaultValue;
        return result;
    }
    case Kind::DateTime: {
        const TDateTime days(stored.toDouble(&ok));
        if (!ok)
            return defaultValue;
        // A TDateTime default gets the day count back as a TDateTime. Any other date-time default
        // gets a QDateTime, which is invalid when the TDateTime is null.
        if (defaultValue.metaType() == QMetaType::fromType<TDateTime>())
            return QVariant::fromValue(days);
        return days.isNull() ? QVariant(QDateTime()) : QVariant(days.toDateTime());
    }
    case Kind::Text: return stored.toString();
    case Kind::Unsupported: break;
    }
    return defaultValue;
}

void RegistroWin::Write(const QString& identifier, const QString& key, const QVariant& value,
                        const QString& KeyPath) {
    QVariant stored;
    switch (kindOf(value)) {
    case Kind::Integer: stored = qint32(value.toLongLong()); break;
    case Kind::Boolean: stored = value.toBool() ? 1 : 0; break;
    case Kind::Float: stored = value.toDouble(); break;
    case Kind::DateTime:
        if (value.metaType() == QMetaType::fromType<TDateTime>())
            stored = value.value<TDateTime>().value();
        else
            stored = value.toDateTime().isValid()
                         ? TDateTime::fromDateTime(value.toDateTime()).value()
                         : 0.0;
        break;
    case Kind::Text: stored = value.toString(); break;
    case Kind::Unsupported: return;
    }
    openGroup(KeyPath, identifier)->setValue(key, stored);
}

QString RegistroWin::FileName() {
    // The base path with an empty identifier is opened only to ask QSettings which file backs the
    // store. The group does not affect the file name.
    return openGroup(BasePath(), QString())->fileName();
}

bool RegistroWin::Exists() {
    return QFileInfo::exists(FileName());
}
