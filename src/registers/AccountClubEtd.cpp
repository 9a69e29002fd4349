/*
 * Registers the four membership fields, with TObject as base, through KESTRAM_PROPERTIES.
 */
#include "AccountClubEtd.h"

KESTRAM_PROPERTIES(TAccountClub, TObject, PUBLISHED(id), PUBLISHED(accountid), PUBLISHED(clubid),
                   PUBLISHED(signedat))
