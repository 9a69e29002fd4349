/*
 * Publishes every entry field as a property, with pairId marked isFK=true.
 */
#include "FinancialEtd.h"

KESTRAM_PROPERTIES(TFinancial, TObject, PUBLISHED(id), PUBLISHED(seq), PUBLISHED(direction),
                   PUBLISHED(planId), PUBLISHED(amount), PUBLISHED(paidAt), PUBLISHED(historic),
                   PUBLISHED(closeId), PUBLISHED(pairId, "isFK=true"))
