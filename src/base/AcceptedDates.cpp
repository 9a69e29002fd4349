/*
 * Checks set days against the 1900 to 2099 range, passing null ones; FirstDayOutOfRange tests
 * fields in the order given and names the first one refused.
 */
#include "AcceptedDates.h"

bool OutOfAcceptedRange(TDateTime day) {
    if (day.isNull())
        return false;
    const QDate date = day.date();
    return date < QDate(1900, 1, 1) || date > QDate(2099, 12, 31);
}

QString FirstDayOutOfRange(std::initializer_list<TDayField> days) {
    for (const TDayField& field : days)
        if (OutOfAcceptedRange(field.day))
            return QString::fromLatin1(field.property);
    return QString();
}
