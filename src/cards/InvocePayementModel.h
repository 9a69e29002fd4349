#pragma once

#include "base/Money.h"
#include "data/Object.h"

// What the user gives to close or advance an invoice.
class TInvocePayementModel : public TObject {
    KESTRAM_CLASS(TInvocePayementModel)
public:
    QString invoiceId;
    QString accountCardId;
    TDateTime paidAt;
    QString bankPlanId;
    QString historic;
    Money amount;
    Money expense; // amount paid minus the invoice's amount, shown only
    QString expensePlanId;
    QString expenseHistoric;
    TDateTime dueAt;
};
