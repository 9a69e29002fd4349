#pragma once

#include "InventoryEtd.h"

class TInventoryModel : public TInventory {
    KESTRAM_CLASS(TInventoryModel)
public:
    TInventoryModel() { isActive = 1; }
    QString accountid; // of the membership, read only
    QString clubid;
    // the expiry as stored, read only: one left as it was, the database moves with its lot
    TDate storedExpiresAt;

    // made by a batch, a sale or a plan credit, whose cost per 1K was worked out when it was
    // written
    bool IsGenerated() const;
    // A movement entered by hand, before it is written: its days inside the accepted range, and
    // a lot's expiry, when given or changed, not before its entry day.
    // The first failing check's message and the property it is about.
    bool Valid(QString& error, QString& property) const;
};
