#pragma once

#include "AccountCardModel.h"
#include "data/BaseRepo.h"

// The holders' cards. Removal is soft.
class TAccountCardRepo : public TBaseRepo {
public:
    TAccountCardRepo();
    // an empty object when there is none
    std::unique_ptr<TAccountCardModel> GetAccountCard(const QString& id);
    // the card list: each active card with its oldest open invoice, the open amount and the
    // limit left
    TBaseData* GetDataSetActives();
    void ConfigureFields() override;
    void FieldGetText(const TFieldValue& field, QString& text, bool displayText) override;
    // every card by name, removed ones included; "(nenhum)" with a blank id first when asked
    std::vector<std::unique_ptr<TAccountCardModel>> GetListModel(bool firstNull);
    // the account's active cards by name
    std::vector<std::unique_ptr<TAccountCardModel>> GetListModelByAccount(const QString& accountId);
    // refuses days outside 1 to 31 before writing
    bool Post(TAccountCard& payload);
    bool Remove(const QString& id) override;
};
