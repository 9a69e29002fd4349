#include "AccountRepo.h"

TAccountsRepo::TAccountsRepo() {
    tableName = QStringLiteral("account");
}

std::unique_ptr<TAccount> TAccountsRepo::GetAccount(const QString& id) {
    return ReadFirst<TAccount>(
        QStringLiteral("select * from account where id = %1").arg(TBaseContext::QuotedStr(id)));
}

TBaseData* TAccountsRepo::GetDataSetActives() {
    return GetDataSet(QStringLiteral("select * from account where isactive = 1"));
}

void TAccountsRepo::ConfigureFields() {
    TBaseRepo::ConfigureFields();
    dataClient->MakeInvisible({"id", "isactive"})->MakeTitles({"seq=Number"});
}

bool TAccountsRepo::Post(TAccount& payload) {
    return PostModel(payload);
}

bool TAccountsRepo::Remove(const QString& id) {
    return Deactivate(id);
}
