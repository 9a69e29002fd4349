/*
 * Validates a transfer between two accounts, with extra card and source checks when the transfer
 * type is Card. The detailed overload reports the first failed check and its property; the plain
 * one shows that message through MsgError instead.
 */
#include "FinancialTransferModel.h"

#include "base/AcceptedDates.h"
#include "data/HelperUtils.h"

KESTRAM_PROPERTIES(TFinancialTransferModel, TObject, PUBLISHED(eventDay), PUBLISHED(amount),
                   PUBLISHED(accountCardId), PUBLISHED(sourceId), PUBLISHED(destinyId),
                   PUBLISHED(historic))

bool TFinancialTransferModel::Valid(QString& error, QString& property) const {
    // The card checks come before the general source check, so an empty source on a card transfer
    // reports the card-specific message.
    const bool byCard = type_ == EnumTransferType::Card;
    // FirstRefusal is given the checks in order, and the first true condition gives the error and
    // the property.
    return FirstRefusal(
        {
            {eventDay.isNull(), "Data do evento precisa ser preenchida", "eventDay"},
            {OutOfAcceptedRange(eventDay), kDateOutOfRange, "eventDay"},
            {amount <= Money(), "Valor deve ser maior que zero", "amount"},
            {byCard && accountCardId.trimmed().isEmpty(), "Cartão precisa ser selecionado",
             "accountCardId"},
            {byCard && sourceId.trimmed().isEmpty(), "Outras saídas precisa ser selecionada",
             "sourceId"},
            {sourceId.trimmed().isEmpty(), "Origem precisa ser selecionada", "sourceId"},
            {destinyId.trimmed().isEmpty(), "Destino precisa ser selecionado", "destinyId"},
            {sourceId.trimmed() == destinyId.trimmed(),
             "A conta de origem e a de destino são a mesma.", "destinyId"},
        },
        error, property);
}

// Convenience form for callers that only need a yes or no and let the message be shown here.
bool TFinancialTransferModel::Valid() const {
    QString error, property;
    if (Valid(error, property))
        return true;
    MsgError(error);
    return false;
}
