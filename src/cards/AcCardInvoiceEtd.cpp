/*
 * Lists the invoice's published properties, after those of TObject.
 */
#include "AcCardInvoiceEtd.h"

KESTRAM_PROPERTIES(TAcCardInvoiceEtd, TObject, PUBLISHED(id), PUBLISHED(accountCardId),
                   PUBLISHED(year_), PUBLISHED(month_), PUBLISHED(status))
