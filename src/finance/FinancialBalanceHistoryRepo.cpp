#include "FinancialBalanceHistoryRepo.h"
