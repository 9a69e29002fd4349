#pragma once

#include "ClubEtd.h"
#include "data/BaseSchema.h"
#include "data/RegisterRepo.h"

class TClubsRepo : public TRegisterRepo<TClub> {
public:
    TClubsRepo();
    std::unique_ptr<TClub> GetClub(const QString& id) { return GetById(id); }
    static void Schema(TModelSchema& schema);
};
