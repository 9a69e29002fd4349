#pragma once

#include "base/Money.h"
#include "data/Object.h"

// What the user gives to close or advance an invoice.
class TInvocePayementModel : public TObject {
    KESTRAM_CLASS(TInvocePayementModel)
public:
    QString invoiceId;
    QString accountCardId;
    TDateTime paidAt;
    QString bankPlanId;
    QString historic;
    Money amount;
    Money expense; // amount paid minus the invoice's amount, shown only
    QString expensePlanId;
    QString expenseHistoric;
    TDateTime dueAt;
    // The invoice's open total as the closing panel showed it: the closing is refused when the
    // invoice has changed since.
    Money invoiceAmount;

    // What a closing or an advance needs from the user, checked before anything is written:
    // false with the message and the property it is about. The account of a closing's
    // difference is checked against the difference the closing finds (DifferenceAccountMissing).
    bool ValidPayment(QString& error, QString& field) const;
    bool ValidAdvance(QString& error, QString& field) const;
    static const QString& DifferenceAccountMissing();

private:
    // the day, the bank and the description both need
    bool ValidInput(QString& error, QString& field) const;
};
