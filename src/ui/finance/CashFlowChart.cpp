#include "CashFlowChart.h"

#include "base/Money.h"
#include "base/UserLocale.h"
#include "data/BaseData.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QFontMetrics>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>
#include <algorithm>

namespace {

Money moneyAt(const TBaseData& flow, int row, int column) {
    if (column < 0 || flow.IsNull(row, column))
        return Money();
    const QVariant value = flow.Value(row, column);
    if (value.canConvert<Money>() && value.userType() == qMetaTypeId<Money>())
        return value.value<Money>();
    return Money::fromDecimal(value.toString());
}

} // namespace

// made with its chart: a chart set later leaves the view's first one to whoever made it
TCashFlowChart::TCashFlowChart(QWidget* parent) : QChartView(new QChart, parent) {
    setObjectName(QStringLiteral("chartFlow"));
    setRenderHint(QPainter::Antialiasing);
    QChart* chart = this->chart();
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    // amounts on the axis the Brazilian way, as in the grid (R$ 1.500,00, not 1500)
    chart->setLocale(UserLocale());
    chart->setLocalizeNumbers(true);
    m_in = new QBarSet(QStringLiteral("Entrada"));
    m_in->setColor(QColor(76, 153, 76));
    m_out = new QBarSet(QStringLiteral("Saída"));
    m_out->setColor(QColor(204, 110, 64));
    m_bars = new QBarSeries;
    m_bars->append(m_in);
    m_bars->append(m_out);
    chart->addSeries(m_bars);
    // the periods by their index: bars and line stand at 0, 1, 2... and only as many periods
    // are named as fit side by side
    m_periods = new QCategoryAxis;
    m_periods->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_periods->setGridLineVisible(false);
    m_amounts = new QValueAxis;
    m_amounts->setLabelFormat(QStringLiteral("R$ %.2f"));
    chart->addAxis(m_periods, Qt::AlignBottom);
    chart->addAxis(m_amounts, Qt::AlignLeft);
    m_bars->attachAxis(m_periods);
    m_bars->attachAxis(m_amounts);
    setMinimumHeight(220);
}

QColor TCashFlowChart::NegativeColor() {
    return QColor(200, 0, 0);
}

QColor TCashFlowChart::BalanceColor() {
    return QColor(32, 74, 135);
}

QString TCashFlowChart::PeriodText(QDate day, EnumCashFlowType cfType) {
    return day.toString(cfType == cfMonthly ? QStringLiteral("MM/yyyy")
                                            : QStringLiteral("dd/MM/yy"));
}

void TCashFlowChart::Show(const TBaseData& flow, EnumCashFlowType cfType, TDateTime today) {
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
        categories << PeriodText(flow.Value(row, day).toDate(), cfType);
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
    m_categories = categories;
    m_periods->setRange(-0.5, std::max<qsizetype>(categories.size(), 1) - 0.5);
    placeLabels();
    // an empty or flat book still gets a readable scale
    const qreal margin = std::max((high - low) * 0.05, 10.0);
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

void TCashFlowChart::placeLabels() {
    for (const QString& label : m_periods->categoriesLabels())
        m_periods->remove(label);
    if (m_categories.isEmpty())
        return;
    const QFontMetrics metrics(m_periods->labelsFont());
    const int label =
        metrics.horizontalAdvance(m_categories.first()) + 2 * metrics.averageCharWidth();
    // the plot is the view less the amounts' axis and the margins
    const int room =
        std::max(width() - metrics.horizontalAdvance(QStringLiteral("R$ -000.000,00")) - 48, label);
    const qsizetype fit = std::max<qsizetype>(room / label, 1);
    const qsizetype step = (m_categories.size() + fit - 1) / fit;
    for (qsizetype i = 0; i < m_categories.size(); i += step)
        m_periods->append(m_categories[i], qreal(i));
}

void TCashFlowChart::resizeEvent(QResizeEvent* event) {
    QChartView::resizeEvent(event);
    placeLabels();
}

QStringList TCashFlowChart::ShownLabels() const {
    return m_periods->categoriesLabels();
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
