#pragma once

#include "data/BaseUseCase.h"

class TInvocePayementModel;

// Closes (pays) an invoice from a bank account: every open purchase of its month is settled, the
// difference between the amount paid and their total is booked on the chosen account, and the
// payment leaves the bank.
class TCloseInvoiceUseCase : public TBaseUseCase {
public:
    bool Run(const TInvocePayementModel& payload);
};
