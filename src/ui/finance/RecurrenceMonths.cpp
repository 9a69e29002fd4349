/*
 * Converts a recurrence month between the edit's "MM/AAAA" and the stored "YYYY-MM", and builds
 * the caption of the box that marks a month as applied.
 */
#include "RecurrenceMonths.h"

#include "finance/FinancialRecurrenceModel.h"

namespace RecurrenceMonths {

QString Mask() {
    // A Qt input mask of two required digits, a slash and four required digits, with blanks drawn
    // as underscores.
    return QStringLiteral("99/9999;_");
}

QString Shown(const QString& stored) {
    const int index = TFinancialRecurrenceModel::MonthIndex(stored);
    if (index < 0)
        return {};
    // The index counts months, so that index / 12 is the year and index % 12 the month less one:
    // 24288 gives 24288 % 12 + 1 = 1 and 24288 / 12 = 2024, shown as "01/2024".
    return QStringLiteral("%1/%2")
        .arg(index % 12 + 1, 2, 10, QLatin1Char('0'))
        .arg(index / 12, 4, 10, QLatin1Char('0'));
}

QString Stored(const QString& typed) {
    const QString month = typed.section(QLatin1Char('/'), 0, 0).trimmed();
    const QString year = typed.section(QLatin1Char('/'), 1, 1).trimmed();
    // A one-digit month such as "1/2027", or a year still being typed, fails this length check.
    if (month.size() != 2 || year.size() != 4)
        return {};
    return year + QLatin1Char('-') + month;
}

QString ApplyCaption(TDateTime day) {
    return QStringLiteral("Marcar %1 como aplicado")
        .arg(day.date().toString(QStringLiteral("MM/yyyy")));
}

} // namespace RecurrenceMonths
