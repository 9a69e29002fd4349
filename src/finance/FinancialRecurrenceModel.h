#pragma once

#include "FinancialRecurrenceEtd.h"

class TFinancialRecurrenceModel : public TFinancialRecurrence {
    KESTRAM_CLASS(TFinancialRecurrenceModel)
public:
    QString planName; // read with the account

    // The month of a "YYYY-MM" text as year * 12 + month - 1; -1 when the text sets no month
    // (empty, the blank mask text or anything else that is not a month).
    static int MonthIndex(const QString& month);
    // A recurrence day can start or end in a month when the month is set and the day lies in
    // 1..31: in a shorter month it falls on the month's last day, so every month takes it.
    static bool ValidMonth(const QString& month, int day);
    static bool ValidMonth(int year, int month, int day);
    // Day `day` of the month after the last applied one (of the first month when none was
    // applied, the month the cash flow expects first), kept inside that month as the
    // database's recurrence_day keeps it; null when neither month is set.
    static TDateTime ProposedDay(const QString& appliedMonth, const QString& validityStarts,
                                 int day);
    TDateTime ProposedDay() const {
        return ProposedDay(appliedMonth, validityStarts, dayRecurrence);
    }
};
