#pragma once

#include <QList>
#include <QPointF>

// What a plot can show of many points: no more than its pixel columns hold, and nothing the eye
// would miss.
namespace PlotColumns {

// The pixel columns of a plot this wide; before its first layout, the view's width less the
// room of an axis and the margins.
int Count(qreal plotWidth, int viewWidth);
// The points of a line that a plot of this many pixel columns shows: per column, its points'
// first, lowest, highest and last, in their order, so that no step and no dip is lost.
QList<QPointF> ReduceLine(const QList<QPointF>& points, int columns);
// the values summed by groups of step
QList<qreal> SumBy(const QList<qreal>& values, int step);

} // namespace PlotColumns
