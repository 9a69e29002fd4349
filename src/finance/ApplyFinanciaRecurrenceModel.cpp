/*
 * Declares the model's properties and checks a month's application input. The checks run in list
 * order, and the first one that holds supplies both the message and the property name, so an empty
 * event day is reported before an empty due date. The amount must be above a default Money, and a
 * bank is required only when the forecast is paid at once.
 */
#include "ApplyFinanciaRecurrenceModel.h"

#include "base/AcceptedDates.h"
#include "data/HelperUtils.h"

// recurrenceVersion is registered as PUBLIC, while every other field is PUBLISHED.
KESTRAM_PROPERTIES(TApplyFinanciaRecurrenceModel, TObject, PUBLISHED(recurrenceId),
                   PUBLISHED(eventDay), PUBLISHED(planId), PUBLISHED(bankPlanId),
                   PUBLISHED(historic), PUBLISHED(amount), PUBLISHED(dueAt), PUBLISHED(itsPaid),
                   PUBLISHED(updateApplyMonthLanc), PUBLIC(recurrenceVersion))

bool TApplyFinanciaRecurrenceModel::Valid(QString& error, QString& property) const {
    // the forecast's own checks, then the entry's bank when paid at once
    return FirstRefusal(
        {
            {eventDay.isNull(), "Data do evento precisa ser preenchida", "eventDay"},
            {OutOfAcceptedRange(eventDay), kDateOutOfRange, "eventDay"},
            {dueAt.isNull(), "Data do vencimento precisa ser preenchida", "dueAt"},
            {OutOfAcceptedRange(dueAt), kDateOutOfRange, "dueAt"},
            {amount <= Money(), "Valor deve ser maior que zero", "amount"},
            {planId.trimmed().isEmpty(), "Plano de contas precisa ser informado", "planId"},
            {historic.trimmed().isEmpty(), "Histórico precisa ser preenchido", "historic"},
            {itsPaid && bankPlanId.trimmed().isEmpty(),
             "Banco de pagamento precisa ser selecionado", "bankPlanId"},
        },
        error, property);
}
