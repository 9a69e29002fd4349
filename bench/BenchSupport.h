#pragma once

#include "data/BaseContext.h"
#include "data/database/DatabaseSchema.h"

#include <QElapsedTimer>
#include <QString>
#include <algorithm>
#include <functional>
#include <vector>

// How long work takes, in milliseconds.
inline double millisecondsOf(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// The middle of several runs: one slow run on a noisy machine does not move it.
inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A new database at path with db attached to it. Writes are not forced to the disk: the
// flush of every commit costs the same in both books of a ratio and only adds noise.
inline void CreateBook(TBaseContext& db, const QString& path) {
    DatabaseSchema::CreateDatabase(path);
    db.ConfigureStr(";databaseName=127.0.0.1:" + path);
    db.Banco()->setParam(QStringLiteral("force_write"), QStringLiteral("0"));
    db.conectar();
}

// Minutes in five years from 2020-01-01: movements spread over them make a five-year ledger.
constexpr int kFiveYearsInMinutes = 2629440;

// n movements of one membership from the moment from on, spread evenly over spanMinutes (one
// minute apart when it is n): every tenth a transfer out and every hundredth a finished sale of
// 5 K to the client 'cl', received into the plan 'rev'; the book holds both.
inline void FillLedger(TBaseContext& db, const QString& membership, int n, int spanMinutes,
                       const QString& from = QStringLiteral("2020-01-01 00:00:00")) {
    db.SqlExec(
        // clang-format off
        QStringLiteral(
            "execute block as "
            "declare i integer = 0; "
            "declare t timestamp; "
            "declare s varchar(36); "
            "begin "
            "while (i < %1) do begin "
            "t = dateadd(cast(:i as bigint) * %3 / %1 minute to timestamp '%4'); "
            "s = '%2-s' || :i; "
            "if (mod(i, 100) = 50) then begin "
            "insert into sales (id, seq, clientid, soldat, finishedat, totalcost, total) "
            "values (:s, 0, 'cl', :t, :t, 0, 300); "
            "insert into sales_miles (id, salesid, quantity, cost, price, totalcost, profit, accountclubid) "
            "values (:s, :s, 5, 0, 300, 0, 300, '%2'); "
            "insert into sales_payment (id, salesid, amount, planid) values (:s, :s, 300, 'rev'); "
            "insert into inventory (id, accountclubid, historic, createdat, quantity, cost, isactive, pointtype, salesid) "
            "values ('%2-' || :i, '%2', 'Venda', :t, -5, 0, 1, 6, :s); "
            "end else "
            "insert into inventory (id, accountclubid, historic, createdat, quantity, cost, isactive, pointtype) "
            "values ('%2-' || :i, '%2', 'Compra', :t, iif(mod(:i, 10) = 9, -5, 10), 10 + mod(:i, 7), 1, "
            "iif(mod(:i, 10) = 9, 2, 0)); "
            "i = i + 1; "
            "end "
            "end")
            // clang-format on
            .arg(n)
            .arg(membership)
            .arg(spanMinutes)
            .arg(from));
    db.Transacao()->commit();
}

// The client and the plan of receipts of the sales FillLedger writes.
inline void AddSalesParties(TBaseContext& db) {
    db.SqlExec("insert into client (id, seq, name) values ('cl', 0, 'Carla')");
    db.SqlExec("insert into plan_type (id, seq, name, kind) values ('rev', 0, 'Vendas', 1)");
}

// The middle of several per-round ratios, with the lowest and the highest.
struct TRatios {
    double median, min, max;
};
inline TRatios RatiosOf(const std::vector<double>& ratios) {
    return {median(ratios), *std::min_element(ratios.begin(), ratios.end()),
            *std::max_element(ratios.begin(), ratios.end())};
}
