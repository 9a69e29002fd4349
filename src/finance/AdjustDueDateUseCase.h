#pragma once

#include "data/BaseUseCase.h"

#include <QString>

// Moves a forecast's due date by whole months, with the later installments of the same
// purchase payment. Raises on error, after rolling back.
class TAdjustDueDateUseCase : public TBaseUseCase {
public:
    // false when there is no forecast id
    bool Run(const QString& id, int position);
};
