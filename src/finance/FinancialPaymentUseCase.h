#pragma once

#include "FinancialPaymentModel.h"
#include "data/BaseUseCase.h"

// Pays or receives a forecast, or records a free payment or receipt: the forecast settled, the
// difference booked as a settled forecast of its own, and the bank entry, all under one new
// close key and in one transaction. The caller validates the payload first.
class TFinancialPaymentUseCase : public TBaseUseCase {
public:
    bool Run(const TFinancialPaymentModel& payload);
    // The same inside the caller's transaction, raising the first error; returns the close key
    // the payment's rows share.
    static QString Pay(const TFinancialPaymentModel& payload);
};
