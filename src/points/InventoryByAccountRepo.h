#pragma once

#include "StockValuation.h"
#include "data/BaseRepo.h"

// The stock at a moment: balance, average cost per 1K and value, by membership or by club, with
// the latest quote of each club on or before that moment and the stock at market value. A day
// of zero means now.
class TInventoryByAccountRepo : public TBaseRepo {
public:
    TInventoryByAccountRepo();
    TBaseData* GetDataSetActivesByAccount(TDateTime day);
    TBaseData* GetDataSetActivesByClub(TDateTime day);
    void ConfigureFields() override;
    // the figures of the stock last opened, by its loaded rows
    const TStockValuation& Valuation() const { return FValuation; }

    static QString ByAccountSql(TDateTime day);
    static QString ByClubSql(TDateTime day);
    bool Remove(const QString&) override { return false; }

private:
    // The grid's rows and, in its columns, their figures rounded once.
    TBaseData* OpenValued(const QString& sql, const std::function<TStockValuation()>& value);
    // the price, or "sem cotação" for a row valued without a quote
    QString QuoteText(const TFieldValue& price) const;

    bool FshowAccount = true;
    TStockValuation FValuation;
};
