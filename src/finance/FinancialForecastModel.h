#pragma once

#include "FinancialForecastEtd.h"

class TFinancialForecastModel : public TFinancialForecast {
    KESTRAM_CLASS(TFinancialForecastModel)
public:
    QString planName;                     // read with the account
    qint16 splitInstallmentsQuantity = 0; // installments to make when saved as new

    // The first failing check's message and the property it is about; no message box.
    bool Valid(QString& error, QString& property) const;
    bool Valid(QString& error) const;
};
