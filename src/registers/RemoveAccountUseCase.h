#pragma once

#include "data/BaseUseCase.h"

// Removes an account while no active card and no membership depends on it.
class TRemoveAccountUseCase : public TBaseUseCase {
public:
    bool Run(const QString& id);
};
