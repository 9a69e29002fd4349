#pragma once

#include "FinancialForecastModel.h"
#include "data/BaseUseCase.h"

#include <memory>
#include <vector>

// Divides one forecast into monthly installments; writes nothing. The amounts add up to the
// payload's to the cent, the first installment taking the cents the division leaves.
class TSplitInstallmentsUseCase : public TBaseUseCase {
public:
    // sets payload.splitInstallmentsQuantity to the quantity used; raises on error
    std::vector<std::unique_ptr<TFinancialForecast>> Run(TFinancialForecastModel& payload);
};
