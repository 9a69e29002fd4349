/*
 * Sorts a QVariant into a TValueKind and reads dates and amounts out of whatever type it holds.
 * DateTimeOf and MoneyOf accept the program's own types as well as plain Qt ones.
 */
#include "ValueKind.h"

#include "DateTime.h"
#include "Money.h"

TValueKind ValueKindOf(const QVariant& value) {
    if (!value.isValid())
        return TValueKind::Empty;
    // The program's own types are checked before the switch because their type ids are user types,
    // which the switch would send to Other.
    if (value.metaType() == QMetaType::fromType<TDateTime>())
        return TValueKind::DateTime;
    if (value.metaType() == QMetaType::fromType<Money>())
        return TValueKind::Money;
    switch (value.typeId()) {
    case QMetaType::Bool: return TValueKind::Boolean;
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return TValueKind::Integer;
    case QMetaType::Float:
    case QMetaType::Double: return TValueKind::Float;
    case QMetaType::QString: return TValueKind::Text;
    case QMetaType::QDateTime: return TValueKind::DateTime;
    case QMetaType::QDate: return TValueKind::Date;
    case QMetaType::QTime: return TValueKind::Time;
    default: return TValueKind::Other;
    }
}

QDateTime DateTimeOf(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<TDateTime>())
        return value.value<TDateTime>().toDateTime();
    return value.toDateTime();
}

Money MoneyOf(const QVariant& value) {
    switch (ValueKindOf(value)) {
    case TValueKind::Money: return value.value<Money>();
    // A whole number is taken as whole units: 7 becomes 700 cents.
    case TValueKind::Integer: return Money::fromCents(value.toLongLong() * 100);
    case TValueKind::Float: return Money::fromDouble(value.toDouble());
    case TValueKind::Text: {
        const QString text = value.toString().trimmed();
        // Blank or whitespace-only text gives an empty Money instead of being parsed.
        return text.isEmpty() ? Money() : Money::fromDecimal(text);
    }
    default: return Money();
    }
}
