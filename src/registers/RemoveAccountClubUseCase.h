#pragma once

#include "data/BaseUseCase.h"

// Deletes a membership; whatever the database refuses comes back in lastError.
class TRemoveAccountClubUseCase : public TBaseUseCase {
public:
    bool Run(const QString& id);
};
