#include "AccountCardEtd.h"

KESTRAM_PROPERTIES(TAccountCard, TObject, PUBLISHED(id), PUBLISHED(accountid), PUBLISHED(name),
                   PUBLISHED(closeDay), PUBLISHED(dueDay), PUBLISHED(creditLimit))
KESTRAM_PROPERTIES(TAccountCardModel, TAccountCard)
