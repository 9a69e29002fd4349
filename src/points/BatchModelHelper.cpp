/*
 * Works out, from a batch alone, the inventory movements that a purchase or a transfer causes and
 * the cost per 1K they carry. CalculateCost chooses the path by typeOperation. A purchase gives
 * one movement priced at the total paid per K. A transfer splits the quantity into an own part,
 * priced at the source's average cost, and a bought part, priced at what was paid. It runs each
 * part through TCalculateTransferData::Calculate and joins the results into the source's outflow,
 * the destination's credit and the bonus movements. The batch must already carry its payments and
 * lastInventorySource.
 */
#include "BatchModelHelper.h"

#include "base/Exception.h"
#include "base/UserLocale.h"
#include "data/EnumTypes.h"

KESTRAM_PROPERTIES(TCalculateTransferData, TObject, PUBLISHED(quantity), PUBLISHED(quantityBack),
                   PUBLISHED(quantitySend), PUBLISHED(totalCost), PUBLISHED(totalCostSend),
                   PUBLISHED(totalCostBack))

namespace {

void requirePositive(double quantity) {
    // Written as a negated comparison, so NaN is refused as well as zero and negatives, because
    // every comparison with NaN is false.
    if (!(quantity > 0))
        throw Exception(QStringLiteral("Quantidade deve ser maior que zero"));
}

Money paid(const TBatchModel& batch) {
    Money total;
    for (const auto& payment : batch.payments)
        total += payment->amount;
    return total;
}

// The cost per 1K of an amount spread over a quantity in K.
double perThousand(Money amount, double quantity) {
    // The quantity is already in K, so a plain ratio gives the cost per 1K: 5000 paid for 200 K
    // gives 25.
    return amount.toDouble() / quantity;
}

// "80", "12,5": the bonus as typed, in the user's separators
QString percent(double value) {
    // With 'g' and 15 significant digits, trailing zeros are dropped, so 80.0 shows as "80".
    return UserLocale().toString(value, 'g', 15);
}

std::unique_ptr<TInventoryModel> movement(const TBatchModel& batch, const QString& membership,
                                          TDateTime at, double quantity, double cost,
                                          const QString& historic, EnumPointType type) {
    auto item = std::make_unique<TInventoryModel>();
    item->accountClubId = membership;
    item->batchId = batch.id;
    item->createdAt = at;
    item->quantity = quantity;
    item->cost = cost;
    item->historic = historic;
    item->pointType = qint16(type);
    return item;
}

} // namespace

TCalculateTransferData TCalculateTransferData::Calculate(double quantity, double bonusSource,
                                                         double bonusDestination, double costUnit) {
    TCalculateTransferData data;
    data.quantity = quantity;
    // Worked example: quantity 100, bonusSource 10, bonusDestination 80, costUnit 20 gives
    // quantitySend 180, quantityBack 10, costSend 90 × 20 = 1800, costBack 200, totalCost 2000,
    // totalCostSend 1800 and totalCostBack 200.
    data.quantitySend =
        bonusDestination > 0 ? quantity + quantity * bonusDestination / 100 : quantity;
    data.quantityBack = bonusSource > 0 ? quantity * bonusSource / 100 : 0;
    // The returned points carry their share of the cost back, so only the quantity not returned is
    // charged to what is sent.
    data.costSend = (quantity - data.quantityBack) * costUnit;
    data.costBack = data.quantityBack * costUnit;
    data.totalCost = Money::fromDouble(quantity * costUnit);
    data.totalCostSend = Money::fromDouble(data.costSend);
    // Taken as a difference rather than rounded on its own, so the two money parts always add up
    // to totalCost exactly.
    data.totalCostBack = data.totalCost - data.totalCostSend;
    return data;
}

std::unique_ptr<TBatchModel> TBatchModelHelper::NewBatch() {
    auto batch = std::make_unique<TBatchModel>();
    batch->createdAt = TDateTime::today();
    return batch;
}

std::unique_ptr<TBatchModel> TBatchModelHelper::NewBuyBatch() {
    auto batch = NewBatch();
    batch->typeOperation = 0;
    return batch;
}

std::unique_ptr<TBatchModel> TBatchModelHelper::NewTransferBatch() {
    auto batch = NewBatch();
    batch->typeOperation = 1;
    return batch;
}

TInventoryCostModel TBatchModelHelper::CalculateCost(TBatchModel& payload) {
    // Any typeOperation other than 1 is costed as a purchase.
    return payload.typeOperation == 1 ? CalculateTransferCostInProgress(payload)
                                      : CalculateBuyCost(payload);
}

TInventoryCostModel TBatchModelHelper::CalculateBuyCost(const TBatchModel& payload) {
    requirePositive(payload.quantity);
    TInventoryCostModel result;
    const double cost = perThousand(paid(payload), payload.quantity);
    result.items.push_back(movement(payload, payload.accountClubId, payload.createdAt,
                                    payload.quantity, cost, payload.historic, ptBuy));
    result.cost1k = cost;
    result.quantityOperation = payload.quantity;
    return result;
}

TInventoryCostModel TBatchModelHelper::CalculateTransferCostInProgress(TBatchModel& payload) {
    requirePositive(payload.quantity);
    const double q = payload.quantity;
    const double d = payload.bonusDestiny;
    const double s = payload.bonusSource;
    const double average = payload.lastInventorySource.averageCost;
    // Clamped on the payload itself, which is why the batch is taken by non-const reference; a NaN
    // is also reset to 0.
    if (!(payload.quantityBuy > 0))
        payload.quantityBuy = 0;
    const double bought = payload.quantityBuy;
    // Payments count only when there is a bought part; otherwise the whole quantity is priced at
    // the source's average.
    const Money price = bought > 0 ? paid(payload) : Money();
    const double buyUnit = bought > 0 ? perThousand(price, bought) : 0;

    // The own part is what the source already held and is priced at its average cost per 1K; the
    // bought part is priced at what was paid per 1K.
    const TCalculateTransferData own = TCalculateTransferData::Calculate(q - bought, s, d, average);
    const TCalculateTransferData buy = TCalculateTransferData::Calculate(bought, s, d, buyUnit);

    TInventoryCostModel result;
    const QString transfer = QStringLiteral("Transferencia");
    // the bought part is bought and sent at once: only the own part leaves the source
    result.items.push_back(movement(payload, payload.accountClubSourceId, payload.createdAt,
                                    -own.quantity, average, transfer, ptTransfer));
    // The destination gets q itself, and its bonus comes as a separate movement. Its cost per 1K
    // spreads the sent cost of both parts over q: with 100 own points at 20, nothing bought and a
    // source bonus of 10, this is 1800 / 100 = 18.
    result.items.push_back(movement(payload, payload.accountClubId, payload.creditAt, q,
                                    (own.costSend + buy.costSend) / q, transfer, ptTransfer));
    // The destination bonus costs nothing and is dated creditBonusDestinyAt, apart from the
    // credit.
    if (d > 0)
        result.items.push_back(
            movement(payload, payload.accountClubId, payload.creditBonusDestinyAt, q * d / 100, 0,
                     QStringLiteral("Bonus transferencia ") + percent(d), ptBonus));
    result.quantitySourceBack = own.quantityBack + buy.quantityBack;
    // With q > 0 and s > 0, quantitySourceBack is q × s / 100 > 0, so the division below cannot be
    // by zero.
    if (s > 0)
        result.items.push_back(movement(
            payload, payload.accountClubSourceId, payload.creditBonusSourceAt,
            result.quantitySourceBack, (own.costBack + buy.costBack) / result.quantitySourceBack,
            QStringLiteral("Bonus transferencia de volta ") + percent(s), ptBonus));

    // This includes the destination bonus: q + q × d / 100 when d > 0, and q otherwise.
    result.quantityOperation = own.quantitySend + buy.quantitySend;
    // The source's balance afterwards is its prior running balance, minus only the own part, plus
    // the points returned to it.
    result.quantitySourceRemain =
        payload.lastInventorySource.totalQuantity - own.quantity + result.quantitySourceBack;
    // Spread over everything delivered, bonus included, so this is below the credit's own cost per
    // 1K when d > 0: 1800 / 180 = 10 in the example above.
    result.cost1k = (own.costSend + buy.costSend) / result.quantityOperation;
    // This stays 0 when nothing was paid, even if quantityBuy is set.
    result.cost1kBuy = price > Money() ? buyUnit : 0;
    return result;
}
