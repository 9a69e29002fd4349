#pragma once

#include "ClubEtd.h"
#include "data/BaseSchema.h"
#include "data/RegisterRepo.h"

#include <functional>

class TClubsRepo : public TRegisterRepo<TClub> {
public:
    TClubsRepo();
    std::unique_ptr<TClub> GetClub(const QString& id) { return GetById(id); }
    static void Schema(TModelSchema& schema);

    using TRegisterRepo::Post;
    // Saves the club, committed. With revalidateLots, the lots of its memberships that still
    // hold points take the club's new validity from their entry day, in the same transaction,
    // its memberships locked first.
    bool Post(TClub& payload, bool revalidateLots);
    // Whether saving payload changes the validity stored for it (a new club has none).
    bool ValidityChanged(const TClub& payload);

    // Test hook: runs once the lots were re-dated, before the commit.
    static std::function<void()> AfterRevalidate;
};
