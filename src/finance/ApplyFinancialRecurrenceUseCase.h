#pragma once

#include "ApplyFinanciaRecurrenceModel.h"
#include "data/BaseUseCase.h"

class TFinancialForecast;
class TFinancialRecurrence;

// Applies a recurrence to a month: its forecast (settled, with the bank's entry under one close
// key, when paid at once) and the month recorded as applied, all in one transaction. The month
// is recorded only while the recurrence is as the screen read it.
class TApplyFinancialRecurrenceUseCase : public TBaseUseCase {
public:
    bool Run(const TApplyFinanciaRecurrenceModel& payload);
    // The dialog's path: a forecast as the user left it and, when asked, its due month recorded
    // as the applied month of the recurrence as the dialog read it. Both or neither are
    // written.
    bool Run(TFinancialForecast& forecast, const TFinancialRecurrence& recurrence,
             bool updateApplyMonth);
};
