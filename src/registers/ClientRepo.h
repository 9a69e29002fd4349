#pragma once

#include "ClientEtd.h"
#include "data/BaseRepo.h"

class TClientRepo : public TBaseRepo {
public:
    TClientRepo();
    std::unique_ptr<TClient> GetById(const QString& id);
    TBaseData* GetDataSetActives();
    void ConfigureFields() override;
    // the active clients by name, for the sale screen
    std::vector<std::unique_ptr<TClientModel>> GetListModel();
    bool Post(TClient& payload);
    bool Remove(const QString& id) override;
};
