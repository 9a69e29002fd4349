#include "InvocePayementModel.h"

KESTRAM_PROPERTIES(TInvocePayementModel, TObject, PUBLISHED(invoiceId), PUBLISHED(accountCardId),
                   PUBLISHED(paidAt), PUBLISHED(bankPlanId), PUBLISHED(historic), PUBLISHED(amount),
                   PUBLISHED(expense), PUBLISHED(expensePlanId), PUBLISHED(expenseHistoric),
                   PUBLISHED(dueAt))
