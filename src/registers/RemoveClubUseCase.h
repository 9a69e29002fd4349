#pragma once

#include "data/BaseUseCase.h"

// Removes a club unless a membership names it.
class TRemoveClubUseCase : public TBaseUseCase {
public:
    bool Run(const QString& id);
};
