/*
 * Declares the account repository: a TRegisterRepo over TAccount with a by-id reader and the
 * schema hook for its grid.
 */
#pragma once

#include "AccountEtd.h"
#include "data/BaseSchema.h"
#include "data/RegisterRepo.h"

class TAccountsRepo : public TRegisterRepo<TAccount> {
public:
    TAccountsRepo();
    std::unique_ptr<TAccount> GetAccount(const QString& id) { return GetById(id); }
    static void Schema(TModelSchema& schema);
};
