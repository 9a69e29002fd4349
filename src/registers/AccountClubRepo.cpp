#include "AccountClubRepo.h"

TAccountClubRepo::TAccountClubRepo() {
    tableName = QStringLiteral("account_club");
}

std::vector<std::unique_ptr<TAccountClubModel>>
TAccountClubRepo::GetListModelByAccount(const QString& accountId) {
    return ReadAll<TAccountClubModel>(
        QStringLiteral(
            "select ac.id, (a.name || ' - ' || c.name) as name, a.id accountId, a.name "
            "accountName, "
            "c.id clubId, c.name clubName, c.clubtype from account_club ac "
            "inner join club c on c.id = ac.clubid inner join account a on a.id = ac.accountid "
            "where ac.accountid = %1 order by c.name")
            .arg(TBaseContext::QuotedStr(accountId)));
}

// memberships are deleted for real
bool TAccountClubRepo::Remove(const QString& id) {
    Write([&] {
        context->SqlExec(QStringLiteral("delete from account_club where id = %1")
                             .arg(TBaseContext::QuotedStr(id)));
    });
    return true;
}
