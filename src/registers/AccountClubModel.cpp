/*
 * Registers the seven fields of the membership list model, with TObject as base, through
 * KESTRAM_PROPERTIES.
 */
#include "AccountClubModel.h"

KESTRAM_PROPERTIES(TAccountClubModel, TObject, PUBLISHED(id), PUBLISHED(name), PUBLISHED(accountId),
                   PUBLISHED(accountName), PUBLISHED(clubId), PUBLISHED(clubName),
                   PUBLISHED(clubType))
