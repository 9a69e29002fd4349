#pragma once

#include "AccountEtd.h"
#include "data/BaseRepo.h"

class TAccountsRepo : public TBaseRepo {
public:
    TAccountsRepo();
    std::unique_ptr<TAccount> GetAccount(const QString& id);
    TBaseData* GetDataSetActives();
    void ConfigureFields() override;
    bool Post(TAccount& payload);
    bool Remove(const QString& id) override;
};
