#pragma once

#include "FinancialForecastModel.h"
#include "data/BaseUseCase.h"

// Validated save of one forecast: a new one is divided into its installments.
class TPostFinancialForecastUseCase : public TBaseUseCase {
public:
    bool Run(TFinancialForecastModel& payload);
};
