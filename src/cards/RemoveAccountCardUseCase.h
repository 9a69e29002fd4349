#pragma once

#include "data/BaseUseCase.h"

// Hides a card from the card list and the account removal check; its invoices stay.
class TRemoveAccountCardUseCase : public TBaseUseCase {
public:
    bool Run(const QString& id);
};
