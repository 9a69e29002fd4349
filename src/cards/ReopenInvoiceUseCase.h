#pragma once

#include "data/BaseUseCase.h"

#include <QString>

// Undoes a closing: what it settled is open again, and only what it created (its difference
// and its payment) is gone.
class TReopenInvoiceUseCase : public TBaseUseCase {
public:
    bool Run(const QString& id);
};
