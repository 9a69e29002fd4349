/*
 * Checks on a single movement before it is written: whether another process generated it, and
 * whether its dates are acceptable.
 */
#include "InventoryModel.h"

#include "base/AcceptedDates.h"

KESTRAM_PROPERTIES(TInventoryModel, TInventory, PUBLIC(accountid), PUBLIC(clubid),
                   PUBLIC(storedExpiresAt))

namespace {

const char kExpiryBeforeEntry[] =
    "A data de vencimento não pode ser anterior à data de entrada do lote.";

} // namespace

bool TInventoryModel::IsGenerated() const {
    // Whitespace-only ids count as blank, so any non-blank batch, sale or plan-credit id marks the
    // movement as generated.
    return !batchId.trimmed().isEmpty() || !salesId.trimmed().isEmpty() ||
           !signaturePointId.trimmed().isEmpty();
}

bool TInventoryModel::Valid(QString& error, QString& property) const {
    // FirstDayOutOfRange gives the name of the first date outside the accepted range, or an empty
    // text when both are inside.
    property = FirstDayOutOfRange({{createdAt, "createdAt"}, {expiresAt, "expiresAt"}});
    if (!property.isEmpty()) {
        error = QLatin1String(kDateOutOfRange);
        return false;
    }
    // only a lot carries an expiry; the database ignores one sent with a movement that is not
    const bool expiresBeforeEntry = quantity > 0 && !expiresAt.isNull() &&
                                    expiresAt != storedExpiresAt && !createdAt.isNull() &&
                                    expiresAt.date() < createdAt.date();
    // Example: quantity 5, entry on day 10, expiry changed to day 9 gives property "expiresAt" and
    // false; an expiry equal to the stored one passes. On success both outputs are cleared.
    property = expiresBeforeEntry ? QStringLiteral("expiresAt") : QString();
    error = expiresBeforeEntry ? QString::fromUtf8(kExpiryBeforeEntry) : QString();
    return !expiresBeforeEntry;
}
