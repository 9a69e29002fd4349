#pragma once

#include "AccountClubEtd.h"
#include "AccountClubModel.h"
#include "data/BaseRepo.h"

// Memberships. Deleted for real; the database takes their plans along and refuses while
// batches, movements or sales refer to them.
class TAccountClubRepo : public TBaseRepo {
public:
    TAccountClubRepo();
    // an empty object when there is none
    std::unique_ptr<TAccountClub> GetAccountClub(const QString& id);
    // the membership list: account, club, people issued to and a plan in force
    TBaseData* GetDataSetActives();
    void ConfigureFields() override;
    void FieldGetText(const TFieldValue& field, QString& text, bool displayText) override;
    // every membership, named "club - account", for the combo boxes
    std::vector<std::unique_ptr<TAccountClubModel>> GetListModel();
    // every membership of the account, named "account - club"
    std::vector<std::unique_ptr<TAccountClubModel>> GetListModelByAccount(const QString& accountId);
    // every membership of the club, named "account - club"
    std::vector<std::unique_ptr<TAccountClubModel>> GetListModelByClub(const QString& clubId);
    // a blank id when there is none
    std::unique_ptr<TAccountClubModel> GetModel(const QString& id);
    bool Post(TAccountClub& payload);
    bool Remove(const QString& id) override;
};
