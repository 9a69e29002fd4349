#pragma once

#include "data/Object.h"

// One invoice of a card: the month its purchases fall due and whether it is closed.
class TAcCardInvoiceEtd : public TObject {
    KESTRAM_CLASS(TAcCardInvoiceEtd)
public:
    QString id;
    QString accountCardId;
    int year_ = 0;
    int month_ = 0;
    qint16 status = 0; // EnumInvoiceCardStatus
};
