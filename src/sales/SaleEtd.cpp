/*
 * Lists the published properties of the three sale entities over TObject, marking accountClubId,
 * planId and accountCardId with isFK=true; the names match the members the header declares.
 */
#include "SaleEtd.h"

KESTRAM_PROPERTIES(TSale, TObject, PUBLISHED(id), PUBLISHED(seq), PUBLISHED(clientId),
                   PUBLISHED(soldAt), PUBLISHED(finishedAt), PUBLISHED(totalCost), PUBLISHED(total))

KESTRAM_PROPERTIES(TSaleMiles, TObject, PUBLISHED(id), PUBLISHED(salesId), PUBLISHED(quantity),
                   PUBLISHED(cost), PUBLISHED(price), PUBLISHED(totalCost), PUBLISHED(profit),
                   PUBLISHED(passagerCount), PUBLISHED(accountClubId, "isFK=true"))

KESTRAM_PROPERTIES(TSalePayment, TObject, PUBLISHED(id), PUBLISHED(salesId), PUBLISHED(amount),
                   PUBLISHED(installments), PUBLISHED(daysToPay), PUBLISHED(historic),
                   PUBLISHED(planId, "isFK=true"), PUBLISHED(accountCardId, "isFK=true"))
