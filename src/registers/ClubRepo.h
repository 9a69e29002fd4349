#pragma once

#include "ClubEtd.h"
#include "data/BaseRepo.h"

// The clubs; the grid takes its layout from the "club" column schema.
class TClubsRepo : public TBaseRepo {
public:
    TClubsRepo();
    std::unique_ptr<TClub> GetClub(const QString& id);
    TBaseData* GetDataSetActives();
    bool Post(TClub& payload);
    bool Remove(const QString& id) override;
};
