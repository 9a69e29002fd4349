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
// own): incoming and outgoing as bars per period (after today's period, with what is expected,
// lighter), the balance as a line, solid up to today's period and dashed after it, where it
// follows the balance expected, red where it is below zero.
// However many periods there are, it draws two line series and at most one bar and four line points
// per pixel column of its plot: a long daily view costs what its width costs.
class TCashFlowChart : public QChartView {
    Q_OBJECT
public:
    explicit TCashFlowChart(QWidget* parent = nullptr);

    // The rows of a cash-flow view (daybalance, incoming, outcoming, balance and, when there,
    // forecast_balance) in the grid's order; today decides where the line turns dashed.
    void Show(const TBaseData& flow, EnumCashFlowType cfType, TDateTime today = TDateTime::today());
    // the text that names a period under its bars: the month, or the period's first day
    static QString PeriodText(QDate day, EnumCashFlowType cfType);

    // what is drawn, for the tests
    // every period's name, in the grid's order
    QStringList Categories() const { return m_categories; }
    // the names under the axis: every period's, or every n-th's when they do not all fit
    QStringList ShownLabels() const;
    // the bars drawn: one per period, or the sum of the periods one pixel column holds
    QList<qreal> Incoming() const;
    QList<qreal> Outgoing() const;
    // the bars drawn lighter: those that stand for periods after today's
    QList<int> ExpectedBars() const;
    // one point per period: x the period's index, y its balance
    QList<QPointF> BalancePoints() const { return m_balancePoints; }
    // the balance line: up to today's period (solid), and from it on (dashed)
    QList<QLineSeries*> BalanceSeries() const { return {m_past, m_future}; }
    // the colour the line has where it passes through a balance
    QColor LineColorAt(qreal balance) const;
    // the last period that has begun by today; -1 when every period is after it
    int TodayIndex() const { return m_todayIndex; }

    static QColor NegativeColor();
    static QColor BalanceColor();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // the bars and the line for the plot's present width
    void draw();
    // the pixel columns of the plot
    int columns() const;
    // red below the zero line, wherever the plot puts it
    void colourBelowZero();
    // names as many periods as fit side by side, evenly spaced
    void placeLabels();

    QBarSet* m_in;
    QBarSet* m_out;
    QBarSeries* m_bars;
    QValueAxis* m_barSlots; // hidden: bar i stands for the i-th group of periods
    QCategoryAxis* m_periods;
    QStringList m_categories;
    QValueAxis* m_amounts;
    QLineSeries* m_past;
    QLineSeries* m_future;
    QList<qreal> m_incoming;
    QList<qreal> m_outgoing;
    QList<QPointF> m_balancePoints;
    int m_todayIndex = -1;
    int m_drawnColumns = 0;
};
