#include "ValueKind.h"

#include "DateTime.h"

TValueKind ValueKindOf(const QVariant& value) {
    if (!value.isValid())
        return TValueKind::Empty;
    if (value.metaType() == QMetaType::fromType<TDateTime>())
        return TValueKind::DateTime;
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
