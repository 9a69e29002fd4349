#include "InventoryModel.h"

#include "base/AcceptedDates.h"

KESTRAM_PROPERTIES(TInventoryModel, TInventory, PUBLIC(accountid), PUBLIC(clubid))

bool TInventoryModel::IsGenerated() const {
    return !batchId.trimmed().isEmpty() || !salesId.trimmed().isEmpty() ||
           !signaturePointId.trimmed().isEmpty();
}

bool TInventoryModel::Valid(QString& error, QString& property) const {
    property = FirstDayOutOfRange({{createdAt, "createdAt"}});
    error = property.isEmpty() ? QString() : QLatin1String(kDateOutOfRange);
    return property.isEmpty();
}
