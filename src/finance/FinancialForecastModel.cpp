#include "FinancialForecastModel.h"

KESTRAM_PROPERTIES(TFinancialForecastModel, TFinancialForecast, PUBLIC(planName),
                   PUBLIC(splitInstallmentsQuantity))

bool TFinancialForecastModel::Valid(QString& error) const {
    if (eventDay.isNull())
        error = QStringLiteral("Data do evento precisa ser preenchida");
    else if (dueAt.isNull())
        error = QStringLiteral("Data do vencimento precisa ser preenchida");
    else if (amount <= Money())
        error = QStringLiteral("Valor deve ser maior que zero");
    else if (planId.trimmed().isEmpty())
        error = QStringLiteral("Plano de contas precisa ser informado");
    else if (historic.trimmed().isEmpty())
        error = QStringLiteral("Histórico precisa ser preenchido");
    else
        return true;
    return false;
}
