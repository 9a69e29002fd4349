#pragma once

#include "base/Money.h"
#include "data/Object.h"

#include <memory>
#include <vector>

// An airline ticket issued for a client with miles: only its header is stored.
class TTicketSale : public TObject {
    KESTRAM_CLASS(TTicketSale)
public:
    QString id;
    int seq = 0;
    QString clientId;
    TDateTime soldAt;
};

class TTicketPayment : public TObject {
    KESTRAM_CLASS(TTicketPayment)
public:
    QString id;
    QString ticketId;
    QString accountCardId;
    Money amount;
    int installments = 0;
    QString planId;
};

// One flight of a ticket.
class TTicketItem : public TObject {
    KESTRAM_CLASS(TTicketItem)
public:
    QString id;
    QString ticketId;
    QString leaving; // origin
    TDateTime boardingDate;
    Money money; // paid besides the miles
    Money tax;
    double miles = 0;
    double milesCost = 0; // per thousand miles
    QString accountClubId;
};

class TTicketsSaleModel : public TTicketSale {
    KESTRAM_CLASS(TTicketsSaleModel)
public:
    std::vector<std::unique_ptr<TTicketPayment>> payments; // not stored
    std::vector<std::unique_ptr<TTicketItem>> items;       // not stored
};
