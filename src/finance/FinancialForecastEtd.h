#pragma once

#include "base/Money.h"
#include "data/Object.h"

// A payable (direction 1) or receivable (direction 0): one amount due on a day, booked on an
// account of the chart; one row per installment.
class TFinancialForecast : public TObject {
    KESTRAM_CLASS(TFinancialForecast)
public:
    QString id;
    int seq = 0;
    qint16 direction = 0; // EnumPlanDirection
    QString planId;
    Money amount;
    TDateTime dueAt;
    qint16 status = 0; // EnumFinancialStatus
    TDateTime paidAt;
    qint16 installment = 0;
    qint16 quantityInstallments = 0;
    QString historic;
    TDateTime eventDay;
    QString batchPaymentId;
    QString invoiceCardId;
    QString accountCardId;
    QString salesPaymentId;
    QString closeId;
    QString splitId;
    // the close key of the payment that made this forecast for its difference; a reversal of
    // that payment deletes it instead of reopening it
    QString originCloseId;
    // the key of the rows one transfer or one invoice advance wrote together; removed together
    QString pairId;
};
