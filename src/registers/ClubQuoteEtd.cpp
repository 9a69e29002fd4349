/*
 * Registers the quote fields and checks a quote before it is written, reporting the first problem
 * found with the property it concerns.
 */
#include "ClubQuoteEtd.h"

#include "base/AcceptedDates.h"
#include "data/HelperUtils.h"

KESTRAM_PROPERTIES(TClubQuote, TObject, PUBLISHED(id), PUBLISHED(clubId), PUBLISHED(quotedAt),
                   PUBLISHED(price))

bool TClubQuote::Valid(QString& error, QString& property) const {
    // Checks run in list order and stop at the first true one, so a missing date is reported
    // before the range check. The future check compares dates only, so any time today passes. A
    // price equal to a default Money is refused.
    return FirstRefusal(
        {
            {clubId.trimmed().isEmpty(), "Selecione o clube por favor", "clubId"},
            {quotedAt.isNull(), "Informe a data da cotação", "quotedAt"},
            {OutOfAcceptedRange(quotedAt), kDateOutOfRange, "quotedAt"},
            {quotedAt.date() > TDateTime::today().date(), "A data da cotação não pode ser futura.",
             "quotedAt"},
            {price <= Money(), "O valor do milheiro deve ser maior que zero.", "price"},
        },
        error, property);
}
