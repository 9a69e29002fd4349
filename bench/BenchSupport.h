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

// n movements of one membership, one minute apart from 2020-01-01
inline void FillInventory(TBaseContext& db, const QString& membership, int n) {
    db.SqlExec(
        QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do begin "
                       "insert into inventory (id, accountclubid, historic, createdat, quantity, "
                       "cost, isactive, pointtype) "
                       "values ('%2-' || :i, '%2', 'Compra', dateadd(:i minute to timestamp "
                       "'2020-01-01 00:00:00'), "
                       "iif(mod(:i, 10) = 9, -5, 10), 10 + mod(:i, 7), 1, iif(mod(:i, 10) = 9, 2, "
                       "0)); i = i + 1; end end")
            .arg(n)
            .arg(membership));
    db.Transacao()->commit();
}
