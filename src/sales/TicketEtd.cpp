/*
 * Lists the published properties of the ticket entities. TTicketsSaleModel publishes nothing
 * beyond its TTicketSale base, so its payments and items vectors are not among its properties.
 */
#include "TicketEtd.h"

KESTRAM_PROPERTIES(TTicketSale, TObject, PUBLISHED(id), PUBLISHED(seq), PUBLISHED(clientId),
                   PUBLISHED(soldAt))
KESTRAM_PROPERTIES(TTicketPayment, TObject, PUBLISHED(id), PUBLISHED(ticketId),
                   PUBLISHED(accountCardId), PUBLISHED(amount), PUBLISHED(installments),
                   PUBLISHED(planId))
KESTRAM_PROPERTIES(TTicketItem, TObject, PUBLISHED(id), PUBLISHED(ticketId), PUBLISHED(leaving),
                   PUBLISHED(boardingDate), PUBLISHED(money), PUBLISHED(tax), PUBLISHED(miles),
                   PUBLISHED(milesCost), PUBLISHED(accountClubId, "isFK=true"))
KESTRAM_PROPERTIES(TTicketsSaleModel, TTicketSale)
