#pragma once

#include "InventoryModel.h"
#include "data/BaseRepo.h"

// The ledger of points. Movements are never deleted: removal deactivates them.
class TInventoryRepo : public TBaseRepo {
public:
    TInventoryRepo();
    void ConfigureFields() override;
    void FieldGetText(const TFieldValue& field, QString& text, bool displayText) override;
    // "e_s" filters on the sign of the quantity: 0 incoming, anything else outgoing
    QString FilterToSql(const TFilterProps& filter) override;

    // a blank id when there is none
    std::unique_ptr<TInventoryModel> GetModel(const QString& id);
    // The last active movement of the membership on or before the day: its balance and average
    // cost at the end of that day. An empty movement (balance 0, cost 0) when there is none.
    std::unique_ptr<TInventoryModel> GetLastByDate(const QString& accountClubId,
                                                   TDateTime moveDate);

    // A blank id gets a new key. Rolls back on error when asked to commit.
    bool Post(TInventory& payload, bool commitTrasaction);
    // each in order with the same flag; false for none
    bool PostRange(const std::vector<std::unique_ptr<TInventoryModel>>& payload,
                   bool commitTrasaction);
    // A movement typed or corrected on the inventory screen, committed. A zero quantity is
    // refused; the cost per 1K comes from the total cost only for a manual movement that has
    // one, so a generated movement keeps the cost it was written with.
    bool PostManual(TInventoryModel& payload);
    // Registers a scheduled credit of a plan, committed: payload.cost holds the plan's value
    // for the whole credit and is stored per 1K.
    bool PostCredit(TInventoryModel& payload);
    bool Remove(const QString& id) override;
    // errors reach the caller, which rolls back
    bool RemoveByBatchId(const QString& batchId, bool commitTrasaction);

private:
    // the memberships of the movements whose column has this value, as stored now
    QStringList StoredMembership(const QString& column, const QString& value);
};
