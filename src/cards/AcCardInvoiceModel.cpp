/*
 * Declares the invoice model's properties: those of TAcCardInvoiceEtd, none added.
 */
#include "AcCardInvoiceModel.h"

KESTRAM_PROPERTIES(TAcCardInvoiceModel, TAcCardInvoiceEtd)
