#pragma once

#include "base/Money.h"
#include "data/Object.h"

// A sale of miles to a client: open while it is entered, finished once it has a closing date.
class TSale : public TObject {
    KESTRAM_CLASS(TSale)
public:
    QString id;
    int seq = 0;
    QString clientId;
    TDateTime soldAt;
    TDateTime finishedAt; // no date while the sale is open
    Money totalCost;
    Money total;
};

// One line of a sale: points taken from one membership at its average cost on the sale's day.
class TSaleMiles : public TObject {
    KESTRAM_CLASS(TSaleMiles)
public:
    QString id;
    QString salesId;
    double quantity = 0; // K
    double cost = 0;     // per 1K
    Money price;
    Money totalCost;
    Money profit;
    qint16 passagerCount = 0;
    QString accountClubId;
};

// How the client pays, or a fee the seller bears.
class TSalePayment : public TObject {
    KESTRAM_CLASS(TSalePayment)
public:
    QString id;
    QString salesId;
    Money amount;
    qint16 installments = 0;
    qint16 daysToPay = 0;
    QString historic;
    QString planId;
    QString accountCardId;
};
