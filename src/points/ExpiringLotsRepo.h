#pragma once

#include "data/BaseRepo.h"

#include <memory>

// What expires, as seen on a day D, from the lots that still hold points (read through their
// real expiry, without the spent lots): per membership its balance, what already expired and
// is to be written off, what expires within 30, 60 and 90 days (each counting the shorter
// windows: D < expiry ≤ D + 30 …) and the next expiry; and the open lots of one membership.
class TExpiringLotsRepo : public TBaseRepo {
public:
    TExpiringLotsRepo();
    // the grid's rows, one per membership with a lot holding points
    TBaseData* GetDataSetByMembership(TDateTime day);
    // the lots of the membership still holding points, the one expiring first first
    std::unique_ptr<TBaseData> LotsOf(const QString& accountClubId, TDateTime day);
    void ConfigureFields() override;
    bool Remove(const QString&) override { return false; }

    static QString ByMembershipSql(TDateTime day);
    static QString LotsSql(const QString& accountClubId, TDateTime day);
};
