#pragma once

#include "points/InventoryRepo.h"

#include <QChartView>
#include <QList>
#include <QPointF>
#include <vector>

class QAreaSeries;
class QDateTimeAxis;
class QLineSeries;
class QValueAxis;

// The cost of one membership over time: its balance in K as an area and its average cost per
// 1K as a line, over the movements' dates. However many movements there are, it draws at most
// four points of each per pixel column of its plot.
class TMembershipCostChart : public QChartView {
    Q_OBJECT
public:
    explicit TMembershipCostChart(QWidget* parent = nullptr);

    // the figures after every movement of the membership, in the ledger's order
    void Show(const std::vector<TRunningFigures>& figures, const QString& title);

    // what is drawn, x the moment in milliseconds since the epoch: a step at each movement
    QList<QPointF> BalancePoints() const;
    QList<QPointF> CostPoints() const;

private:
    // the lines for the plot's present width
    void draw();
    int columns() const;

    QLineSeries* m_balance; // the area draws it; the view owns it
    QLineSeries* m_cost;
    QAreaSeries* m_balanceArea;
    QDateTimeAxis* m_dates;
    QValueAxis* m_balanceAxis;
    QValueAxis* m_costAxis;
    QList<QPointF> m_balances; // one point per movement
    QList<QPointF> m_costs;
    int m_drawnColumns = 0;
};
