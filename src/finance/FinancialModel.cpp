/*
 * Registers the kind property on the finance entry model and checks a hand-typed entry through
 * FirstRefusal, which gets one row per rule: the failing condition, its message and the property
 * it concerns.
 */
#include "FinancialModel.h"

#include "base/AcceptedDates.h"
#include "data/EnumTypes.h"
#include "data/HelperUtils.h"

KESTRAM_PROPERTIES(TFinancialModel, TFinancial, PUBLIC(kind))

bool TFinancialModel::Valid(QString& error, QString& property) const {
    // Rules are listed in this order: direction, amount, bank account, payment day, then the
    // accepted date range of that day.
    return FirstRefusal(
        {
            {direction != goIn && direction != goOut, "Entrada ou saída precisa ser selecionada",
             "direction"},
            {amount <= Money(), "Valor deve ser maior que zero", "amount"},
            {planId.trimmed().isEmpty(), "Banco de pagamento precisa ser selecionado", "planId"},
            {paidAt.isNull(), "Data do pagamento precisa ser preenchida", "paidAt"},
            {OutOfAcceptedRange(paidAt), kDateOutOfRange, "paidAt"},
        },
        error, property);
}
