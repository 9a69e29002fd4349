#pragma once

#include "AccountClubEtd.h"
#include "AccountClubModel.h"
#include "data/BaseRepo.h"

class TAccountClubRepo : public TBaseRepo {
public:
    TAccountClubRepo();
    // every membership of the account, named "account - club"
    std::vector<std::unique_ptr<TAccountClubModel>> GetListModelByAccount(const QString& accountId);
    bool Remove(const QString& id) override;
};
