#pragma once

#include "data/Object.h"

// An account of the chart: a bank or cash account, a revenue, an expense or another movement.
class TPlanType : public TObject {
    KESTRAM_CLASS(TPlanType)
public:
    QString id;
    int seq = 0;
    QString name;
    qint16 kind = 0;         // EnumKind
    qint16 isCashOrBank = 0; // 1 for bank and cash accounts, kept by the database

    // Refuses an account without a name or a kind.
    void Valid() const;
};
