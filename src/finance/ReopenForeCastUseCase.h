#pragma once

#include "data/BaseUseCase.h"

#include <QString>

// Reverses the payment that settled a forecast, from any forecast of that payment: the paid
// forecasts reopen, the difference the payment booked and its bank entries are deleted. A
// card's forecast is settled by its invoice, and only reopening the invoice undoes that.
class TReopenForeCastUseCase : public TBaseUseCase {
public:
    bool Run(const QString& id);

    // Why a card's forecast is not reversed (nor removed, once its invoice settled it) here.
    static const QString& SettledByInvoice();
};
