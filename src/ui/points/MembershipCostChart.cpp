#include "MembershipCostChart.h"

#include "data/BaseData.h"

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

} // namespace

void TMembershipCostChart::Show(const TBaseData& ledger, const QString& accountClubId) {
    const int membership = ledger.FieldIndex(QStringLiteral("accountclubid"));
    const int moment = ledger.FieldIndex(QStringLiteral("createdat"));
    const int balance = ledger.FieldIndex(QStringLiteral("totalquantity"));
    const int cost = ledger.FieldIndex(QStringLiteral("averagecost"));
    struct Row {
        qint64 at;
        double balance; // points in K
        double cost;    // per 1K
    };
    std::vector<Row> rows;
    QString title;
    if (membership >= 0 && moment >= 0 && balance >= 0 && cost >= 0)
        for (int row = 0; row < ledger.Count(); ++row) {
            if (ledger.Value(row, membership).toString().trimmed() != accountClubId)
                continue;
            const TDateTime at = TFieldValue(ledger, moment, row).AsDateTime();
            rows.push_back({at.toDateTime().toMSecsSinceEpoch(),
                            TFieldValue(ledger, balance, row).AsFloat(),
                            TFieldValue(ledger, cost, row).AsFloat()});
            if (title.isEmpty())
                title = ledger.DisplayText(row, ledger.FieldIndex(QStringLiteral("conta"))) +
                        QStringLiteral(" - ") +
                        ledger.DisplayText(row, ledger.FieldIndex(QStringLiteral("clube")));
        }
    // the ledger lists the newest first; equal moments keep the ledger's order reversed
    std::reverse(rows.begin(), rows.end());
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.at < b.at; });
    QList<QPointF> balances;
    QList<QPointF> costs;
    for (const Row& row : rows) {
        balances.append(QPointF(double(row.at), row.balance));
        costs.append(QPointF(double(row.at), row.cost));
    }
    m_balance->replace(steps(balances));
    m_cost->replace(steps(costs));
    chart()->setTitle(title);
    if (!rows.empty()) {
        QDateTime first = QDateTime::fromMSecsSinceEpoch(rows.front().at);
        QDateTime last = QDateTime::fromMSecsSinceEpoch(rows.back().at);
        if (first == last) {
            first = first.addDays(-1);
            last = last.addDays(1);
        }
        m_dates->setRange(first, last);
    }
    fit(m_balanceAxis, balances);
    fit(m_costAxis, costs);
}

QList<QPointF> TMembershipCostChart::BalancePoints() const {
    return m_balance->points();
}

QList<QPointF> TMembershipCostChart::CostPoints() const {
    return m_cost->points();
}
