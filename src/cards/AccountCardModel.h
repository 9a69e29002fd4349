#pragma once

#include "AccountCardEtd.h"

class TAccountCardModel : public TAccountCard {
    KESTRAM_CLASS(TAccountCardModel)
public:
    // Due date of the first installment of a purchase made on baseDate: the purchase enters
    // the invoice that closes on or after its day, and that invoice falls due in the month it
    // closes when the due day comes after the closing day, else in the month after. baseDate
    // unchanged when the card's days cannot place it.
    TDateTime firstInstallment(TDateTime baseDate) const;
    // The due date of the invoice of year/month: the due day, or the month's last day when
    // the month is shorter. Every invoice date is built here.
    static TDateTime InvoiceDueDate(int year, int month, int dueDay);
};
