/*
 * Checks what the user typed for an invoice closing or advance. Each rule is a triple of
 * condition, message and property handed to FirstRefusal, which fills error and field. ValidInput
 * holds the day, bank and description rules shared by both. ValidPayment and ValidAdvance call it
 * first and add their own amount rules only when it passes, because of the short-circuiting &&.
 */
#include "InvocePayementModel.h"

#include "base/AcceptedDates.h"
#include "data/HelperUtils.h"

KESTRAM_PROPERTIES(TInvocePayementModel, TObject, PUBLISHED(invoiceId), PUBLISHED(accountCardId),
                   PUBLISHED(paidAt), PUBLISHED(bankPlanId), PUBLISHED(historic), PUBLISHED(amount),
                   PUBLISHED(expense), PUBLISHED(expensePlanId), PUBLISHED(expenseHistoric),
                   PUBLISHED(dueAt), PUBLIC(invoiceAmount))

bool TInvocePayementModel::ValidInput(QString& error, QString& field) const {
    return FirstRefusal(
        {
            {paidAt.isNull(), "Data do evento precisa ser preenchida", "paidAt"},
            {OutOfAcceptedRange(paidAt), kDateOutOfRange, "paidAt"},
            {OutOfAcceptedRange(dueAt), kDateOutOfRange, "dueAt"},
            {bankPlanId.trimmed().isEmpty(), "Banco de pagamento precisa ser selecionado",
             "bankPlanId"},
            {historic.trimmed().isEmpty(), "Histórico precisa ser preenchido", "historic"},
        },
        error, field);
}

// Worked cases: an amount of -10 is always refused. An amount of 0 is refused when invoiceAmount
// is 150. An amount of 0 passes when invoiceAmount is 0.
bool TInvocePayementModel::ValidPayment(QString& error, QString& field) const {
    // nothing is paid only for an invoice that advances already paid whole
    return ValidInput(error, field) &&
           FirstRefusal(
               {
                   {amount < Money(), "Valor não pode ser negativo", "amount"},
                   {amount.isZero() && invoiceAmount > Money(), "Valor deve ser maior que zero",
                    "amount"},
               },
               error, field);
}

// An advance needs a strictly positive amount and an expense plan, and it never accepts zero.
bool TInvocePayementModel::ValidAdvance(QString& error, QString& field) const {
    return ValidInput(error, field) &&
           FirstRefusal(
               {
                   {amount <= Money(), "Valor deve ser maior que zero", "amount"},
                   {expensePlanId.trimmed().isEmpty(), "Plano de contas precisa ser informado",
                    "expensePlanId"},
               },
               error, field);
}

// A function-local static, built on first call and returned by reference, so every caller gets the
// same text.
const QString& TInvocePayementModel::DifferenceAccountMissing() {
    static const QString message =
        QStringLiteral("Lançar diferença como precisa ser ser selecionado");
    return message;
}
