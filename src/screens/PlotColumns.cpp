/*
 * Reduces the points a plot draws to what its pixel columns can show, and sums values in
 * fixed-size groups.
 */
#include "PlotColumns.h"

#include <algorithm>

namespace PlotColumns {

int Count(qreal plotWidth, int viewWidth) {
    // A plot that has not been laid out yet reports a width of 1 or less, so the view's width
    // minus 80 is used instead. The result is never below 1: a 50-pixel view gives 1 column.
    return std::max(1, int(plotWidth > 1 ? plotWidth : viewWidth - 80));
}

QList<QPointF> ReduceLine(const QList<QPointF>& points, int columns) {
    const qsizetype count = points.size();
    // When there are at most two points per column, the line is drawn as it is.
    if (count <= 2L * columns)
        return points;
    QList<QPointF> kept;
    qsizetype first = 0;
    while (first < count) {
        // the points of one pixel column
        const qsizetype column = first * columns / count;
        qsizetype last = first;
        while (last + 1 < count && (last + 1) * columns / count == column)
            ++last;
        qsizetype lowest = first, highest = first;
        for (qsizetype i = first; i <= last; ++i) {
            if (points[i].y() < points[lowest].y())
                lowest = i;
            if (points[i].y() > points[highest].y())
                highest = i;
        }
        // The indexes are already ascending (first, then the lower and higher of lowest and
        // highest, then last), so std::unique drops every repeat. Each column keeps between 1 and
        // 4 points, in their original order.
        QList<qsizetype> order{first, std::min(lowest, highest), std::max(lowest, highest), last};
        order.erase(std::unique(order.begin(), order.end()), order.end());
        for (qsizetype i : order)
            kept << points[i];
        first = last + 1;
    }
    return kept;
}

QList<qreal> SumBy(const QList<qreal>& values, int step) {
    // A step of 1 or less returns the values unchanged.
    if (step <= 1)
        return values;
    QList<qreal> sums;
    for (qsizetype i = 0; i < values.size(); i += step) {
        qreal sum = 0;
        // The last group may be short: [1,2,3,4,5] summed by 2 gives [3,7,5].
        for (qsizetype j = i; j < std::min(i + step, values.size()); ++j)
            sum += values[j];
        sums << sum;
    }
    return sums;
}

} // namespace PlotColumns
