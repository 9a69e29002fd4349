#include "FinancialModel.h"

KESTRAM_PROPERTIES(TFinancialModel, TFinancial, PUBLIC(kind))
