#pragma once

#include "FinancialModel.h"
#include "data/BaseRepo.h"

// The entries. Two singletons derive from it so that the finance list and the entries of a
// day on the chart screen each keep a grid of their own.
class TFinancialBaseRepo : public TBaseRepo {
public:
    TFinancialBaseRepo();
    // one entry with its account's kind; a blank id when there is none
    std::unique_ptr<TFinancialModel> GetModel(const QString& id);
    std::vector<std::unique_ptr<TFinancialModel>> GetListByCloseId(const QString& closeId);
    std::vector<std::unique_ptr<TFinancialModel>> GetListByPairId(const QString& pairId);
    // every entry, newest day first
    TBaseData* GetDataSetActives();
    // the entries of one account on one day
    TBaseData* GetDataSetActives(const QString& planId, TDateTime paidAt);
    void ConfigureFields() override;
    void FieldGetText(const TFieldValue& field, QString& text, bool displayText) override;

    // A blank id gets a new key. Rolls back on error when asked to commit.
    bool Post(TFinancial& payload, bool commitTrasaction);
    // every element, then one commit when asked; with a commit an error rolls back all of it
    bool PostRange(const std::vector<TFinancialModel*>& payload, bool commitTrasaction);
    // rolls the transaction back on error, committing or not
    bool Remove(const QString& id, bool commitTrasaction);
    bool Remove(const QString& id) override { return Remove(id, true); }

private:
    // the account an entry is stored under now (blank for a new one): a moved entry changes
    // the balances of both
    QString StoredAccount(const QString& id);
};
