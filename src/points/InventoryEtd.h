#pragma once

#include "data/Object.h"

// One movement of points in a membership's ledger. The database keeps movementDay,
// totalQuantity (the running balance in K) and averageCost (per 1K), and the lot figures:
// what a lot still holds (lotLeft) and the K an outgoing movement took from no lot (uncovered).
class TInventory : public TObject {
    KESTRAM_CLASS(TInventory)
public:
    QString id;
    QString accountClubId;
    QString batchId;
    QString historic;
    TDateTime createdAt;
    TDateTime movementDay;
    double quantity = 0; // K, negative leaves the membership
    double cost = 0;     // per 1K
    double totalQuantity = 0;
    Money totalCost; // the user's figure of a manual movement, 0 when generated
    double averageCost = 0;
    qint16 isActive = 0;
    qint16 pointType = 0; // EnumPointType
    qint16 passagerCount = 0;
    QString signaturePointId;
    QString salesId;
    TDate expiresAt; // a lot's last day is the day before; null: the club's rule
    QString lotId;   // the lot a write-off takes from
    double lotLeft = 0;
    double uncovered = 0;
};
