#include "FinancialRecurrenceEtd.h"

// Registers every recurrence field as a published property, with signatureId and accountCardId
// flagged as foreign keys.
KESTRAM_PROPERTIES(TFinancialRecurrence, TObject, PUBLISHED(id), PUBLISHED(seq),
                   PUBLISHED(direction), PUBLISHED(planId), PUBLISHED(amount),
                   PUBLISHED(dayRecurrence), PUBLISHED(historic), PUBLISHED(validityStarts),
                   PUBLISHED(validityEnds), PUBLISHED(appliedMonth),
                   PUBLISHED(signatureId, "isFK=true"), PUBLISHED(accountCardId, "isFK=true"))
