#pragma once

#include "base/DateTime.h"
#include "data/EnumTypes.h"

#include <QChartView>
#include <QList>
#include <QPointF>
#include <QStringList>

class QCategoryAxis;
class QBarSeries;
class QBarSet;
class QLineSeries;
class QValueAxis;
class TBaseData;

// The cash flow as a picture, drawn from the rows the grid already holds (no query of its
// own): incoming and outgoing as bars per period, the balance as a line, solid up to today's
// period and dashed after it, red where it is below zero.
class TCashFlowChart : public QChartView {
    Q_OBJECT
public:
    explicit TCashFlowChart(QWidget* parent = nullptr);

    // The rows of a cash-flow view (daybalance, incoming, outcoming, balance) in the grid's
    // order; today decides where the line turns dashed.
    void Show(const TBaseData& flow, EnumCashFlowType cfType, TDateTime today = TDateTime::today());
    // the text that names a period under its bars: the month, or the period's first day
    static QString PeriodText(QDate day, EnumCashFlowType cfType);

    // what is drawn, for the tests
    // every period's name, in the grid's order
    QStringList Categories() const { return m_categories; }
    // the names under the axis: every period's, or every n-th's when they do not all fit
    QStringList ShownLabels() const;
    QList<qreal> Incoming() const;
    QList<qreal> Outgoing() const;
    // one point per period: x the period's index, y its balance
    QList<QPointF> BalancePoints() const { return m_balancePoints; }
    // the pieces of the balance line, each drawn in one style
    QList<QLineSeries*> BalanceSeries() const { return m_balanceSeries; }
    // the last period that has begun by today; -1 when every period is after it
    int TodayIndex() const { return m_todayIndex; }

    static QColor NegativeColor();
    static QColor BalanceColor();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void addBalanceLine();
    // names as many periods as fit side by side, evenly spaced
    void placeLabels();

    QBarSet* m_in;
    QBarSet* m_out;
    QBarSeries* m_bars;
    QCategoryAxis* m_periods;
    QStringList m_categories;
    QValueAxis* m_amounts;
    QList<QLineSeries*> m_balanceSeries;
    QList<QPointF> m_balancePoints;
    int m_todayIndex = -1;
};
