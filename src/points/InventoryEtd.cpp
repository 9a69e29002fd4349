#include "InventoryEtd.h"

// The running figures and the lot figures are worked out by the database, never written.

KESTRAM_PROPERTIES(TInventory, TObject, PUBLISHED(id), PUBLISHED(accountClubId),
                   PUBLISHED(batchId, "isFK=true"), PUBLISHED(historic), PUBLISHED(createdAt),
                   PUBLISHED(movementDay), PUBLISHED(quantity), PUBLISHED(cost),
                   PUBLIC(totalQuantity), PUBLISHED(totalCost), PUBLIC(averageCost),
                   PUBLISHED(isActive), PUBLISHED(pointType), PUBLISHED(passagerCount),
                   PUBLISHED(signaturePointId, "isFK=true"), PUBLISHED(salesId, "isFK=true"),
                   PUBLISHED(expiresAt), PUBLISHED(lotId, "isFK=true"), PUBLIC(lotLeft),
                   PUBLIC(uncovered))
