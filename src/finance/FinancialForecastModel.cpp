/*
 * Publishes the model's two extra fields and checks a forecast before it is saved.
 */
#include "FinancialForecastModel.h"

#include "base/AcceptedDates.h"
#include "data/HelperUtils.h"

KESTRAM_PROPERTIES(TFinancialForecastModel, TFinancialForecast, PUBLIC(planName),
                   PUBLIC(splitInstallmentsQuantity))

bool TFinancialForecastModel::Valid(QString& error, QString& property) const {
    // Checks run in order, and FirstRefusal reports the first true one: event day, due day, paid
    // day's range, amount, account, description. A null paid day passes, but an amount of zero
    // fails.
    return FirstRefusal(
        {
            {eventDay.isNull(), "Data do evento precisa ser preenchida", "eventDay"},
            {OutOfAcceptedRange(eventDay), kDateOutOfRange, "eventDay"},
            {dueAt.isNull(), "Data do vencimento precisa ser preenchida", "dueAt"},
            {OutOfAcceptedRange(dueAt), kDateOutOfRange, "dueAt"},
            {OutOfAcceptedRange(paidAt), kDateOutOfRange, "paidAt"},
            {amount <= Money(), "Valor deve ser maior que zero", "amount"},
            {planId.trimmed().isEmpty(), "Plano de contas precisa ser informado", "planId"},
            {historic.trimmed().isEmpty(), "Histórico precisa ser preenchido", "historic"},
        },
        error, property);
}

// For callers that need only the message; the property is dropped.
bool TFinancialForecastModel::Valid(QString& error) const {
    QString property;
    return Valid(error, property);
}
