#pragma once

#include "FinancialBaseRepo.h"

// The entries of the finance screen's list.
class TFinancialRepo : public TFinancialBaseRepo {};
