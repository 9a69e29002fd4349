#include "AccountRepo.h"

TAccountsRepo::TAccountsRepo() : TRegisterRepo(QStringLiteral("account")) {}

void TAccountsRepo::Schema(TModelSchema& schema) {
    schema.SetFieldsVisible({"id", "isactive"}, false)
        .AddField("seq", "Número", 1.0)
        .AddField("name", "Nome", 1.0);
}
