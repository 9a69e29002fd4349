#pragma once

#include "FinancialRecurrenceEtd.h"

class TFinancialRecurrenceModel : public TFinancialRecurrence {
    KESTRAM_CLASS(TFinancialRecurrenceModel)
public:
    QString planName; // read with the account
};
