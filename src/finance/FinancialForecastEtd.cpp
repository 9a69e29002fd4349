/*
 * Publishes all twenty forecast fields as properties. The batch payment, invoice card, card
 * account, sales payment, close, split, origin close and pair links carry isFK=true.
 */
#include "FinancialForecastEtd.h"

KESTRAM_PROPERTIES(TFinancialForecast, TObject, PUBLISHED(id), PUBLISHED(seq), PUBLISHED(direction),
                   PUBLISHED(planId), PUBLISHED(amount), PUBLISHED(dueAt), PUBLISHED(status),
                   PUBLISHED(paidAt), PUBLISHED(installment), PUBLISHED(quantityInstallments),
                   PUBLISHED(historic), PUBLISHED(eventDay), PUBLISHED(batchPaymentId, "isFK=true"),
                   PUBLISHED(invoiceCardId, "isFK=true"), PUBLISHED(accountCardId, "isFK=true"),
                   PUBLISHED(salesPaymentId, "isFK=true"), PUBLISHED(closeId, "isFK=true"),
                   PUBLISHED(splitId, "isFK=true"), PUBLISHED(originCloseId, "isFK=true"),
                   PUBLISHED(pairId, "isFK=true"))
