#include "InvocePayementModel.h"

KESTRAM_PROPERTIES(TInvocePayementModel, TObject, PUBLISHED(invoiceId), PUBLISHED(accountCardId),
                   PUBLISHED(paidAt), PUBLISHED(bankPlanId), PUBLISHED(historic), PUBLISHED(amount),
                   PUBLISHED(expense), PUBLISHED(expensePlanId), PUBLISHED(expenseHistoric),
                   PUBLISHED(dueAt))

bool TInvocePayementModel::ValidPayment(QString& error, QString& field) const {
    const auto refuse = [&](const char* property, const QString& message) {
        field = QLatin1String(property);
        error = message;
        return false;
    };
    if (paidAt.isNull())
        return refuse("paidAt", QStringLiteral("Data do evento precisa ser preenchida"));
    if (bankPlanId.trimmed().isEmpty())
        return refuse("bankPlanId", QStringLiteral("Banco de pagamento precisa ser selecionado"));
    if (historic.trimmed().isEmpty())
        return refuse("historic", QStringLiteral("Histórico precisa ser preenchido"));
    return true;
}

bool TInvocePayementModel::ValidAdvance(QString& error, QString& field) const {
    if (!ValidPayment(error, field))
        return false;
    if (amount <= Money()) {
        field = QStringLiteral("amount");
        error = QStringLiteral("Valor deve ser maior que zero");
        return false;
    }
    if (expensePlanId.trimmed().isEmpty()) {
        field = QStringLiteral("expensePlanId");
        error = QStringLiteral("Plano de contas precisa ser informado");
        return false;
    }
    return true;
}

const QString& TInvocePayementModel::DifferenceAccountMissing() {
    static const QString message =
        QStringLiteral("Lançar diferença como precisa ser ser selecionado");
    return message;
}
