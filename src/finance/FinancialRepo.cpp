#include "FinancialRepo.h"
