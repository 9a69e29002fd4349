#pragma once

#include "FinancialRecurrenceRepo.h"

// The recurrence screen's list: a dataset of its own, so that the cash-flow page's list of the
// same table never moves the row the screen acts on.
class TFinancialRecurrenceListRepo : public TFinancialRecurrenceRepo {};
