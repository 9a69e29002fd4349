#include "CashFlowChart.h"

#include "base/Money.h"
#include "data/BaseData.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace {

// a text a category axis can show: the period's first day
QString periodText(const TBaseData& flow, int row, int column) {
    return flow.DisplayText(row, column);
}

Money moneyAt(const TBaseData& flow, int row, int column) {
    if (column < 0 || flow.IsNull(row, column))
        return Money();
    const QVariant value = flow.Value(row, column);
    if (value.canConvert<Money>() && value.userType() == qMetaTypeId<Money>())
        return value.value<Money>();
    return Money::fromDecimal(value.toString());
}

// more periods than this and the axis shows no labels: they would only overlap
constexpr int kMaxLabels = 48;
constexpr int kLevelLabels = 8;

} // namespace

TCashFlowChart::TCashFlowChart(QWidget* parent) : QChartView(parent) {
    setObjectName(QStringLiteral("chartFlow"));
    setRenderHint(QPainter::Antialiasing);
    auto* chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    m_in = new QBarSet(QStringLiteral("Entrada"));
    m_in->setColor(QColor(76, 153, 76));
    m_out = new QBarSet(QStringLiteral("Saida"));
    m_out->setColor(QColor(204, 110, 64));
    m_bars = new QBarSeries;
    m_bars->append(m_in);
    m_bars->append(m_out);
    chart->addSeries(m_bars);
    m_periods = new QBarCategoryAxis;
    m_periods->setLabelsAngle(-90);
    m_amounts = new QValueAxis;
    m_amounts->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(m_periods, Qt::AlignBottom);
    chart->addAxis(m_amounts, Qt::AlignLeft);
    m_bars->attachAxis(m_periods);
    m_bars->attachAxis(m_amounts);
    setChart(chart);
    setMinimumHeight(220);
}

QColor TCashFlowChart::NegativeColor() {
    return QColor(200, 0, 0);
}

QColor TCashFlowChart::BalanceColor() {
    return QColor(32, 74, 135);
}

void TCashFlowChart::Show(const TBaseData& flow, TDateTime today) {
    for (QLineSeries* series : m_balanceSeries) {
        chart()->removeSeries(series);
        delete series;
    }
    m_balanceSeries.clear();
    m_balancePoints.clear();
    m_in->remove(0, m_in->count());
    m_out->remove(0, m_out->count());

    const int day = flow.FieldIndex(QStringLiteral("daybalance"));
    const int incoming = flow.FieldIndex(QStringLiteral("incoming"));
    const int outcoming = flow.FieldIndex(QStringLiteral("outcoming"));
    const int balance = flow.FieldIndex(QStringLiteral("balance"));
    QStringList categories;
    QList<qreal> ins, outs;
    m_todayIndex = -1;
    qreal low = 0, high = 0;
    for (int row = 0; day >= 0 && row < flow.Count(); ++row) {
        categories << periodText(flow, row, day);
        // the chart draws in doubles; the amounts are read as money, exactly as the grid shows
        const qreal in = moneyAt(flow, row, incoming).toDouble();
        const qreal out = moneyAt(flow, row, outcoming).toDouble();
        const qreal saldo = moneyAt(flow, row, balance).toDouble();
        ins << in;
        outs << out;
        m_balancePoints << QPointF(row, saldo);
        low = std::min({low, in, out, saldo});
        high = std::max({high, in, out, saldo});
        const QVariant began = flow.Value(row, day);
        if (!flow.IsNull(row, day) && began.toDate() <= today.date())
            m_todayIndex = row;
    }
    m_in->append(ins);
    m_out->append(outs);
    m_periods->clear();
    // a category axis needs distinct texts
    m_periods->append(categories);
    m_periods->setLabelsVisible(categories.size() <= kMaxLabels);
    // a few periods read across; more stand on end so that they do not overlap
    m_periods->setLabelsAngle(categories.size() <= kLevelLabels ? 0 : -90);
    const qreal margin = (high - low) * 0.05 + (high == low ? 1 : 0);
    m_amounts->setRange(low < 0 ? low - margin : 0, high + margin);
    m_amounts->applyNiceNumbers();
    addBalanceLine();
}

// The line in pieces: each piece one style (solid or dashed, normal or red); a piece that
// crosses zero is cut where it does.
void TCashFlowChart::addBalanceLine() {
    // dashed on the step into a period after today's; red where the piece is below zero
    const auto styleOf = [this](QPointF from, QPointF to) {
        const bool future = to.x() > m_todayIndex;
        const bool negative = from.y() + to.y() < 0;
        return (future ? 1 : 0) + (negative ? 2 : 0);
    };
    QLineSeries* current = nullptr;
    int currentStyle = -1;
    const auto extend = [&](QPointF from, QPointF to) {
        const int style = styleOf(from, to);
        if (!current || style != currentStyle) {
            current = new QLineSeries;
            current->setName(QStringLiteral("Saldo"));
            QPen pen(style & 2 ? NegativeColor() : BalanceColor());
            pen.setWidth(2);
            pen.setStyle(style & 1 ? Qt::DashLine : Qt::SolidLine);
            current->setPen(pen);
            current->append(from);
            currentStyle = style;
            m_balanceSeries << current;
        }
        current->append(to);
    };
    const QList<QPointF>& points = m_balancePoints;
    if (points.size() == 1)
        extend(points[0], points[0]);
    for (qsizetype i = 1; i < points.size(); ++i) {
        QPointF from = points[i - 1];
        const QPointF to = points[i];
        if ((from.y() < 0) != (to.y() < 0) && from.y() != 0 && to.y() != 0) {
            const qreal t = from.y() / (from.y() - to.y());
            const QPointF zero(from.x() + t * (to.x() - from.x()), 0);
            extend(from, zero);
            from = zero;
        }
        extend(from, to);
    }
    bool first = true;
    for (QLineSeries* series : m_balanceSeries) {
        chart()->addSeries(series);
        series->attachAxis(m_periods);
        series->attachAxis(m_amounts);
        // one legend entry for the whole line
        const auto markers = chart()->legend()->markers(series);
        for (auto* marker : markers)
            marker->setVisible(first);
        first = false;
    }
}

QStringList TCashFlowChart::Categories() const {
    return m_periods->categories();
}

QList<qreal> TCashFlowChart::Incoming() const {
    QList<qreal> values;
    for (int i = 0; i < m_in->count(); ++i)
        values << m_in->at(i);
    return values;
}

QList<qreal> TCashFlowChart::Outgoing() const {
    QList<qreal> values;
    for (int i = 0; i < m_out->count(); ++i)
        values << m_out->at(i);
    return values;
}
