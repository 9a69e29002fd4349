// Belongs to finance; kept in cards only because a transfer by card needs the card model.
#pragma once

#include "FinancialTransferModel.h"
#include "data/BaseUseCase.h"

// Writes a transfer in one transaction: the entry out of the source (for a card, an open
// forecast on the card due with its next invoice, refused when that invoice is closed) and the
// entry into the destination, sharing a pair key so that they are removed together. The
// payload is validated first.
class TFinancialTransferUseCase : public TBaseUseCase {
public:
    bool Run(const TFinancialTransferModel& payload);
};
