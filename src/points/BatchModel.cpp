/*
 * Checks a batch before it is saved. It checks the dates first, for the batch and for each
 * payment's first installment, then the fields every batch needs, then those a transfer adds.
 * Valid returns false with error set by the first rule broken. The two-argument form also names
 * the date property that failed. AddPaymentsRange replaces the payments that are checked.
 */
#include "BatchModel.h"

#include "base/AcceptedDates.h"
#include "data/EnumTypes.h"

KESTRAM_PROPERTIES(TBatchPaymentModel, TBatchPayment, PUBLIC(firstInstallment))
KESTRAM_PROPERTIES(TBatchModel, TBatch)

TBatchModel&
TBatchModel::AddPaymentsRange(std::vector<std::unique_ptr<TBatchPaymentModel>> payload) {
    // Replaces the payments rather than appending to them; the earlier payments are dropped.
    payments = std::move(payload);
    return *this;
}

bool TBatchModel::Valid(QString& error) const {
    // The property name is discarded; only error and the result reach the caller.
    QString property;
    return Valid(error, property);
}

bool TBatchModel::Valid(QString& error, QString& property) const {
    // An empty result is taken to mean that all four dates are within the accepted range.
    property = FirstDayOutOfRange({{createdAt, "createdAt"},
                                   {creditAt, "creditAt"},
                                   {creditBonusDestinyAt, "creditBonusDestinyAt"},
                                   {creditBonusSourceAt, "creditBonusSourceAt"}});
    // A payment is looked at only while no date has failed, so property keeps the first failure.
    for (const auto& payment : payments)
        if (property.isEmpty() && OutOfAcceptedRange(payment->firstInstallment))
            property = QStringLiteral("firstInstallment");
    if (!property.isEmpty()) {
        error = QLatin1String(kDateOutOfRange);
        return false;
    }
    // A purchase passes once it has a club and a positive quantity; only a transfer goes on
    // through the rest. property stays empty for all of these errors. Example: a transfer of
    // quantity 10 with quantityBuy 12 stops at the bought-quantity message.
    const bool transfer = typeOperation == 1;
    if (accountClubId.trimmed().isEmpty())
        error = QStringLiteral("Nenhum clube selecionado");
    else if (!(quantity > 0)) // every cost is divided by it
        error = QStringLiteral("Quantidade deve ser maior que zero");
    else if (!transfer)
        return true;
    else if (accountClubSourceId.trimmed().isEmpty())
        error = QStringLiteral("Nenhum clube de origem selecionado");
    else if (quantityBuy > quantity)
        // more would be credited than leaves, out of nothing
        error = QStringLiteral("Quantidade comprada é maior que a quantidade transferida");
    else if (bonusSource >= 100)
        error = QStringLiteral("Bônus de volta deve ser menor que 100%");
    else if (creditAt.isNull())
        error = QStringLiteral("Data do crédito da transferência não informada");
    else if (bonusDestiny > 0 && creditBonusDestinyAt.isNull())
        error = QStringLiteral("Data do bônus no destino não informada");
    else if (bonusSource > 0 && creditBonusSourceAt.isNull())
        error = QStringLiteral("Data do bônus de volta não informada");
    else if (creditAt < createdAt)
        error = QStringLiteral("Data do crédito da transferência é menor que a data da "
                               "transferência");
    else if (!creditBonusDestinyAt.isNull() && creditBonusDestinyAt < createdAt)
        error = QStringLiteral("Data do bônus que no destino é menor que a data da transferência");
    else if (!creditBonusSourceAt.isNull() && creditBonusSourceAt < createdAt)
        error = QStringLiteral("Data do bônus que vai voltar é menor que a data da transferência");
    else
        return true;
    // Reached by every branch that set error.
    return false;
}
