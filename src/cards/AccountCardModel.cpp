#include "AccountCardModel.h"

KESTRAM_PROPERTIES(TAccountCardModel, TAccountCard)

TDateTime TAccountCardModel::firstInstallment(TDateTime baseDate) const {
    if (baseDate.isNull() || closeDay < 1 || closeDay > 31 || dueDay < 1 || dueDay > 31)
        return baseDate;
    const QDate day = baseDate.date();
    // a closing day the month lacks closes on its last day, which no purchase day passes
    int months = day.day() > closeDay ? 1 : 0;
    if (dueDay <= closeDay)
        ++months;
    const QDate dueMonth = QDate(day.year(), day.month(), 1).addMonths(months);
    return InvoiceDueDate(dueMonth.year(), dueMonth.month(), dueDay);
}

TDateTime TAccountCardModel::InvoiceDueDate(int year, int month, int dueDay) {
    return DayInMonth(year, month, dueDay);
}
