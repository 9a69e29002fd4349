#include "CashFlowChart.h"

#include "base/Money.h"
#include "base/UserLocale.h"
#include "data/BaseData.h"
#include "screens/PlotColumns.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QFontMetrics>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLinearGradient>
#include <QPen>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace {

const int kPixelsPerBar = 4;

// halfway to white: the same hue, plainly lighter
QColor paler(const QColor& color) {
    return QColor((color.red() + 255) / 2, (color.green() + 255) / 2, (color.blue() + 255) / 2);
}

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
    // the bars after today's period are what is expected: the same colours, lighter
    m_in->setSelectedColor(paler(m_in->color()));
    m_out->setSelectedColor(paler(m_out->color()));
    m_bars = new QBarSeries;
    m_bars->append(m_in);
    m_bars->append(m_out);
    chart->addSeries(m_bars);
    m_past = new QLineSeries;
    m_future = new QLineSeries;
    for (QLineSeries* line : {m_past, m_future}) {
        line->setName(QStringLiteral("Saldo"));
        chart->addSeries(line);
    }
    // the periods by their index: the line stands at 0, 1, 2... and only as many periods are
    // named as fit side by side; the bars stand on a hidden axis of their own groups
    m_periods = new QCategoryAxis;
    m_periods->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_periods->setGridLineVisible(false);
    m_barSlots = new QValueAxis;
    m_barSlots->setVisible(false);
    m_amounts = new QValueAxis;
    m_amounts->setLabelFormat(QStringLiteral("R$ %.2f"));
    chart->addAxis(m_periods, Qt::AlignBottom);
    chart->addAxis(m_barSlots, Qt::AlignBottom);
    chart->addAxis(m_amounts, Qt::AlignLeft);
    m_bars->attachAxis(m_barSlots);
    m_bars->attachAxis(m_amounts);
    for (QLineSeries* line : {m_past, m_future}) {
        line->attachAxis(m_periods);
        line->attachAxis(m_amounts);
    }
    // one legend entry for the whole line
    for (auto* marker : chart->legend()->markers(m_future))
        marker->setVisible(false);
    connect(chart, &QChart::plotAreaChanged, this, [this] {
        if (columns() != m_drawnColumns)
            draw();
        colourBelowZero();
    });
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
    // the old figures go first: the new scale would lay every old bar out again
    m_in->remove(0, m_in->count());
    m_out->remove(0, m_out->count());
    m_past->clear();
    m_future->clear();
    const int day = flow.FieldIndex(QStringLiteral("daybalance"));
    const int incoming = flow.FieldIndex(QStringLiteral("incoming"));
    const int outcoming = flow.FieldIndex(QStringLiteral("outcoming"));
    const int balance = flow.FieldIndex(QStringLiteral("balance"));
    const int expected = flow.FieldIndex(QStringLiteral("forecast_balance"));
    const int expectedIn[] = {flow.FieldIndex(QStringLiteral("forecast_in")),
                              flow.FieldIndex(QStringLiteral("recurrence_in"))};
    const int expectedOut[] = {flow.FieldIndex(QStringLiteral("forecast_out")),
                               flow.FieldIndex(QStringLiteral("recurrence_out"))};
    m_categories.clear();
    m_incoming.clear();
    m_outgoing.clear();
    m_balancePoints.clear();
    m_todayIndex = -1;
    qreal low = 0, high = 0;
    for (int row = 0; day >= 0 && row < flow.Count(); ++row) {
        const QVariant began = flow.Value(row, day);
        m_categories << PeriodText(began.toDate(), cfType);
        // the chart draws in doubles; the amounts are read as money, exactly as the grid shows
        // after today's period the bars add what is expected and the line follows the balance
        // expected
        const bool ahead = !flow.IsNull(row, day) && began.toDate() > today.date();
        Money inMoney = moneyAt(flow, row, incoming);
        Money outMoney = moneyAt(flow, row, outcoming);
        for (int i = 0; ahead && i < 2; ++i) {
            inMoney += moneyAt(flow, row, expectedIn[i]);
            outMoney += moneyAt(flow, row, expectedOut[i]);
        }
        const qreal in = inMoney.toDouble();
        const qreal out = outMoney.toDouble();
        const qreal saldo =
            moneyAt(flow, row, ahead && expected >= 0 ? expected : balance).toDouble();
        m_incoming << in;
        m_outgoing << out;
        m_balancePoints << QPointF(row, saldo);
        low = std::min({low, in, out, saldo});
        high = std::max({high, in, out, saldo});
        if (!flow.IsNull(row, day) && began.toDate() <= today.date())
            m_todayIndex = row;
    }
    m_periods->setRange(-0.5, std::max<qsizetype>(m_categories.size(), 1) - 0.5);
    placeLabels();
    // an empty or flat book still gets a readable scale
    const qreal margin = std::max((high - low) * 0.05, 10.0);
    m_amounts->setRange(low < 0 ? low - margin : 0, high + margin);
    m_amounts->applyNiceNumbers();
    draw();
    colourBelowZero();
}

int TCashFlowChart::columns() const {
    return PlotColumns::Count(chart()->plotArea().width(), width());
}

void TCashFlowChart::draw() {
    m_drawnColumns = columns();
    const qsizetype periods = m_balancePoints.size();
    // a bar is an item of its own: one per few pixels is as much as the eye reads
    const int bars = std::max(m_drawnColumns / kPixelsPerBar, 1);
    const int step = int(std::max<qsizetype>((periods + bars - 1) / bars, 1));
    m_in->remove(0, m_in->count());
    m_out->remove(0, m_out->count());
    m_in->append(PlotColumns::SumBy(m_incoming, step));
    m_out->append(PlotColumns::SumBy(m_outgoing, step));
    // a bar is lighter when its first period comes after today's
    const qsizetype aheadFrom = m_todayIndex + 1;
    QList<int> ahead;
    for (int bar = int((aheadFrom + step - 1) / step); bar < m_in->count(); ++bar)
        ahead << bar;
    m_in->deselectAllBars();
    m_out->deselectAllBars();
    m_in->selectBars(ahead);
    m_out->selectBars(ahead);
    // bar i stands over the periods i * step to i * step + step - 1
    m_barSlots->setRange(-0.5, qreal(std::max<qsizetype>(periods, 1)) / step - 0.5);

    // dashed on the step into a period after today's
    const qsizetype split = std::clamp<qsizetype>(m_todayIndex, 0, periods);
    m_past->replace(PlotColumns::ReduceLine(
        m_balancePoints.mid(0, m_todayIndex < 0 ? 0 : split + 1), m_drawnColumns));
    m_future->replace(PlotColumns::ReduceLine(m_balancePoints.mid(split), m_drawnColumns));
}

void TCashFlowChart::colourBelowZero() {
    // the line is drawn in the plot's own coordinates: the zero line lies at this fraction of
    // its height, and the pen turns red there
    const QRectF plot = chart()->plotArea();
    const qreal zero = chart()->mapToPosition(QPointF(0, 0), m_past).y() - plot.top();
    const qreal at = plot.height() > 0 ? zero / plot.height() : 1.0;
    QBrush brush(at <= 0 ? NegativeColor() : BalanceColor());
    if (at > 0 && at < 1) {
        QLinearGradient gradient(0, 0, 0, plot.height());
        gradient.setStops({{0, BalanceColor()},
                           {at, BalanceColor()},
                           {std::nextafter(at, 1.0), NegativeColor()},
                           {1, NegativeColor()}});
        brush = QBrush(gradient);
    }
    for (QLineSeries* line : {m_past, m_future}) {
        QPen pen(brush, 2);
        pen.setStyle(line == m_future ? Qt::DashLine : Qt::SolidLine);
        line->setPen(pen);
    }
    // the legend shows the line's colour, not the gradient's first
    for (auto* marker : chart()->legend()->markers(m_past))
        marker->setBrush(BalanceColor());
}

QColor TCashFlowChart::LineColorAt(qreal balance) const {
    const QRectF plot = chart()->plotArea();
    const qreal y = chart()->mapToPosition(QPointF(0, balance), m_past).y() - plot.top();
    const QGradient* gradient = m_past->pen().brush().gradient();
    if (!gradient || plot.height() <= 0)
        return m_past->pen().color();
    const qreal at = y / plot.height();
    QColor color = gradient->stops().first().second;
    for (const QGradientStop& stop : gradient->stops())
        if (stop.first <= at)
            color = stop.second;
    return color;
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

QList<int> TCashFlowChart::ExpectedBars() const {
    QList<int> bars = m_in->selectedBars();
    std::sort(bars.begin(), bars.end());
    return bars;
}

QList<qreal> TCashFlowChart::Outgoing() const {
    QList<qreal> values;
    for (int i = 0; i < m_out->count(); ++i)
        values << m_out->at(i);
    return values;
}
