#pragma once

#include "BatchModel.h"
#include "data/BaseRepo.h"

// Purchases and transfers of points. A batch is never edited; removal deactivates it.
class TBatchRepo : public TBaseRepo {
public:
    TBatchRepo();
    // the live batches, newest first
    TBaseData* GetDataSetActives();
    void ConfigureFields() override;
    // the batch with its payments; an empty model when there is none
    std::unique_ptr<TBatchModel> GetModel(const QString& id);
    // Checks the batch, then in one transaction writes it, its payments with their payables
    // divided into installments, and its movements. Nothing stays on error; the same message
    // is raised. Sets lastInventoryDestiny and lastInventorySource.
    bool Post(TBatchModel& payload);
    bool Remove(const QString& id) override;
};
