#pragma once

#include "data/BaseUseCase.h"

#include <QString>

// Marks the current month as applied to a recurrence, or clears the mark; writes no money.
class TApplyMonthRecurrenceUseCase : public TBaseUseCase {
public:
    bool Run(const QString& recurrenceId, bool clearMark);
};
