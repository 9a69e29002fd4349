#pragma once

#include <QChartView>
#include <QList>
#include <QPointF>

class QAreaSeries;
class QDateTimeAxis;
class QLineSeries;
class QValueAxis;
class TBaseData;

// The cost of one membership over time, drawn from ledger rows already loaded: its balance in
// K as an area and its average cost per 1K as a line, over the movements' dates.
class TMembershipCostChart : public QChartView {
    Q_OBJECT
public:
    explicit TMembershipCostChart(QWidget* parent = nullptr);

    // The rows of the ledger (columns accountclubid, createdat, totalquantity, averagecost,
    // conta and clube) that belong to the membership, oldest first.
    void Show(const TBaseData& ledger, const QString& accountClubId);

    // x: the movement's moment in milliseconds since the epoch
    QList<QPointF> BalancePoints() const;
    QList<QPointF> CostPoints() const;

private:
    QLineSeries* m_balance; // the area draws it; the view owns it
    QLineSeries* m_cost;
    QAreaSeries* m_balanceArea;
    QDateTimeAxis* m_dates;
    QValueAxis* m_balanceAxis;
    QValueAxis* m_costAxis;
};
