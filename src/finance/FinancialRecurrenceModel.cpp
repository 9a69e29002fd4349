/*
 * Adds the plan name to the recurrence and works with its "YYYY-MM" month texts. MonthIndex turns
 * a text into one month count, ValidMonth checks a month and a day, and ProposedDay steps from the
 * applied month to the next and places the day in it.
 */
#include "FinancialRecurrenceModel.h"

KESTRAM_PROPERTIES(TFinancialRecurrenceModel, TFinancialRecurrence, PUBLIC(planName))

int TFinancialRecurrenceModel::MonthIndex(const QString& month) {
    const QString text = month.trimmed();
    // Anything other than seven characters with a dash at index 4 is rejected, so "2024-3" gives
    // -1.
    if (text.size() != 7 || text[4] != QLatin1Char('-'))
        return -1;
    bool yearRead = false;
    bool monthRead = false;
    const int year = text.left(4).toInt(&yearRead);
    const int number = text.mid(5, 2).toInt(&monthRead);
    if (!yearRead || !monthRead || year < 1 || number < 1 || number > 12)
        return -1;
    // For example, "2024-03" gives 2024 * 12 + 3 - 1 = 24290.
    return year * 12 + number - 1;
}

bool TFinancialRecurrenceModel::ValidMonth(const QString& month, int day) {
    const int index = MonthIndex(month);
    // index / 12 and index % 12 + 1 reverse MonthIndex, so 24290 gives year 2024 and month 3.
    return index >= 0 && ValidMonth(index / 12, index % 12 + 1, day);
}

bool TFinancialRecurrenceModel::ValidMonth(int year, int month, int day) {
    return QDate(year, month, 1).isValid() && day >= 1 && day <= 31;
}

TDateTime TFinancialRecurrenceModel::ProposedDay(const QString& appliedMonth,
                                                 const QString& validityStarts, int day) {
    const int applied = MonthIndex(appliedMonth);
    // never applied: its first month, as the cash flow expects it
    const int next = applied >= 0 ? applied + 1 : MonthIndex(validityStarts);
    if (next < 0)
        return TDateTime();
    return DayInMonth(next / 12, next % 12 + 1, day);
}
