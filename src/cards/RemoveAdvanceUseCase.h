#pragma once

#include "data/BaseUseCase.h"

#include <QString>

// Removes an invoice advance whole, from its credit in the invoice's purchase list: the credit
// and the entry of the money sent, in one transaction under the invoice's lock and the bank's,
// while the invoice is open.
class TRemoveAdvanceUseCase : public TBaseUseCase {
public:
    bool Run(const QString& creditId);
    // What the screen asks before removing it; raises the refusal when the forecast is no
    // advance's credit.
    static QString Question(const QString& creditId);
};
