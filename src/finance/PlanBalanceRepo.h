#pragma once

#include "data/BaseRepo.h"

#include <functional>

// The daily balances of an account, kept by the database and only read here.
class TPlanBalanceRepo : public TBaseRepo {
public:
    TPlanBalanceRepo();
    // the account's days, newest first
    TBaseData* GetDataSetActives(const QString& planId);
    void ConfigureFields() override;
    bool Remove(const QString& id) override;

    // called on every move of the dataset's cursor while set; the screen follows the day
    std::function<void()> AfterScroll;

private:
    QMetaObject::Connection m_scrollHook;
};
