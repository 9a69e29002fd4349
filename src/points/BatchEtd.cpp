/*
 * Registers the fields of TBatch and TBatchPayment as published properties under their own names
 * through KESTRAM_PROPERTIES, with a payment's accountCardId marked isFK=true.
 */
#include "BatchEtd.h"

KESTRAM_PROPERTIES(TBatch, TObject, PUBLISHED(id), PUBLISHED(seq), PUBLISHED(createdAt),
                   PUBLISHED(typeOperation), PUBLISHED(quantity), PUBLISHED(quantityBuy),
                   PUBLISHED(accountClubId), PUBLISHED(bonusDestiny),
                   PUBLISHED(accountClubSourceId), PUBLISHED(bonusSource), PUBLISHED(historic),
                   PUBLISHED(creditBonusSourceAt), PUBLISHED(creditBonusDestinyAt),
                   PUBLISHED(creditAt))

KESTRAM_PROPERTIES(TBatchPayment, TObject, PUBLISHED(id), PUBLISHED(batchId),
                   PUBLISHED(accountCardId, "isFK=true"), PUBLISHED(amount),
                   PUBLISHED(installments), PUBLISHED(planId))
