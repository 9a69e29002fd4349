/*
 * The invoice model: the invoice entity with no members of its own.
 */
#pragma once

#include "AcCardInvoiceEtd.h"

class TAcCardInvoiceModel : public TAcCardInvoiceEtd {
    KESTRAM_CLASS(TAcCardInvoiceModel)
};
