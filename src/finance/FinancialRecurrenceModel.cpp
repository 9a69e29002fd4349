#include "FinancialRecurrenceModel.h"

KESTRAM_PROPERTIES(TFinancialRecurrenceModel, TFinancialRecurrence, PUBLIC(planName))
