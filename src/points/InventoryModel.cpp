#include "InventoryModel.h"

KESTRAM_PROPERTIES(TInventoryModel, TInventory, PUBLIC(accountid), PUBLIC(clubid))

bool TInventoryModel::IsGenerated() const {
    return !batchId.trimmed().isEmpty() || !salesId.trimmed().isEmpty() ||
           !signaturePointId.trimmed().isEmpty();
}
