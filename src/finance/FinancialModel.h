#pragma once

#include "FinancialEtd.h"

class TFinancialModel : public TFinancial {
    KESTRAM_CLASS(TFinancialModel)
public:
    qint16 kind = 0; // the account's EnumKind, read with the account

    // An entry typed by hand, before it is written: a direction chosen, an amount above zero,
    // a bank or cash account and a day, with the payment model's messages. The first failing
    // check's message and the property it is about; true when none fails.
    bool Valid(QString& error, QString& property) const;
};
