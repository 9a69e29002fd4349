#pragma once

#include "ClubEtd.h"
#include "data/RegisterRepo.h"

class TClubsRepo : public TRegisterRepo<TClub> {
public:
    TClubsRepo() : TRegisterRepo(QStringLiteral("club")) {}
    std::unique_ptr<TClub> GetClub(const QString& id) { return GetById(id); }
};
