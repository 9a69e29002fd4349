#pragma once

#include "data/BaseRepo.h"

// The stock at a moment: balance, average cost per 1K and value, by membership or by club.
// A day of zero means now.
class TInventoryByAccountRepo : public TBaseRepo {
public:
    TInventoryByAccountRepo();
    TBaseData* GetDataSetActivesByAccount(TDateTime day);
    TBaseData* GetDataSetActivesByClub(TDateTime day);
    void ConfigureFields() override;
    bool Remove(const QString&) override { return false; }

private:
    bool FshowAccount = true;
};
