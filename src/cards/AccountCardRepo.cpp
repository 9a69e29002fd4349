#include "AccountCardRepo.h"

TAccountCardRepo::TAccountCardRepo() {
    tableName = QStringLiteral("account_card");
}

std::vector<std::unique_ptr<TAccountCardModel>>
TAccountCardRepo::GetListModelByAccount(const QString& accountId) {
    return ReadAll<TAccountCardModel>(
        QStringLiteral(
            "select ac.id, ac.name, ac.closeday, ac.dueday, ac.creditlimit from account_card ac "
            "where ac.accountid = %1 and ac.isactive = 1 order by ac.name")
            .arg(TBaseContext::QuotedStr(accountId)));
}

bool TAccountCardRepo::Remove(const QString& id) {
    return Deactivate(id);
}
