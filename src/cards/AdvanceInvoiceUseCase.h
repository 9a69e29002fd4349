#pragma once

#include "data/BaseUseCase.h"

class TInvocePayementModel;

// Pays part of an open invoice ahead: the money leaves the bank and the invoice gets a credit
// of the same amount in its month, which its closing then counts.
class TAdvanceInvoiceUseCase : public TBaseUseCase {
public:
    bool Run(const TInvocePayementModel& payload);
};
