#pragma once

#include "FinancialRecurrenceModel.h"
#include "data/BaseRepo.h"

// Monthly recurrences. Deleted for real.
class TFinancialRecurrenceRepo : public TBaseRepo {
public:
    TFinancialRecurrenceRepo();
    // with its account's name; a blank id when there is none
    std::unique_ptr<TFinancialRecurrenceModel> GetById(const QString& id);
    // the recurrence a signature plan keeps; a blank id when there is none
    std::unique_ptr<TFinancialRecurrenceModel> GetBySignatureId(const QString& signatureId);
    std::vector<std::unique_ptr<TFinancialRecurrence>> GetListByPlanId(const QString& planId);
    // the active recurrences with their first, last and next payment days
    TBaseData* GetDataSetActives();
    void ConfigureFields() override;
    void FieldGetText(const TFieldValue& field, QString& text, bool displayText) override;
    // A blank id gets a new key (kept in the payload). Rolls back on error when asked to commit.
    bool Post(TFinancialRecurrence& payload, bool commitTrasaction);
    bool Remove(const QString& id) override;
};
