#include "InventoryEtd.h"

KESTRAM_PROPERTIES(TInventory, TObject, PUBLISHED(id), PUBLISHED(accountClubId),
                   PUBLISHED(batchId, "isFK=true"), PUBLISHED(historic), PUBLISHED(createdAt),
                   PUBLISHED(movementDay), PUBLISHED(quantity), PUBLISHED(cost),
                   PUBLISHED(totalQuantity), PUBLISHED(totalCost), PUBLISHED(averageCost),
                   PUBLISHED(isActive), PUBLISHED(pointType), PUBLISHED(passagerCount),
                   PUBLISHED(signaturePointId, "isFK=true"), PUBLISHED(salesId, "isFK=true"))
