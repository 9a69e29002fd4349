#pragma once

#include "base/DateTime.h"
#include "base/Money.h"
#include "data/BaseUseCase.h"

#include <QString>
#include <functional>
#include <vector>

// A lot expired by the day of a run, and the loss that records what the programme took from it:
// what the lot held at its expiry, written off on the expiry day at 00:00.
struct TExpiredLot {
    QString lotId;
    QString accountClubId;
    TDateTime entryDay;
    TDateTime expiry;        // the real expiry; null when the lot no longer expires by the day
    double held = 0;         // K the lot held at its expiry
    QString lossId;          // its active loss, empty for none
    double lossK = 0;        // K of that loss
    TDateTime lossAt;        // and its moment
    QStringList extraLosses; // more active losses of the lot, which go

    bool NeedsLoss() const { return held > 0; }
    // whether the loss written matches what the lot held at its expiry
    bool LossMatches() const;
    bool Settled() const { return extraLosses.isEmpty() && LossMatches(); }
};

// What a run would write: the lots whose loss is written, corrected or removed, their
// memberships, and the K and the amount at cost they add to the losses.
struct TWriteOffPreview {
    int lots = 0;
    int memberships = 0;
    double quantity = 0;
    Money amount;
};

// Writes off the expired lots, so that the ledger matches the programme's statement: each lot
// expired by the day that held points at its expiry gets one loss (point type "Vencimento",
// naming the lot) of what it held then, dated the expiry day at 00:00 and leaving at the average
// cost of that moment; a loss that differs is corrected, and the loss of a lot that held
// nothing is removed. All of it in one transaction, the memberships locked in id order before
// their lots are read; a second run writes nothing.
class TWriteOffExpiredUseCase : public TBaseUseCase {
public:
    bool Run(TDateTime day);
    // lots written, corrected or removed by the last run
    int written = 0;

    // What a run on the day would write, read without locks.
    TWriteOffPreview Preview(TDateTime day);
    // "Baixar 1 lote(s) vencido(s) de 1 conta(s): 20,000 K, R$ 270,00 ao custo médio …?"
    static QString Question(const TWriteOffPreview& preview);
    // "%1 lote(s) baixado(s)." or "Nenhum lote vencido a baixar."
    static QString ResultText(int lots);

    // The lots whose loss is to be written, corrected or removed on the day.
    static std::vector<TExpiredLot> Unsettled(TDateTime day);
    // "Vencimento do lote de 10/01/2024 (20,000 K)"
    static QString LossHistoric(const TExpiredLot& lot);

    // Test hook: runs after each loss written, corrected or removed, before the commit.
    static std::function<void(int written)> LossWritten;
};
