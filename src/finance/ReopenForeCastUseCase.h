#pragma once

#include "data/BaseUseCase.h"

#include <QString>

// Reverses the payment that settled a forecast, from any forecast of that payment: the paid
// forecasts reopen, the difference the payment booked and its bank entries are deleted.
class TReopenForeCastUseCase : public TBaseUseCase {
public:
    bool Run(const QString& id);
};
