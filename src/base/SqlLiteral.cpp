#include "SqlLiteral.h"

namespace SqlLiteral {

QString Quoted(const QString& text) {
    QString value = text;
    // control characters pasted from elsewhere never reach the database: a NUL would end the
    // statement's text in the middle
    value.removeIf(
        [](QChar c) { return c.unicode() < 0x20 && c != '\t' && c != '\n' && c != '\r'; });
    return '\'' + value.replace('\'', QLatin1String("''")) + '\'';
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
