#pragma once

#include "FinancialBaseRepo.h"

// The entries of one day of an account, on the chart-of-accounts screen.
class TFinancialBalanceHistoryRepo : public TFinancialBaseRepo {};
