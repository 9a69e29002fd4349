#include "MembershipCostChart.h"

#include "screens/PlotColumns.h"

#include <QAreaSeries>
#include <QChart>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

TMembershipCostChart::TMembershipCostChart(QWidget* parent)
    : QChartView(new QChart, parent), m_balance(new QLineSeries(this)), m_cost(new QLineSeries),
      m_balanceArea(new QAreaSeries(m_balance)), m_dates(new QDateTimeAxis),
      m_balanceAxis(new QValueAxis), m_costAxis(new QValueAxis) {
    setObjectName(QStringLiteral("membershipCostChart"));
    setRenderHint(QPainter::Antialiasing);
    // made with its chart: a chart set later leaves the view's first one to whoever made it
    QChart* chart = this->chart();
    chart->setLocalizeNumbers(true);
    chart->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    m_balanceArea->setName(QStringLiteral("Saldo em K"));
    m_balanceArea->setColor(QColor(120, 170, 220, 160));
    m_balanceArea->setBorderColor(QColor(60, 110, 170));
    m_cost->setName(QStringLiteral("Custo médio 1K"));
    QPen costPen(QColor(200, 60, 40));
    costPen.setWidth(2);
    m_cost->setPen(costPen);
    chart->addSeries(m_balanceArea);
    chart->addSeries(m_cost);

    m_dates->setFormat(QStringLiteral("dd/MM/yyyy"));
    m_dates->setTitleText(QStringLiteral("Data"));
    m_balanceAxis->setTitleText(QStringLiteral("Saldo em K"));
    m_balanceAxis->setLabelFormat(QStringLiteral("%.1f"));
    m_costAxis->setTitleText(QStringLiteral("Custo médio 1K (R$)"));
    m_costAxis->setLabelFormat(QStringLiteral("%.3f"));
    chart->addAxis(m_dates, Qt::AlignBottom);
    chart->addAxis(m_balanceAxis, Qt::AlignLeft);
    chart->addAxis(m_costAxis, Qt::AlignRight);
    m_balanceArea->attachAxis(m_dates);
    m_balanceArea->attachAxis(m_balanceAxis);
    m_cost->attachAxis(m_dates);
    m_cost->attachAxis(m_costAxis);
    chart->legend()->setAlignment(Qt::AlignBottom);
    connect(chart, &QChart::plotAreaChanged, this, [this] {
        if (columns() != m_drawnColumns)
            draw();
    });
}

namespace {

// an axis range that shows every value, never a flat or inverted one
void fit(QValueAxis* axis, const QList<QPointF>& points) {
    double low = 0;
    double high = 0;
    for (const QPointF& point : points) {
        low = std::min(low, point.y());
        high = std::max(high, point.y());
    }
    if (high - low < 1e-9)
        high = low + 1;
    axis->setRange(low, high + (high - low) * 0.05);
    axis->applyNiceNumbers();
}

// Balance and average cost change at a movement and hold until the next one: each value is
// drawn flat up to the moment the next one replaces it.
QList<QPointF> steps(const QList<QPointF>& values) {
    QList<QPointF> drawn;
    for (const QPointF& value : values) {
        if (!drawn.isEmpty())
            drawn.append(QPointF(value.x(), drawn.last().y()));
        drawn.append(value);
    }
    return drawn;
}

// A moment in milliseconds since the epoch, as the dates axis reads it: the local start of
// its day, worked out once a day, and the time of day. A ledger of many movements a day
// converts each day once instead of each movement.
class TMoments {
public:
    double Of(TDateTime moment) {
        const double days = moment.value();
        const double day = std::floor(days);
        if (day != m_day) {
            m_day = day;
            m_dayStart = TDateTime(day).toDateTime().date().startOfDay().toMSecsSinceEpoch();
        }
        return double(m_dayStart) + std::round((days - day) * kMillisecondsPerDay);
    }

private:
    static constexpr double kMillisecondsPerDay = 86400000.0;
    double m_day = -1e9;
    qint64 m_dayStart = 0;
};

} // namespace

void TMembershipCostChart::Show(const std::vector<TRunningFigures>& figures, const QString& title) {
    m_balances.clear();
    m_costs.clear();
    m_balances.reserve(qsizetype(figures.size()));
    m_costs.reserve(qsizetype(figures.size()));
    TMoments moments;
    for (const TRunningFigures& after : figures) {
        const double at = moments.Of(after.at);
        m_balances.append(QPointF(at, after.balance));
        m_costs.append(QPointF(at, after.averageCost));
    }
    chart()->setTitle(title);
    if (!m_balances.isEmpty()) {
        QDateTime first = QDateTime::fromMSecsSinceEpoch(qint64(m_balances.first().x()));
        QDateTime last = QDateTime::fromMSecsSinceEpoch(qint64(m_balances.last().x()));
        if (first == last) {
            first = first.addDays(-1);
            last = last.addDays(1);
        }
        m_dates->setRange(first, last);
    }
    fit(m_balanceAxis, m_balances);
    fit(m_costAxis, m_costs);
    draw();
}

int TMembershipCostChart::columns() const {
    return PlotColumns::Count(chart()->plotArea().width(), width());
}

void TMembershipCostChart::draw() {
    m_drawnColumns = columns();
    m_balance->replace(steps(PlotColumns::ReduceLine(m_balances, m_drawnColumns)));
    m_cost->replace(steps(PlotColumns::ReduceLine(m_costs, m_drawnColumns)));
}

QList<QPointF> TMembershipCostChart::BalancePoints() const {
    return m_balance->points();
}

QList<QPointF> TMembershipCostChart::CostPoints() const {
    return m_cost->points();
}
