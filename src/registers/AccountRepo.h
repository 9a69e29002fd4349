#pragma once

#include "AccountEtd.h"
#include "data/RegisterRepo.h"

class TAccountsRepo : public TRegisterRepo<TAccount> {
public:
    TAccountsRepo() : TRegisterRepo(QStringLiteral("account")) {}
    std::unique_ptr<TAccount> GetAccount(const QString& id) { return GetById(id); }
};
