#include "SqlLiteral.h"

namespace SqlLiteral {

QString Quoted(const QString& text) {
    return '\'' + QString(text).replace('\'', QLatin1String("''")) + '\'';
}

QString Date(TDateTime date, bool quoted) {
    const QString text = date.date().toString(QStringLiteral("yyyy-MM-dd"));
    return quoted ? '\'' + text + '\'' : text;
}

QString Timestamp(TDateTime dateTime, bool quoted) {
    const QString text = dateTime.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return quoted ? '\'' + text + '\'' : text;
}

} // namespace SqlLiteral
