/*
 * Lists each field of the plan as a published property, with the account card id marked isFK=true.
 */
#include "AcClubSignaturePointEtd.h"

KESTRAM_PROPERTIES(TAcClubSignaturePointEtd, TObject, PUBLISHED(id), PUBLISHED(accountClubId),
                   PUBLISHED(quantity), PUBLISHED(cost), PUBLISHED(interval), PUBLISHED(historic),
                   PUBLISHED(startsAt), PUBLISHED(endsAt), PUBLISHED(pointType),
                   PUBLISHED(dayPoint), PUBLISHED(accountCardId, "isFK=true"))
