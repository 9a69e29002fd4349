#include "AccountCardEtd.h"

KESTRAM_PROPERTIES(TAccountCard, TObject, PUBLISHED(id), PUBLISHED(accountid), PUBLISHED(name),
                   PUBLISHED(closeDay), PUBLISHED(dueDay), PUBLISHED(creditLimit))

bool TAccountCard::Valid(QString& error) const {
    // a day outside the month cannot place a purchase in any invoice
    if (closeDay < 1 || closeDay > 31)
        error = QStringLiteral("Dia de fechamento da fatura deve estar entre 1 e 31");
    else if (dueDay < 1 || dueDay > 31)
        error = QStringLiteral("Dia de vencimento da fatura deve estar entre 1 e 31");
    else
        return true;
    return false;
}
