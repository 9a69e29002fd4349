#pragma once

#include "ClientEtd.h"
#include "data/RegisterRepo.h"

class TClientRepo : public TRegisterRepo<TClient> {
public:
    TClientRepo() : TRegisterRepo(QStringLiteral("client")) {}
    // the active clients by name, for the sale screen
    std::vector<std::unique_ptr<TClientModel>> GetListModel();
};
