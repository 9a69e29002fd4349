#pragma once

#include "SalesModel.h"
#include "data/BaseRepo.h"

// The sales with their lines and payments. A sale is finished once, when it is saved with a
// closing date: its points leave the inventory and its receivables and fees enter the finance
// book. Reopening undoes that while nothing of it is paid. Sales are never deleted.
class TSalesRepo : public TBaseRepo {
public:
    TSalesRepo();
    TBaseData* GetDataSetActives();
    // the sales finished from first to last, both included, into the same list
    TBaseData* GetDataSetFinishedBetween(QDate first, QDate last);
    void ConfigureFields() override;
    // an empty model (no id, no closing date) when there is no such sale
    std::unique_ptr<TSalesModel> GetModelById(const QString& id);
    // Saves the sale whole, finishing it when it gets its closing date. A finished sale does
    // not change: saved again as it is, nothing is written; changed, it is refused.
    bool Post(TSalesModel& payload);
    // Reopens a finished sale: its movements leave the inventory, its open forecasts go.
    bool Reverse(const QString& id);
    bool Remove(const QString&) override { return true; }

private:
    TBaseData* openList(const QString& where);
};
