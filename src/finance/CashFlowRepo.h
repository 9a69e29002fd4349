#pragma once

#include "FinancialRecurrenceRepo.h"
#include "data/BaseRepo.h"
#include "data/EnumTypes.h"

// The cash flow by period, read from the view of the period's length: entries in and out, the
// running balance, open forecasts and the recurrences still expected. No table of its own.
class TCashFlowRepo : public TBaseRepo {
public:
    // the view of each period's length
    static QString ViewName(EnumCashFlowType cfType);
    // the periods in order, into the repository's one grid dataset (reopened at each call)
    TBaseData* GetCashFlow(EnumCashFlowType cfType);
    void ConfigureFields() override;
    bool Remove(const QString&) override { return false; }
};

// The recurrences beside the cash flow: a dataset of their own, showing the columns the
// cash-flow page lists (direction, amount, description, day, account, first, last and applied
// month), so that neither the recurrence screen nor the page moves the other's rows.
class TCashFlowRecurrenceRepo : public TFinancialRecurrenceRepo {
public:
    static const QStringList& Columns();
    void ConfigureFields() override;
};
