#pragma once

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
