#pragma once

#include "InventoryModel.h"
#include "data/BaseRepo.h"

// A finished sale whose cost followed a change before it.
struct TSaleCostChange {
    int seq = 0;
    Money before;
    Money after;
};

// The running figures of a membership just after one movement.
struct TRunningFigures {
    TDateTime at;
    double balance = 0;     // K
    double averageCost = 0; // per 1K
};

// An operation that takes more K from a membership than its lots valid at the end of the
// operation's day hold: the rest stays uncovered until later lots pay it back.
struct TExpiredShortfall {
    QString membership;   // "club - holder"
    double valid = 0;     // K of the lots valid at the end of the operation's day
    double uncovered = 0; // K none gave; 0: no shortfall
    // "Na data da operação, … Gravar assim mesmo?"; empty without a shortfall
    QString Question() const;
    // whether to write the operation: asks the question, only when there is a shortfall
    bool Accepted() const;
};

// What a refused change was: the refusal adds the day the points arrive for a sale or for
// another operation that takes points, and nothing for a credit removed or moved.
enum class TInventoryChange { Sale, Operation, Credit };

// The ledger of points. Movements are never deleted: removal deactivates them. The database
// refuses a change that leaves a membership short of points, and costs again what was derived
// from an average a change moved (finished sales, transfer credits).
class TInventoryRepo : public TBaseRepo {
public:
    TInventoryRepo();
    void ConfigureFields() override;
    void FieldGetText(const TFieldValue& field, QString& text, bool displayText) override;
    // "e_s" filters on the sign of the quantity: 0 incoming, anything else outgoing
    QString FilterToSql(const TFilterProps& filter) override;

    // The ledger lists the active movements from this day on, each with its running figures;
    // a null day lists them all (the default).
    void SetPeriodStart(const QDate& from);
    // the figures after every active movement of the membership, in the ledger's order
    std::vector<TRunningFigures> RunningFigures(const QString& accountClubId);

    // a blank id when there is none
    std::unique_ptr<TInventoryModel> GetModel(const QString& id);
    // The last active movement of the membership on or before the day: its balance and average
    // cost at the end of that day. An empty movement (balance 0, cost 0) when there is none.
    // Inside a write, read through it (after its locks, with what it wrote).
    std::unique_ptr<TInventoryModel> GetLastByDate(const QString& accountClubId,
                                                   TDateTime moveDate);
    // Why taking quantity K from the membership on that day would be refused; empty when it
    // would not. Tried in a transaction of its own that is rolled back.
    QString ShortfallOf(const QString& accountClubId, TDateTime day, double quantity);
    // What taking quantity K from the membership at the end of that day would leave uncovered
    // by lots still valid then. Tried in a transaction of its own that is rolled back; nothing
    // when the change would be refused anyway (ShortfallOf).
    TExpiredShortfall ExpiredShortfallOf(const QString& accountClubId, TDateTime day,
                                         double quantity);
    // The same for a credit removed (remove) or moved to newMoment: the K its membership's
    // outgoing movements would then have uncovered at the end of their own days, beyond those
    // uncovered already; valid is then what the lots hold at the end of the credit's (new) day.
    TExpiredShortfall ExpiredShortfallOfChange(const QString& movementId, bool remove,
                                               TDateTime newMoment);
    // The finished sales whose cost the last committed write changed, by number; taken once.
    std::vector<TSaleCostChange> TakeSaleCostChanges();
    // Tells them to the user (a warning), once; nothing when there are none.
    void TellSaleCostChanges();
    // "O custo de 2 vendas finalizadas mudou: venda 12 (2.916,67 → 2.934,78), …": at most five
    // by number, then how many more; empty for none.
    static QString SaleCostChangesText(const std::vector<TSaleCostChange>& changes);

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
    // the movements of a sale that is reopened; errors reach the caller
    void RemoveBySalesId(const QString& salesId);

private:
    // Runs a write of movements: a refusal of the database for a membership short of points
    // becomes the user's message, and the finished sales whose cost followed are noted.
    void WriteMovements(const std::function<void()>& statements, bool commitTrasaction,
                        TInventoryChange change);
    void InsertDebit(const QString& id, const QString& accountClubId, const QString& momentSql,
                     double quantity);
    QString MembershipName(const QString& accountClubId);
    double UncoveredAtDayEnd(const QString& accountClubId);
    double ValidAtDayEnd(const QString& accountClubId, TDateTime day);
    // the memberships of the movements whose column has this value, as stored now
    QStringList StoredMembership(const QString& column, const QString& value);

    std::vector<TSaleCostChange> saleCostChanges;
};
