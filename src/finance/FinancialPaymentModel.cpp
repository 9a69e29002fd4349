/*
 * Registers the payment input's published properties, validates it, and decides where the
 * difference between the paid amount and the forecast amount is booked. Valid checks the fields in
 * a fixed order and stops at the first failure. DifDirection and DifPlanKinds work out the
 * difference's direction and the account kinds it may use.
 */
#include "FinancialPaymentModel.h"

#include "base/AcceptedDates.h"
#include "data/HelperUtils.h"

KESTRAM_PROPERTIES(TFinancialPaymentModel, TObject, PUBLISHED(planId), PUBLISHED(eventDay),
                   PUBLISHED(paidAt), PUBLISHED(amount), PUBLISHED(bankPlanId), PUBLISHED(historic),
                   PUBLISHED(direction), PUBLISHED(difAmount), PUBLISHED(difPlanId),
                   PUBLISHED(difHistoric), PUBLISHED(foreCastId))

bool TFinancialPaymentModel::Valid() const {
    // The message goes to MsgError and the result is false.
    QString error;
    if (Valid(error))
        return true;
    MsgError(error);
    return false;
}

bool TFinancialPaymentModel::Valid(QString& error) const {
    // The event day and the date range are checked first, so a missing event day is reported
    // before a bad amount or a missing bank account.
    if (eventDay.isNull())
        error = QStringLiteral("Data do evento precisa ser preenchida");
    else if (OutOfAcceptedRange(eventDay) || OutOfAcceptedRange(paidAt))
        error = QLatin1String(kDateOutOfRange);
    else if (amount <= Money())
        error = QStringLiteral("Valor deve ser maior que zero");
    else if (paidAt.isNull()) // an entry without its day enters no balance
        error = QStringLiteral("Data do pagamento precisa ser preenchida");
    else if (direction == -1)
        error = QStringLiteral("Entrada ou saída precisa ser selecionada");
    else if (planId.trimmed().isEmpty() && direction != goIn)
        error = QStringLiteral("Despesas/Outras saídas precisa ser selecionada");
    else if (planId.trimmed().isEmpty())
        error = QStringLiteral("Receitas/Outras entradas precisa ser selecionada");
    else if (bankPlanId.trimmed().isEmpty())
        error = QStringLiteral("Banco de pagamento precisa ser selecionado");
    else if (!difAmount.isZero() && difPlanId.trimmed().isEmpty())
        error = QStringLiteral("Lançar diferença como precisa ser ser selecionado");
    else if (!difAmount.isZero() && difHistoric.trimmed().isEmpty())
        error = QStringLiteral("Histórico precisa ser preenchido");
    else
        return true;
    // Reached only when one of the branches above set error.
    return false;
}

qint16 TFinancialPaymentModel::DifDirection(qint16 direction, Money difAmount) {
    // Any direction other than goIn counts as goOut. For example, goOut with difAmount +10 stays
    // goOut, and with -10 it becomes goIn. A zero difference also takes the opposite branch, but
    // Pay books no difference in that case.
    const qint16 same = direction == goIn ? qint16(goIn) : qint16(goOut);
    return difAmount > Money() ? same : qint16(same == goIn ? goOut : goIn);
}

EnumKinds TFinancialPaymentModel::DifPlanKinds(qint16 direction, Money difAmount) {
    // A goIn difference goes on revenue or other-income kinds, and every other difference goes on
    // expense or other-outgoing kinds.
    if (DifDirection(direction, difAmount) == goIn)
        return {kRevenue, kOuthersIn};
    return {kExpense, kOuthersOut};
}
