#pragma once

#include "FinancialForecastModel.h"
#include "data/BaseRepo.h"

// Payables and receivables. Forecasts are deleted for real.
class TFinancialForecastRepo : public TBaseRepo {
public:
    TFinancialForecastRepo();
    // one forecast with its account's name; a blank id when there is none
    std::unique_ptr<TFinancialForecastModel> GetModel(const QString& id);
    std::vector<std::unique_ptr<TFinancialForecast>>
    GetListByBatchId(const QString& batchPaymentId);
    std::vector<std::unique_ptr<TFinancialForecast>>
    GetListBySalesPaymentId(const QString& salesPaymentId);
    // Why an operation whose payables or receivables are partly paid cannot be undone.
    static const QString& AlreadyPaid();
    std::vector<std::unique_ptr<TFinancialForecast>> GetListByCloseId(const QString& closeId);
    std::vector<std::unique_ptr<TFinancialForecast>> GetListByPairId(const QString& pairId);
    // a card's forecasts due from startAt to endsAt, both days included
    std::vector<std::unique_ptr<TFinancialForecast>>
    GetListByInvoicePeriod(TDateTime startAt, TDateTime endsAt, const QString& accountCardId);
    // the grid: every forecast meeting all the conditions ("f.status = 0")
    TBaseData* GetDataSetActives(const QStringList& params = {});
    void ConfigureFields() override;
    void FieldGetText(const TFieldValue& field, QString& text, bool displayText) override;

    // A blank id gets a new key (kept in the payload). Rolls back on error when asked to commit.
    bool Post(TFinancialForecast& payload, bool commitTrasaction);
    // Every element without a commit, then one commit when asked; with a commit an error rolls
    // the whole transaction back. The last Post's result (true for none).
    bool PostRange(const std::vector<TFinancialForecast*>& payload, bool commitTrasaction);
    bool PostRange(const std::vector<std::unique_ptr<TFinancialForecast>>& payload,
                   bool commitTrasaction);
    // rolls the transaction back on error, committing or not
    bool Remove(const QString& id, bool commitTrasaction);
    // Deletes the forecast only while it is open, without committing: false when it was paid
    // (or is gone) meanwhile.
    bool RemoveOpen(const QString& id);
    // Undoes a settlement, without committing: the forecasts closeId settled are open again,
    // and those it made for a difference (originCloseId) are deleted.
    void ReopenSettledBy(const QString& closeId);
    bool Remove(const QString& id) override { return Remove(id, true); }
};
