#pragma once

#include "FinancialEtd.h"

class TFinancialModel : public TFinancial {
    KESTRAM_CLASS(TFinancialModel)
public:
    qint16 kind = 0; // the account's EnumKind, read with the account
};
