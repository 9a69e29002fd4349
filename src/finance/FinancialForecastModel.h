#pragma once

#include "FinancialForecastEtd.h"

class TFinancialForecastModel : public TFinancialForecast {
    KESTRAM_CLASS(TFinancialForecastModel)
public:
    QString planName;                     // read with the account
    qint16 splitInstallmentsQuantity = 0; // installments to make when saved as new

    // the first failing check's message in error; no message box
    bool Valid(QString& error) const;
};
