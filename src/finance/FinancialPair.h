#pragma once

#include "FinancialForecastEtd.h"
#include "FinancialModel.h"

#include <QStringList>
#include <memory>
#include <vector>

// The rows one operation wrote together under a pair key: a transfer between accounts (two
// entries), a card transfer (an open forecast on the card and the entry into the bank) or an
// invoice advance (the credit on the invoice and the entry of the money sent). They are
// removed together, never one alone.
class TFinancialPair {
public:
    // the rows of the key as they are committed now; none for a blank key
    static TFinancialPair Read(const QString& pairId);
    bool IsEmpty() const { return entries.empty() && forecasts.empty(); }
    // an invoice advance: its credit carries the invoice
    bool IsAdvance() const;
    // the accounts whose balances the entries make
    QStringList Accounts() const;
    std::vector<const TFinancialForecast*> Forecasts() const;

    // What a screen asks before removing a transfer: "Esta transferência de R$ 250,00 de ...
    // para ... será excluída por inteiro ..."; empty when the rows are no transfer.
    QString TransferQuestion() const;
    // Removes a transfer whole, inside the operation that removes one of its rows: both
    // entries, or a card transfer's open forecast and its entry, with the balances and the
    // invoice they touch locked. A card transfer whose invoice is closed is refused like its
    // other purchases, an advance always (it goes from its invoice).
    void RemoveTransfer() const;

    // Why neither row of an advance is removed alone.
    static const QString& AdvanceRefusal();

    QString pairId;
    std::vector<std::unique_ptr<TFinancialModel>> entries;
    std::vector<std::unique_ptr<TFinancialForecast>> forecasts;
};
