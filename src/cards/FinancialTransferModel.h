// Belongs to finance; kept in cards only because a transfer by card needs the card model.
#pragma once

#include "AccountCardModel.h"
#include "base/Money.h"
#include "data/EnumTypes.h"
#include "data/Object.h"

// A transfer between two bank or cash accounts, or money brought into a bank account through a
// credit card (an "Outras saídas" forecast on the card, paid with its invoice).
class TFinancialTransferModel : public TObject {
    KESTRAM_CLASS(TFinancialTransferModel)
public:
    TDateTime eventDay;
    Money amount;
    QString accountCardId; // the card, for a card transfer
    QString sourceId;      // a bank or cash account; an "Outras saídas" account for a card
    QString destinyId;     // the bank or cash account that receives
    QString historic;      // written on every row
    EnumTransferType type_ = EnumTransferType::PIX;
    const TAccountCardModel* card = nullptr; // the chosen card, for a card transfer; not owned

    // The first failing check's message and the property it is about; true when none fails.
    bool Valid(QString& error, QString& property) const;
    // The same, the message shown in the error box.
    bool Valid() const;
};
