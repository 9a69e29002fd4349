/*
 * Holds the program's fixed locale and turns a number typed with its separators into an SQL
 * literal, accepting only well-formed input.
 */
#include "UserLocale.h"

#include <QStringList>

const QLocale& UserLocale() {
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    return brazil;
}

bool UserNumberToSql(const QString& text, QString& literal) {
    QString number = text.trimmed();
    QString sign;
    if (number.startsWith('-')) {
        sign = QStringLiteral("-");
        number = number.mid(1);
    }
    const qsizetype comma = number.indexOf(',');
    QString integer = comma < 0 ? number : number.left(comma);
    const QString fraction = comma < 0 ? QString() : number.mid(comma + 1);
    // Thousands groups are checked strictly: "1.234" splits into "1" and "234" and joins to
    // "1234", while "1.5" fails because its group "5" is not three digits.
    if (integer.contains('.')) {
        const QStringList groups = integer.split('.');
        if (groups.first().isEmpty() || groups.first().size() > 3)
            return false;
        for (qsizetype i = 1; i < groups.size(); ++i)
            if (groups[i].size() != 3)
                return false;
        integer = groups.join(QString());
    }
    const auto digitsOnly = [](const QString& part) {
        for (const QChar c : part)
            if (c < '0' || c > '9')
                return false;
        return true;
    };
    // An empty integer part or a trailing comma is refused: ",5" and "1," both return false and
    // leave literal untouched.
    if (integer.isEmpty() || !digitsOnly(integer) || !digitsOnly(fraction) ||
        (comma >= 0 && fraction.isEmpty()))
        return false;
    literal = sign + integer + (fraction.isEmpty() ? QString() : '.' + fraction);
    return true;
}
