#pragma once

#include "BatchModel.h"

#include <memory>
#include <vector>

// One quantity split between what reaches the destination and what returns to the source.
class TCalculateTransferData : public TObject {
    KESTRAM_CLASS(TCalculateTransferData)
public:
    double quantity = 0;
    double quantityBack = 0; // returned to the source by its bonus
    double quantitySend = 0; // reaching the destination, its bonus included
    Money totalCost;         // of the quantity given
    Money totalCostSend;     // the part of it that goes to the destination
    Money totalCostBack;     // the part that stays with the returned points
    // The same two parts unrounded: costs per 1K are ratios derived from these, never from
    // the cents shown.
    double costSend = 0;
    double costBack = 0;

    // q in K, bonuses in percent, costUnit per 1K
    static TCalculateTransferData Calculate(double quantity, double bonusSource,
                                            double bonusDestination, double costUnit);
};

// The movements a batch causes and the figures the batch screen shows.
struct TInventoryCostModel {
    std::vector<std::unique_ptr<TInventoryModel>> items;
    double cost1k = 0;            // per 1K of what the operation delivers
    double quantityOperation = 0; // K delivered to the destination
    double quantitySourceBack = 0;
    double quantitySourceRemain = 0; // the source's balance afterwards
    double cost1kBuy = 0;            // per 1K of the bought part
};

// Makes batches and works out their movements; reads only the batch (with its payments and
// the last movements attached to it) and never touches the database.
class TBatchModelHelper {
public:
    static std::unique_ptr<TBatchModel> NewBatch();
    static std::unique_ptr<TBatchModel> NewBuyBatch();
    static std::unique_ptr<TBatchModel> NewTransferBatch();

    // A quantity not above zero is refused ("Quantidade deve ser maior que zero") before any
    // division.
    static TInventoryCostModel CalculateCost(TBatchModel& payload);
    static TInventoryCostModel CalculateBuyCost(const TBatchModel& payload);
    // sets a quantityBuy that is not above zero to 0
    static TInventoryCostModel CalculateTransferCostInProgress(TBatchModel& payload);
};
