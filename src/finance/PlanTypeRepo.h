#pragma once

#include "PlanTypeModel.h"
#include "data/BaseRepo.h"
#include "data/EnumTypes.h"

// The chart of accounts. Accounts are never deleted, only deactivated.
class TPlanTypeRepo : public TBaseRepo {
public:
    TPlanTypeRepo();
    std::unique_ptr<TPlanTypeModel> GetById(const QString& id);
    // the active accounts of the given kinds, by name; an empty set lists nothing
    std::vector<std::unique_ptr<TPlanTypeModel>> GetByKind(const EnumKinds& kinds);
    // the active bank and cash accounts (or the others), named "<name> [Num: n Natureza: k]"
    std::vector<std::unique_ptr<TPlanTypeModel>> GetListCashOrBank(bool isChashOrBank);
    // every active account with its latest balance
    TBaseData* GetDataSetActives();
    void ConfigureFields() override;
    void FieldGetText(const TFieldValue& field, QString& text, bool displayText) override;
    bool Post(TPlanType& payload);
    // how many accounts the chart has, active or not, read through the shared transaction
    int Count();
    bool Remove(const QString& id) override;

    // "2, 4": the members of a set in ascending order
    static QString KindsToSql(const EnumKinds& kinds);
};
