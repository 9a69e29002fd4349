/*
 * Builds toolbar icons by painting vector pictures in code instead of loading image files. A
 * static table maps a button's object name to a drawing function; every drawing paints on a 32 ×
 * 32 grid using shared helpers for gradient fills and rounded outlines. ToolbarIcon looks the name
 * up and wraps the drawing in an icon engine. The engine scales the painter to the requested side,
 * paints into a transparent square pixmap and caches it per side and icon mode. Greyed or
 * highlighted forms come from the application style, and an unknown name gives a null QIcon.
 */
#include "ToolbarIcons.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QtMath>
#include <algorithm>
#include <functional>
#include <map>
#include <utility>

namespace {

// Every picture is drawn on a 32 × 32 grid and scaled.
using Drawing = std::function<void(QPainter&)>;

// Default colour of outline() and of the small dark fills such as wheels and dial hubs.
const QColor kOutline(0x2b, 0x33, 0x3d);

// top and bottom are grid coordinates, so callers pass their shape's own top and bottom and the
// fade from lighter to darker spans just that shape, e.g. shade(c, 6, 26) for a card running from
// y 6 to 26.
QBrush shade(const QColor& color, qreal top = 0, qreal bottom = 32) {
    QLinearGradient gradient(0, top, 0, bottom);
    gradient.setColorAt(0, color.lighter(135));
    gradient.setColorAt(1, color.darker(110));
    return gradient;
}

// Round caps and joins keep short strokes and polyline corners soft when the icon is scaled down.
QPen outline(qreal width = 1.4, const QColor& color = kOutline) {
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// (x, y) is the top centre of the figure. The head has radius 5·scale, centred at y + 4.5·scale.
// The body is the upper half of an 18 × 22 ellipse (Qt chord angles are in sixteenths of a
// degree), giving a flat base at y + 20·scale. At scale 1 and (12, 5) the head centre is (12, 9.5)
// and the shoulders span x 3 to 21.
void person(QPainter& p, qreal x, qreal y, qreal scale, const QColor& color) {
    p.setPen(outline(1.2));
    p.setBrush(shade(color, y, y + 26 * scale));
    p.drawChord(QRectF(x - 9 * scale, y + 9 * scale, 18 * scale, 22 * scale), 0, 180 * 16);
    p.drawEllipse(QPointF(x, y + 4.5 * scale), 5 * scale, 5 * scale);
}

void customers(QPainter& p) {
    // The back figure is drawn first, smaller and lighter, so the front one overlaps it.
    person(p, 21, 3, 0.9, QColor(0x7f, 0xa7, 0xd8));
    person(p, 12, 5, 1.0, QColor(0x2f, 0x6d, 0xb5));
}

void accounts(QPainter& p) {
    p.setPen(outline());
    p.setBrush(shade(QColor(0xf4, 0xf1, 0xe8), 6, 26));
    p.drawRoundedRect(QRectF(2, 6, 28, 21), 3, 3);
    p.setBrush(QColor(0x2a, 0x9d, 0x8f));
    p.setPen(Qt::NoPen);
    // Inset by 0.7 so the band sits inside the 1.4-wide outline instead of covering it.
    p.drawRect(QRectF(2.7, 6.7, 26.6, 4));
    person(p, 9.5, 12, 0.62, QColor(0x2a, 0x9d, 0x8f));
    p.setPen(outline(1.6, QColor(0x6b, 0x75, 0x80)));
    // The literals are compared exactly, so only the last line stops short at x 23.
    for (qreal y : {15.0, 19.0, 23.0})
        p.drawLine(QPointF(17, y), QPointF(y == 23.0 ? 23 : 27, y));
}

void cards(QPainter& p) {
    p.setPen(outline());
    p.setBrush(shade(QColor(0x3c, 0x9a, 0x4a), 6, 26));
    p.drawRoundedRect(QRectF(2, 6, 28, 20), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x22, 0x22, 0x22));
    p.drawRect(QRectF(2.7, 10, 26.6, 4));
    p.setPen(outline(0.8));
    p.setBrush(shade(QColor(0xf2, 0xc1, 0x4e), 17, 22));
    p.drawRoundedRect(QRectF(6, 17, 7, 5), 1, 1);
    p.setPen(outline(1.6, QColor(0xe6, 0xf2, 0xe8)));
    p.drawLine(QPointF(17, 21), QPointF(26, 21));
}

void clubs(QPainter& p) {
    p.save();
    // The plane is laid out pointing up around the origin, then turned 45° about the grid centre;
    // save and restore keep that transform from reaching later painting.
    p.translate(16, 16);
    p.rotate(45);
    QPainterPath plane;
    plane.moveTo(0, -14);
    plane.cubicTo(2, -12, 2, -9, 2, -6);
    plane.lineTo(2, -3);
    plane.lineTo(13, 3);
    plane.lineTo(13, 6);
    plane.lineTo(2, 3);
    plane.lineTo(2, 9);
    plane.lineTo(6, 12);
    plane.lineTo(6, 14);
    plane.lineTo(0, 12.5);
    plane.lineTo(-6, 14);
    plane.lineTo(-6, 12);
    plane.lineTo(-2, 9);
    plane.lineTo(-2, 3);
    plane.lineTo(-13, 6);
    plane.lineTo(-13, 3);
    plane.lineTo(-2, -3);
    plane.lineTo(-2, -6);
    plane.cubicTo(-2, -9, -2, -12, 0, -14);
    p.setPen(outline(1.1));
    // The gradient's -14…14 is in rotated coordinates, so it runs along the plane's length.
    p.setBrush(shade(QColor(0x1e, 0x88, 0xe5), -14, 14));
    p.drawPath(plane);
    p.restore();
}

void buys(QPainter& p) {
    p.setPen(outline(2.2));
    // No brush, so the handle and base polyline stay an open stroke rather than a filled shape.
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(2, 5), QPointF(6.5, 5), QPointF(10.5, 21), QPointF(26, 21)}));
    p.setPen(outline(1.3));
    p.setBrush(shade(QColor(0x43, 0xa0, 0x47), 9, 19));
    p.drawPolygon(
        QPolygonF({QPointF(7.5, 9), QPointF(29, 9), QPointF(26.5, 18), QPointF(9.8, 18)}));
    p.setBrush(kOutline);
    p.drawEllipse(QPointF(12.5, 26), 2.4, 2.4);
    p.drawEllipse(QPointF(24, 26), 2.4, 2.4);
}

void history(QPainter& p) {
    p.setPen(outline(2.4, QColor(0x6a, 0x3d, 0x9a)));
    p.setBrush(QColor(0xfb, 0xfa, 0xff));
    p.drawEllipse(QPointF(16, 16), 12.5, 12.5);
    p.setPen(outline(1.2, QColor(0x8d, 0x84, 0x9c)));
    for (int hour = 0; hour < 12; ++hour) {
        // x uses sin and y subtracts cos, so hour 0 is at twelve o'clock and angles go clockwise
        // on screen; hour 3 (90°) gives a tick from (25.5, 16) to (27, 16).
        const qreal angle = qDegreesToRadians(hour * 30.0);
        p.drawLine(QPointF(16 + 9.5 * qSin(angle), 16 - 9.5 * qCos(angle)),
                   QPointF(16 + 11 * qSin(angle), 16 - 11 * qCos(angle)));
    }
    p.setPen(outline(2.2));
    // Hands end at (16, 8) and (22, 19) and are drawn after the ticks and before the hub dot that
    // caps them.
    p.drawLine(QPointF(16, 16), QPointF(16, 8));
    p.drawLine(QPointF(16, 16), QPointF(22, 19));
    p.setBrush(kOutline);
    p.drawEllipse(QPointF(16, 16), 1.3, 1.3);
}

void sales(QPainter& p) {
    QPainterPath tag;
    tag.moveTo(2.5, 17);
    tag.lineTo(15, 4.5);
    tag.lineTo(27.5, 4.5);
    tag.lineTo(27.5, 17);
    tag.lineTo(15, 29.5);
    tag.closeSubpath();
    p.setPen(outline(1.3));
    p.setBrush(shade(QColor(0xf5, 0x8f, 0x1f), 4, 30));
    p.drawPath(tag);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(22.5, 9.5), 2, 2);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // The pixel size is in grid units because the painter is already scaled, so the sign grows
    // with the icon.
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(8, 11, 14, 14), Qt::AlignCenter, QStringLiteral("$"));
}

void chartOfAccounts(QPainter& p) {
    p.setPen(outline(1.6, QColor(0x5d, 0x6d, 0x7e)));
    // The connectors are drawn before the boxes so the boxes cover their ends.
    p.drawLine(QPointF(16, 10), QPointF(16, 16));
    p.drawLine(QPointF(8, 16), QPointF(24, 16));
    p.drawLine(QPointF(8, 16), QPointF(8, 21));
    p.drawLine(QPointF(24, 16), QPointF(24, 21));
    p.setPen(outline(1.2));
    p.setBrush(shade(QColor(0x8d, 0x5b, 0x3a), 3, 10));
    p.drawRoundedRect(QRectF(10, 3, 12, 7.5), 1.5, 1.5);
    p.setBrush(shade(QColor(0xc9, 0x8b, 0x4e), 21, 29));
    p.drawRoundedRect(QRectF(2.5, 21, 11, 7.5), 1.5, 1.5);
    p.drawRoundedRect(QRectF(18.5, 21, 11, 7.5), 1.5, 1.5);
}

// the going price of a thousand points: a price line over a coin
void quotes(QPainter& p) {
    p.setPen(outline(1.6, QColor(0x6b, 0x75, 0x80)));
    p.drawLine(QPointF(4, 4), QPointF(4, 28));
    p.drawLine(QPointF(4, 28), QPointF(29, 28));
    p.setPen(outline(2.6, QColor(0x2e, 0x6d, 0xb5)));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF(
        {QPointF(6, 22), QPointF(11, 15), QPointF(16, 19), QPointF(22, 9), QPointF(28, 6)}));
    const QColor gold(0xe0, 0xa8, 0x1e);
    p.setPen(outline(1.1, QColor(0x8a, 0x5a, 0x00)));
    p.setBrush(shade(gold, 17, 27));
    // The coin is drawn last, so it lies above the axes and the price line wherever they meet.
    p.drawEllipse(QPointF(22.5, 21.5), 5.5, 5.5);
    p.setPen(outline(1.4, QColor(0x8a, 0x5a, 0x00)));
    p.drawLine(QPointF(22.5, 18.5), QPointF(22.5, 24.5));
}

void forecasts(QPainter& p) {
    p.setPen(outline(1.3));
    p.setBrush(QColor(0xfd, 0xfd, 0xfb));
    p.drawRoundedRect(QRectF(3.5, 6, 25, 23), 2, 2);
    p.setBrush(shade(QColor(0xd3, 0x3a, 0x2c), 6, 12));
    // The header repeats the page's top corners with the same radius, so it fits the page's
    // rounded top.
    p.drawRoundedRect(QRectF(3.5, 6, 25, 6.5), 2, 2);
    p.setPen(outline(2));
    p.drawLine(QPointF(10, 3.5), QPointF(10, 8.5));
    p.drawLine(QPointF(22, 3.5), QPointF(22, 8.5));
    p.setPen(Qt::NoPen);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column) {
            // Cells sit at x = 6.5 + column·5.3, y = 15 + row·4.4; the one red cell, row 1 column
            // 2, lands at (17.1, 19.4).
            const bool due = row == 1 && column == 2;
            p.setBrush(due ? QColor(0xd3, 0x3a, 0x2c) : QColor(0x9a, 0xa5, 0xb1));
            p.drawRect(QRectF(6.5 + column * 5.3, 15 + row * 4.4, 3.4, 3));
        }
}

void entries(QPainter& p) {
    const QColor gold(0xe0, 0xa8, 0x1e);
    p.setPen(outline(1.1, QColor(0x8a, 0x5a, 0x00)));
    for (int coin = 0; coin < 4; ++coin) {
        // Coins go from the bottom (y 24) up to y 9, so each later coin overlaps the one below it.
        // Each coin draws a darker side and bottom rim first, then its lit top face.
        const qreal y = 24 - coin * 5;
        p.setBrush(gold.darker(115));
        p.drawRect(QRectF(5, y, 22, 3.5));
        p.drawEllipse(QRectF(5, y + 0.5, 22, 6));
        p.setBrush(shade(gold, y - 3, y + 3));
        p.drawEllipse(QRectF(5, y - 3, 22, 6));
    }
}

void arrowArc(QPainter& p, qreal start, qreal span) {
    const QRectF circle(5, 5, 22, 22);
    QPainterPath arc;
    // Qt arc angles run counter-clockwise from three o'clock with y pointing up, hence the end
    // point below is 16 + 11·cos and 16 − 11·sin on the radius-11 circle.
    arc.arcMoveTo(circle, start);
    arc.arcTo(circle, start, span);
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);
    const qreal end = qDegreesToRadians(start + span);
    const QPointF tip(16 + 11 * qCos(end), 16 - 11 * qSin(end));
    // along is the tangent in the direction of travel and across points outward along the radius.
    // The head's tip is 4.5 ahead of the arc's end and its base is 8 wide. For start 20 and span
    // 135 the end is 155°, so the end point is about (6.03, 11.35).
    const QPointF along(-qSin(end), -qCos(end)); // counter-clockwise on screen
    const QPointF across(qCos(end), -qSin(end));
    // The head is filled with the pen's colour so it matches the stroke.
    p.setBrush(p.pen().color());
    p.drawPolygon(QPolygonF({tip + along * 4.5, tip + across * 4, tip - across * 4}));
}

void recurrences(QPainter& p) {
    p.setPen(outline(3, QColor(0x00, 0x89, 0x7b)));
    // Two 135° arcs half a turn apart leave 45° gaps, where the arrow heads sit.
    arrowArc(p, 20, 135);
    arrowArc(p, 200, 135);
}

// a bank statement's sheet whose lines are ticked off
void statements(QPainter& p) {
    p.setPen(outline());
    p.setBrush(shade(QColor(0xf7, 0xf7, 0xf2), 2, 30));
    p.drawRect(QRectF(5, 2, 19, 27));
    p.setPen(outline(1.6, QColor(0x6b, 0x75, 0x80)));
    for (qreal y : {8.0, 13.0, 18.0})
        p.drawLine(QPointF(9, y), QPointF(20, y));
    p.setPen(outline(3.2, QColor(0x2e, 0x9d, 0x4a)));
    // The tick goes past the sheet's right edge (x 24 to 29) and is drawn last so it lies on top.
    p.drawPolyline(QPolygonF({QPointF(15, 22), QPointF(20, 27), QPointF(29, 16)}));
}

void leave(QPainter& p) {
    p.setPen(outline(1.3));
    p.setBrush(shade(QColor(0x9c, 0x6b, 0x3f), 3, 29));
    p.drawRect(QRectF(4, 3, 14, 26));
    p.setBrush(QColor(0xf2, 0xc1, 0x4e));
    p.drawEllipse(QPointF(15, 17), 1.3, 1.3);
    p.setPen(outline(3.2, QColor(0xc6, 0x28, 0x28)));
    // The shaft ends at x 24, under the head's base at x 23, so no gap shows between them.
    p.drawLine(QPointF(14, 16), QPointF(24, 16));
    p.setPen(outline(1, QColor(0xc6, 0x28, 0x28)));
    p.setBrush(QColor(0xc6, 0x28, 0x28));
    p.drawPolygon(QPolygonF({QPointF(30, 16), QPointF(23, 10.5), QPointF(23, 21.5)}));
}

// a dial over three bars: the figures of the business at a glance
void painel(QPainter& p) {
    p.setPen(outline(1.3));
    p.setBrush(shade(QColor(0xf4, 0xf1, 0xe8), 3, 29));
    p.drawRoundedRect(QRectF(2, 3, 28, 26), 3, 3);
    p.setPen(outline(2.2, QColor(0x2a, 0x9d, 0x8f)));
    p.setBrush(Qt::NoBrush);
    // Angles from 0 to 180·16 draw only the top half of the dial.
    p.drawArc(QRectF(7, 7, 18, 18), 0, 180 * 16);
    p.setPen(outline(1.8, QColor(0xc6, 0x28, 0x28)));
    p.drawLine(QPointF(16, 16), QPointF(21.5, 10.5));
    p.setPen(Qt::NoPen);
    p.setBrush(kOutline);
    p.drawEllipse(QPointF(16, 16), 1.6, 1.6);
    const QColor bars[] = {QColor(0x2f, 0x6d, 0xb5), QColor(0x43, 0xa0, 0x47),
                           QColor(0xf2, 0xc1, 0x4e)};
    const qreal heights[] = {4, 7, 5.5};
    for (int bar = 0; bar < 3; ++bar) {
        p.setBrush(bars[bar]);
        // All bars stand on y 27; bar 1, for example, spans x 13.5 to 18.5 and y 20 to 27.
        p.drawRect(QRectF(7 + bar * 6.5, 27 - heights[bar], 5, heights[bar]));
    }
}

const QHash<QString, Drawing>& drawings() {
    // The keys are button object names. A function-local static is built once, on first call, and
    // shared by all later lookups.
    static const QHash<QString, Drawing> table{
        {QStringLiteral("painelBtn"), painel},
        {QStringLiteral("customerBtn"), customers},
        {QStringLiteral("accountsBtn"), accounts},
        {QStringLiteral("cardsBtn"), cards},
        {QStringLiteral("clubsBtn"), clubs},
        {QStringLiteral("buysBtn"), buys},
        {QStringLiteral("historicPointsBtn"), history},
        {QStringLiteral("salesBtn"), sales},
        {QStringLiteral("quoteBtn"), quotes},
        {QStringLiteral("planBtn"), chartOfAccounts},
        {QStringLiteral("financialForecastBtn"), forecasts},
        {QStringLiteral("financialLancBtn"), entries},
        {QStringLiteral("recurrencesBtn"), recurrences},
        {QStringLiteral("statementBtn"), statements},
        {QStringLiteral("leaveBtn"), leave},
    };
    return table;
}

// Draws a picture only at the sizes and in the modes asked for, when first asked: the toolbar
// shows one size, and drawing every size of every button at start-up cost most of the start.
class DrawnIconEngine : public QIconEngine {
public:
    // Keeps only the drawing; nothing is painted until a size is asked for.
    explicit DrawnIconEngine(Drawing drawing) : m_drawing(std::move(drawing)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        // The square pixmap is stretched to rect, so a non-square rect distorts it.
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        // The smaller side decides, and it is at least 1, so an empty or negative size still gives
        // a 1 × 1 pixmap. A 24 × 32 request uses side 24.
        const int side = std::max(1, std::min(size.width(), size.height()));
        // Keyed by side and mode only; the state is ignored, so on and off share a picture.
        // operator[] inserts a null pixmap on first use, which is why isNull marks "not drawn
        // yet".
        QPixmap& cached = m_pixmaps[{side, mode}];
        if (cached.isNull())
            cached = mode == QIcon::Normal ? drawn(side) : inMode(drawn(side), mode);
        return cached;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }

    // The copy gets the drawing but not the cache, so it redraws on demand.
    QIconEngine* clone() const override { return new DrawnIconEngine(m_drawing); }

private:
    QPixmap drawn(int side) const {
        QPixmap pixmap(side, side);
        // Filled transparent first, because a new QPixmap's contents are undefined and would show
        // behind the picture.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // Maps the 32-unit grid onto the pixmap; side 24 gives a factor of 0.75.
        painter.scale(side / 32.0, side / 32.0);
        m_drawing(painter);
        // Painting is finished before the pixmap is returned, as a painter must not stay active on
        // a pixmap being copied.
        painter.end();
        return pixmap;
    }

    // the style's greyed or highlighted picture, as for an icon made of pixmaps
    static QPixmap inMode(const QPixmap& normal, QIcon::Mode mode) {
        QStyleOption option;
        // The style gets the application palette to derive disabled or selected tints.
        option.palette = QApplication::palette();
        return QApplication::style()->generatedIconPixmap(mode, normal, &option);
    }

    Drawing m_drawing;
    std::map<std::pair<int, QIcon::Mode>, QPixmap> m_pixmaps;
};

} // namespace

QIcon ToolbarIcon(const QString& buttonName) {
    // Both calls return the same static table, so comparing the found iterator with its end is
    // valid.
    const auto drawing = drawings().constFind(buttonName);
    if (drawing == drawings().constEnd())
        return {};
    // QIcon takes ownership of the engine; a name without an entry returned the null icon above,
    // leaving that button without a picture.
    return QIcon(new DrawnIconEngine(*drawing));
}
