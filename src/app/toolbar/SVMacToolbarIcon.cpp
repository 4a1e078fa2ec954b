/*
 * Draws toolbar icons from a table that maps each name to a drawing function. paint moves and
 * scales the painter so that the unit square covers a centred square of the box, then runs the
 * drawing with the requested colour. A name that is not in the table is shown as a letter instead.
 * The table is filled on first use and is only read afterwards.
 */
#include "SVMacToolbarIcon.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <functional>

namespace {

// Each drawing works in a unit square (0 … 1 on both axes, y downwards).
using Drawing = std::function<void(QPainter &, const QColor &)>;

// The closed outline through the points.
QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    // addPolygon leaves the outline open, so this adds the edge from the last point back to the
    // first.
    path.closeSubpath();
    return path;
}

// The tip lies at half height on the side it points to, and the base spans 0.1 to 0.9 on the other
// side. For example, (0.2, 0.6, false) puts the tip at x = 0.2 and the base at x = 0.6.
QPainterPath triangle(double left, double right, bool pointsRight)
{
    const double tip = pointsRight ? right : left;
    const double base = pointsRight ? left : right;
    return polygon({{base, 0.1}, {tip, 0.5}, {base, 0.9}});
}

// fillPath uses neither the painter's pen nor its brush, so a drawing can call this after setting
// a pen for its lines without outlining the shape.
void fill(QPainter &painter, const QPainterPath &path, const QColor &color)
{
    painter.fillPath(path, color);
}

QPen line(const QColor &color, double width = 0.1)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

const QHash<QString, Drawing> &drawings()
{
    static const QHash<QString, Drawing> table = [] {
        QHash<QString, Drawing> t;
        t.insert(QStringLiteral("toolbar-play"),
                 [](QPainter &p, const QColor &c) { fill(p, triangle(0.2, 0.9, true), c); });
        t.insert(QStringLiteral("toolbar-present"), [](QPainter &p, const QColor &c) {
            p.setPen(line(c, 0.08));
            // paint starts each drawing without a brush, so this rectangle stays a hollow frame.
            // Its lower edge is at 0.15 + 0.6 = 0.75, where the stand below it begins.
            p.drawRect(QRectF(0.05, 0.15, 0.9, 0.6));
            p.drawLine(QPointF(0.5, 0.75), QPointF(0.5, 0.92));
            fill(p, polygon({{0.4, 0.28}, {0.66, 0.45}, {0.4, 0.62}}), c);
        });
        t.insert(QStringLiteral("toolbar-pause"), [](QPainter &p, const QColor &c) {
            p.fillRect(QRectF(0.2, 0.1, 0.22, 0.8), c);
            p.fillRect(QRectF(0.58, 0.1, 0.22, 0.8), c);
        });
        t.insert(QStringLiteral("toolbar-stop"),
                 [](QPainter &p, const QColor &c) { p.fillRect(QRectF(0.15, 0.15, 0.7, 0.7), c); });
        t.insert(QStringLiteral("toolbar-goto-start"), [](QPainter &p, const QColor &c) {
            p.fillRect(QRectF(0.05, 0.1, 0.14, 0.8), c);
            // The two triangles overlap slightly: the second one's tip at 0.55 reaches into the
            // first one's base at 0.6.
            fill(p, triangle(0.2, 0.6, false), c);
            fill(p, triangle(0.55, 0.95, false), c);
        });
        t.insert(QStringLiteral("toolbar-goto-end"), [](QPainter &p, const QColor &c) {
            // The mirror image of the start icon about x = 0.5: the bar at 0.05 to 0.19 there is
            // at 0.81 to 0.95 here. A change to one needs the same change in the other to keep
            // them a pair.
            fill(p, triangle(0.05, 0.45, true), c);
            fill(p, triangle(0.4, 0.8, true), c);
            p.fillRect(QRectF(0.81, 0.1, 0.14, 0.8), c);
        });
        t.insert(QStringLiteral("toolbar-goto-prev"), [](QPainter &p, const QColor &c) {
            p.fillRect(QRectF(0.1, 0.1, 0.14, 0.8), c);
            fill(p, triangle(0.25, 0.9, false), c);
        });
        t.insert(QStringLiteral("toolbar-goto-succ"), [](QPainter &p, const QColor &c) {
            fill(p, triangle(0.1, 0.75, true), c);
            p.fillRect(QRectF(0.76, 0.1, 0.14, 0.8), c);
        });
        t.insert(QStringLiteral("toolbar-storyboard"), [](QPainter &p, const QColor &c) {
            // Tiles 0.28 wide at steps of 0.34 leave gaps of 0.06 and cover 0.02 to 0.98, so the
            // row is centred.
            for (int i = 0; i < 3; ++i)
                p.fillRect(QRectF(0.02 + i * 0.34, 0.3, 0.28, 0.4), c);
        });
        t.insert(QStringLiteral("toolbar-timeline"), [](QPainter &p, const QColor &c) {
            // Three bars of equal height, 0.24 apart from top to top, with staggered starts and
            // lengths.
            p.fillRect(QRectF(0.0, 0.2, 0.6, 0.16), c);
            p.fillRect(QRectF(0.3, 0.44, 0.7, 0.16), c);
            p.fillRect(QRectF(0.1, 0.68, 0.5, 0.16), c);
        });
        t.insert(QStringLiteral("toolbar-blank-slide"), [](QPainter &p, const QColor &c) {
            p.setPen(line(c, 0.08));
            p.drawRect(QRectF(0.05, 0.2, 0.9, 0.6));
            // The plus is centred on (0.5, 0.5), which is also the centre of the frame.
            p.drawLine(QPointF(0.5, 0.35), QPointF(0.5, 0.65));
            p.drawLine(QPointF(0.35, 0.5), QPointF(0.65, 0.5));
        });
        t.insert(QStringLiteral("toolbar-add-text"), [](QPainter &p, const QColor &c) {
            p.setPen(line(c, 0.12));
            p.drawLine(QPointF(0.15, 0.15), QPointF(0.85, 0.15));
            p.drawLine(QPointF(0.5, 0.15), QPointF(0.5, 0.88));
        });
        t.insert(QStringLiteral("toolbar-map"), [](QPainter &p, const QColor &c) {
            p.setPen(line(c, 0.08));
            // The outline zigzags along its top and bottom edges. The two lines that follow join
            // its inner corners, which splits the sheet into three folded panels.
            p.drawPolygon(QPolygonF({QPointF(0.05, 0.2), QPointF(0.35, 0.1), QPointF(0.65, 0.2), QPointF(0.95, 0.1),
                                     QPointF(0.95, 0.8), QPointF(0.65, 0.9), QPointF(0.35, 0.8), QPointF(0.05, 0.9)}));
            p.drawLine(QPointF(0.35, 0.1), QPointF(0.35, 0.8));
            p.drawLine(QPointF(0.65, 0.2), QPointF(0.65, 0.9));
        });
        t.insert(QStringLiteral("toolbar-images"), [](QPainter &p, const QColor &c) {
            p.setPen(line(c, 0.08));
            p.drawRect(QRectF(0.05, 0.15, 0.9, 0.7));
            fill(p, polygon({{0.1, 0.8}, {0.4, 0.45}, {0.6, 0.65}, {0.72, 0.55}, {0.9, 0.8}}), c);
            // The brush is set after the frame is drawn; set earlier, it would fill the frame and
            // hide the picture inside it. The pen is still active, so the dot's radius of 0.06
            // grows by half the line width to 0.1.
            p.setBrush(c);
            p.drawEllipse(QPointF(0.72, 0.33), 0.06, 0.06);
        });
        t.insert(QStringLiteral("toolbar-videos"), [](QPainter &p, const QColor &c) {
            p.fillRect(QRectF(0.05, 0.25, 0.6, 0.5), c);
            // The tip points at the body, whose right edge is at 0.65, and leaves a gap of 0.03.
            fill(p, polygon({{0.68, 0.5}, {0.95, 0.28}, {0.95, 0.72}}), c);
        });
        t.insert(QStringLiteral("toolbar-audio"), [](QPainter &p, const QColor &c) {
            p.setPen(line(c, 0.08));
            p.drawLine(QPointF(0.4, 0.75), QPointF(0.4, 0.12));
            p.drawLine(QPointF(0.4, 0.12), QPointF(0.85, 0.05));
            p.drawLine(QPointF(0.85, 0.05), QPointF(0.85, 0.65));
            // The brush is for the two note heads. Each head's right end, at 0.41 and 0.86, just
            // passes its stem at 0.4 and 0.85, so heads and stems join.
            p.setBrush(c);
            p.drawEllipse(QPointF(0.28, 0.78), 0.13, 0.1);
            p.drawEllipse(QPointF(0.73, 0.68), 0.13, 0.1);
        });
        t.insert(QStringLiteral("toolbar-snippets"), [](QPainter &p, const QColor &c) {
            p.setPen(line(c, 0.08));
            p.drawRect(QRectF(0.25, 0.1, 0.65, 0.5));
            // Drawn last so that the solid card covers the lower left part of the outlined one.
            p.fillRect(QRectF(0.1, 0.4, 0.65, 0.5), c);
        });
        t.insert(QStringLiteral("toolbar-options"), [](QPainter &p, const QColor &c) {
            p.setPen(line(c, 0.08));
            for (int i = 0; i < 3; ++i) {
                // The rows lie at 0.2, 0.5 and 0.8. The middle knob sits to the right and the
                // other two to the left.
                const double y = 0.2 + i * 0.3;
                p.drawLine(QPointF(0.05, y), QPointF(0.95, y));
                p.setBrush(c);
                p.drawEllipse(QPointF(i == 1 ? 0.65 : 0.35, y), 0.09, 0.09);
            }
        });
        // The track toggle of the status bar: a chevron that points where the tracks will go.
        t.insert(QStringLiteral("toolbar-expand"), [](QPainter &p, const QColor &c) {
            p.setPen(line(c, 0.16));
            // With y growing downwards, the middle point at 0.7 is the lowest, so the chevron
            // points down.
            p.drawPolyline(QPolygonF({QPointF(0.15, 0.35), QPointF(0.5, 0.7), QPointF(0.85, 0.35)}));
        });
        t.insert(QStringLiteral("toolbar-collapse"), [](QPainter &p, const QColor &c) {
            p.setPen(line(c, 0.16));
            p.drawPolyline(QPolygonF({QPointF(0.15, 0.65), QPointF(0.5, 0.3), QPointF(0.85, 0.65)}));
        });
        // The marker assistant's transport: the shared start, play, pause and end drawings, and two-second
        // steps drawn as a minus and a plus.
        t.insert(QStringLiteral("audiomarker-start"), t.value(QStringLiteral("toolbar-goto-start")));
        // value() copies a drawing already in the table, so these lines must come after the
        // toolbar entries they name. A missing name would yield an empty function, which throws
        // when called.
        t.insert(QStringLiteral("audiomarker-play"), t.value(QStringLiteral("toolbar-play")));
        t.insert(QStringLiteral("audiomarker-pause"), t.value(QStringLiteral("toolbar-pause")));
        t.insert(QStringLiteral("audiomarker-end"), t.value(QStringLiteral("toolbar-goto-end")));
        t.insert(QStringLiteral("audiomarker-minus"),
                 [](QPainter &p, const QColor &c) { p.fillRect(QRectF(0.15, 0.43, 0.7, 0.14), c); });
        t.insert(QStringLiteral("audiomarker-plus"), [](QPainter &p, const QColor &c) {
            p.fillRect(QRectF(0.15, 0.43, 0.7, 0.14), c);
            p.fillRect(QRectF(0.43, 0.15, 0.14, 0.7), c);
        });
        return t;
    }();
    return table;
}

} // namespace

namespace SVMacToolbarIcon {

bool isKnown(const QString &name)
{
    return drawings().contains(name);
}

void paint(QPainter &painter, const QString &name, const QRectF &box, const QColor &color)
{
    if (box.isEmpty() || name.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const auto found = drawings().find(name);
    if (found != drawings().end()) {
        // A box of 40 by 24 gives a side of 24 with 8 left free on either side. The translation
        // comes before the scale because its offsets are in the box's units.
        const double side = std::min(box.width(), box.height());
        painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
        painter.scale(side, side);
        // Clears what the caller left set, so a shape gets an outline or a filling only where its
        // drawing asks for one.
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::NoBrush);
        found.value()(painter, color);
    } else {
        // The letter comes from the part after the last hyphen: "toolbar-foo" gives "F". A name
        // that ends in a hyphen gives no letter.
        const QString initial = name.section(u'-', -1).left(1).toUpper();
        QFont font = painter.font();
        // A pixel size must be above zero, and a box less than one unit high would truncate to 0.
        font.setPixelSize(std::max(1, int(box.height())));
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(box, Qt::AlignCenter, initial);
    }
    painter.restore();
}

} // namespace SVMacToolbarIcon
