#pragma once

#include "ApplyFinanciaRecurrenceModel.h"
#include "data/BaseUseCase.h"

class TFinancialForecast;

// Applies a recurrence to a month: its forecast (settled, with the bank's entry, when paid at
// once) and the month recorded as applied, all in one transaction.
class TApplyFinancialRecurrenceUseCase : public TBaseUseCase {
public:
    bool Run(const TApplyFinanciaRecurrenceModel& payload);
    // The dialog's path: a forecast as the user left it and, when asked, its due month recorded
    // as the recurrence's applied month. Both or neither are written.
    bool Run(TFinancialForecast& forecast, const QString& recurrenceId, bool updateApplyMonth);
};
