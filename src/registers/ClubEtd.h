#pragma once

#include "data/BaseData.h"
#include "data/Object.h"

// A loyalty programme: an airline ("Cia Aérea") or a bank ("Banco").
class TClub : public TObject {
    KESTRAM_CLASS(TClub)
public:
    QString id;
    int seq = 0;
    QString name;
    int clubType = 0;
    int limitEmissions = 0;
    int restartType = 0;

    // Refuses a club without a name.
    void Valid();
};

// The club-type texts of the membership list, where the bank type reads "Bancos".
class TClubHelper {
public:
    static QString ClubTypeStr(int value);
    static void FiedlGetText(const TFieldValue& field, QString& text, bool displayText);
};
