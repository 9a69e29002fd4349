#pragma once

#include "base/Money.h"
#include "data/BaseRepo.h"
#include "ofx/OfxReader.h"

#include <QDate>
#include <vector>

// A statement line waiting for the entry it records.
struct TPendingLine {
    QString id;
    QString planId; // the bank or cash account of its statement
    QDate postedAt;
    Money amount;
    QString historic;
};

// A payable or receivable still open, as matching needs it.
struct TOpenForecast {
    QString id;
    qint64 version = 0; // rdb$record_version when read: a change since refuses its payment
    int seq = 0;
    qint16 direction = 0;
    QString planId;
    QString planName;
    Money amount;
    QDate dueAt;
    QDate eventDay;
    QString historic;
};

enum EnumStatementLineStatus { slPending, slReconciled, slIgnored };

// A line as the statement screen lists it.
struct TStatementLineRow {
    QString id;
    QDate postedAt;
    Money amount;
    QString historic;
    EnumStatementLineStatus status = slPending;
};

// Statements imported into an account and their lines; an entry whose close key a line holds
// is the payment that reconciles it.
class TBankStatementRepo : public TBaseRepo {
public:
    TBankStatementRepo();
    bool Remove(const QString& id) override;

    // the account of the bank statements this account received before; blank when none
    QString EarlierAcctId(const QString& planId);
    // Inside the writing transaction: the statement's lines the account does not hold yet,
    // with the statement when there is any; how many were new.
    int InsertNew(const QString& planId, const QString& fileName, const TOfxStatement& statement);

    // the lines of the account, newest first
    std::vector<TStatementLineRow> Lines(const QString& planId);
    // lines neither ignored nor recorded by an entry, by day and then the file's order
    std::vector<TPendingLine> PendingLines(const QString& planId);
    // open forecasts without a card, due between two days
    std::vector<TOpenForecast> OpenForecasts(const QDate& from, const QDate& to);

    // Inside the writing transaction: gives the line the payment's close key while it is still
    // pending; false when it no longer is.
    bool Reconcile(const QString& lineId, const QString& closeId);
    // ignores a pending line, or brings an ignored one back to pending
    void SetIgnored(const QString& lineId, bool ignored);

    // a line written by the import (test hook: a cut at any line)
    static std::function<void(int written)> LineWritten;
};
