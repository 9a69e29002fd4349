#pragma once

#include "BatchEtd.h"
#include "InventoryModel.h"

#include <memory>
#include <vector>

class TBatchPaymentModel : public TBatchPayment {
    KESTRAM_CLASS(TBatchPaymentModel)
public:
    TDateTime firstInstallment; // due date of the first installment
};

class TBatchModel : public TBatch {
    KESTRAM_CLASS(TBatchModel)
public:
    std::vector<std::unique_ptr<TBatchPaymentModel>> payments;
    // the last movements of the destination and of the source at createdAt
    TInventoryModel lastInventoryDestiny;
    TInventoryModel lastInventorySource;

    TBatchModel& AddPaymentsRange(std::vector<std::unique_ptr<TBatchPaymentModel>> payload);
    // The first failing check's message in error, and the property it is about when it names
    // one; no message box.
    bool Valid(QString& error, QString& property) const;
    bool Valid(QString& error) const;
};
