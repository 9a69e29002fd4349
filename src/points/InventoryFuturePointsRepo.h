#pragma once

#include "data/BaseRepo.h"

// Scheduled credits of the plans not registered in the ledger yet, each shaped like a
// movement; its cost is the plan's value for the whole credit.
class TInventoryFuturePointsRepo : public TBaseRepo {
public:
    TInventoryFuturePointsRepo();
    TBaseData* GetDataSetActives();
    void ConfigureFields() override;
    void FieldGetText(const TFieldValue& field, QString& text, bool displayText) override;
    bool Remove(const QString&) override { return false; }
};
