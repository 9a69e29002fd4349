#include "PlanTypeEtd.h"

KESTRAM_PROPERTIES(TPlanType, TObject, PUBLISHED(id), PUBLISHED(seq), PUBLISHED(name),
                   PUBLISHED(kind), PUBLISHED(isCashOrBank))
