#pragma once

#include "base/Money.h"
#include "data/Object.h"

// A purchase (typeOperation 0) or a transfer (1) of points into a membership. quantityBuy and
// the three credit dates live only while the batch is entered and posted: they steer its
// movements.
class TBatch : public TObject {
    KESTRAM_CLASS(TBatch)
public:
    QString id;
    int seq = 0;
    TDateTime createdAt;
    qint16 typeOperation = 0;
    double quantity = 0;     // K; for a transfer everything that leaves, the bought part included
    double quantityBuy = 0;  // K bought within a transfer
    QString accountClubId;   // the destination
    double bonusDestiny = 0; // %
    QString accountClubSourceId;
    double bonusSource = 0; // %
    QString historic;
    TDateTime creditBonusSourceAt;
    TDateTime creditBonusDestinyAt;
    TDateTime creditAt;
};

// A payment of a purchase, or of the part bought in a transfer.
class TBatchPayment : public TObject {
    KESTRAM_CLASS(TBatchPayment)
public:
    QString id;
    QString batchId;
    QString accountCardId;
    Money amount;
    int installments = 0; // 0 and 1 are both one installment
    QString planId;

    // Monthly installments for thirty years; a forecast counts them in 16 bits.
    static constexpr int maxInstallments = 360;
};
