/*
 * Binds the account repository to the account table and shapes its grid: id and isactive are
 * hidden and seq is titled Number.
 */
#include "AccountRepo.h"

TAccountsRepo::TAccountsRepo() : TRegisterRepo(QStringLiteral("account")) {}

void TAccountsRepo::Schema(TModelSchema& schema) {
    schema.SetFieldsVisible({"id", "isactive"}, false).AddField("seq", "Number", 1.0);
}
