#pragma once

#include "data/BaseSingleton.h"
#include "data/EnumTypes.h"
#include "registers/AccountRepo.h"
#include "registers/ClubRepo.h"

// Rows of the registers, saved the way the program saves them; their new ids.

inline QString NewAccount(const QString& name) {
    TAccount account;
    account.name = name;
    account.cpf = QStringLiteral("123.456.789-09");
    TSingleton<TAccountsRepo>::GetInstance()->Post(account);
    return account.id;
}

inline QString NewClub(const QString& name, EnumClubType type = ctAirline) {
    TClub club;
    club.name = name;
    club.clubType = type;
    TSingleton<TClubsRepo>::GetInstance()->Post(club);
    return club.id;
}
