#include "ClubRepo.h"

TClubsRepo::TClubsRepo() {
    tableName = QStringLiteral("club");
}

std::unique_ptr<TClub> TClubsRepo::GetClub(const QString& id) {
    return ReadFirst<TClub>(QStringLiteral("select * from %1 where id = %2")
                                .arg(tableName, TBaseContext::QuotedStr(id)));
}

TBaseData* TClubsRepo::GetDataSetActives() {
    return GetDataSet(QStringLiteral("select * from %s where isactive = 1"), {tableName});
}

bool TClubsRepo::Post(TClub& payload) {
    return PostModel(payload);
}

bool TClubsRepo::Remove(const QString& id) {
    return Deactivate(id);
}
