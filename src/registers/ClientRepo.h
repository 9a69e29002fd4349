#pragma once

#include "ClientEtd.h"
#include "data/BaseSchema.h"
#include "data/RegisterRepo.h"

class TClientRepo : public TRegisterRepo<TClient> {
public:
    TClientRepo();
    // the active clients by name, for the sale screen
    std::vector<std::unique_ptr<TClientModel>> GetListModel();
    static void Schema(TModelSchema& schema);
};
