/*
 * Declares the use case that removes a client by its id.
 */
#pragma once

#include "data/BaseUseCase.h"

class TRemoveClientUseCase : public TBaseUseCase {
public:
    bool Run(const QString& id);
};
