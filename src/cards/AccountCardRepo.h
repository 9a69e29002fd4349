#pragma once

#include "AccountCardEtd.h"
#include "data/BaseRepo.h"

class TAccountCardRepo : public TBaseRepo {
public:
    TAccountCardRepo();
    // the account's active cards by name
    std::vector<std::unique_ptr<TAccountCardModel>> GetListModelByAccount(const QString& accountId);
    bool Remove(const QString& id) override;
};
