/*
 * Registers the grid schemas of accounts, clients and clubs, each keyed by its table name.
 */
#include "RegistersSchemas.h"

#include "AccountRepo.h"
#include "ClientRepo.h"
#include "ClubRepo.h"

void RegisterRegistersSchemas(TSchema& schemas) {
    schemas.Register(QStringLiteral("account"), &TAccountsRepo::Schema);
    schemas.Register(QStringLiteral("client"), &TClientRepo::Schema);
    schemas.Register(QStringLiteral("club"), &TClubsRepo::Schema);
}
