#pragma once

#include "data/BaseContext.h"
#include "data/DatabaseSchema.h"

#include <QElapsedTimer>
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
