#pragma once

#include "data/BaseUseCase.h"

// Undoes a batch: deletes its open payables, deactivates its movements and the batch, all in
// one transaction. A batch with a payable that is no longer open stays as it is.
class TRemoveBatchUseCase : public TBaseUseCase {
public:
    bool Run(const QString& id);
};
