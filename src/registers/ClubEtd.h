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
    // how many months incoming points last (0: they never expire), bonus points apart
    qint16 validityMonths = 0;
    qint16 bonusValidityMonths = 0;
    qint16 noExpiryWithSub = 0; // 1: no point expires while a subscription of the membership runs

    static constexpr int kMaxValidityMonths = 600;

    // Refuses a club without a name, or a validity outside 0..600 months.
    void Valid();
    // A validity as typed (blank: 0), refused as Valid refuses it, about property.
    static qint16 ValidityFromText(const QString& text, const QString& property);
    // whether both validities equal those of other
    bool SameValidity(const TClub& other) const;
};

// The club-type texts of the membership list, where the bank type reads "Bancos".
class TClubHelper {
public:
    static QString ClubTypeStr(int value);
    static void FiedlGetText(const TFieldValue& field, QString& text, bool displayText);
};
