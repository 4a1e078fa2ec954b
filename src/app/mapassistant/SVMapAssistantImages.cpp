/*
 * Draws the assistant's point markers and cursors by name and keeps each finished picture in a
 * static table. image() looks a name up, draws it on first use and stores it; cursor() builds on
 * the same pictures. All drawing coordinates are in points, since drawn() sets the device pixel
 * ratio before it opens the painter.
 */
#include "SVMapAssistantImages.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>
#include <functional>

namespace {

constexpr double pixelRatio = 2.0;

QImage drawn(double points, const std::function<void(QPainter &)> &draw)
{
    const int pixels = int(std::lround(points * pixelRatio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    // A new QImage has undefined pixels, so it is cleared before anything is painted.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return image;
}

// A double-headed arrow from `from` to `to`, white with a black rim so that it reads on any map.
void arrow(QPainterPath &path, QPointF from, QPointF to)
{
    // The ends must differ, as the direction is divided by the length. From (8, 1.5) to (8, 14.5)
    // the unit is (0, 1), and the first head has its tip at (8, 1.5) and its base at y 5.5, 3.2 to
    // either side.
    const QLineF line(from, to);
    const QPointF unit = (to - from) / line.length();
    const QPointF normal(-unit.y(), unit.x());
    const double head = 4.0;
    // For each tip `back` points into the arrow, which is why the second one takes the negated
    // unit.
    for (const auto &[tip, back] : {std::pair{from, unit}, std::pair{to, -unit}}) {
        QPolygonF triangle;
        triangle << tip << tip + back * head + normal * head * 0.8 << tip + back * head - normal * head * 0.8;
        path.addPolygon(triangle);
        path.closeSubpath();
    }
    // The shaft joins the bases of the heads instead of their tips, so its round ends do not blunt
    // the points.
    path.moveTo(from + unit * head);
    path.lineTo(to - unit * head);
}

// The order matters: the white pass covers the middle of the wider black one and leaves a rim of
// (3.0 - 1.2) / 2 = 0.9 points on each side.
void strokeArrows(QPainter &painter, const QPainterPath &path)
{
    painter.setPen(QPen(Qt::black, 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::black);
    painter.drawPath(path);
    painter.setPen(QPen(Qt::white, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::white);
    painter.drawPath(path);
}

QImage wayPoint()
{
    // A round marker: white ring, red centre, a soft dark rim.
    return drawn(18.0, [](QPainter &painter) {
        painter.setPen(QPen(QColor(0, 0, 0, 110), 1.0));
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(1.5, 1.5, 15.0, 15.0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(220, 30, 30));
        painter.drawEllipse(QRectF(5.0, 5.0, 8.0, 8.0));
    });
}

QImage trackPoint()
{
    // A small dot of the route: white with a red rim.
    return drawn(8.0, [](QPainter &painter) {
        painter.setPen(QPen(QColor(220, 30, 30), 1.5));
        painter.setBrush(Qt::white);
        // Inset by half the pen's width, 0.75, so that the rim just touches the picture's edges at
        // 0 and 8.
        painter.drawEllipse(QRectF(0.75, 0.75, 6.5, 6.5));
    });
}

QImage moveCursor()
{
    return drawn(16.0, [](QPainter &painter) {
        QPainterPath path;
        // The tips keep 1.5 points from the edges, half the width of the black pen, so the rim is
        // not cut off.
        arrow(path, {8.0, 1.5}, {8.0, 14.5});
        arrow(path, {1.5, 8.0}, {14.5, 8.0});
        strokeArrows(painter, path);
    });
}

QImage diagonalCursor(bool fromTopLeft)
{
    return drawn(16.0, [fromTopLeft](QPainter &painter) {
        QPainterPath path;
        if (fromTopLeft)
            arrow(path, {2.5, 2.5}, {13.5, 13.5});
        else
            arrow(path, {2.5, 13.5}, {13.5, 2.5});
        strokeArrows(painter, path);
    });
}

} // namespace

QImage SVMapAssistantImages::image(const QString &name)
{
    static QHash<QString, QImage> images;
    if (const auto found = images.constFind(name); found != images.constEnd())
        return *found;
    QImage made;
    if (name == QLatin1String("map-assistant-way-point"))
        made = wayPoint();
    else if (name == QLatin1String("map-assistant-track-point"))
        made = trackPoint();
    else if (name == QLatin1String("cursor-move"))
        made = moveCursor();
    else if (name == QLatin1String("cursor-resize-tl-br"))
        made = diagonalCursor(true);
    else if (name == QLatin1String("cursor-resize-bl-tr"))
        made = diagonalCursor(false);
    else
        return {};
    // Unknown names have returned by now, so the table never holds a null picture for them.
    images.insert(name, made);
    return made;
}

std::optional<QCursor> SVMapAssistantImages::cursor(const QString &name)
{
    const QImage picture = image(name);
    if (picture.isNull())
        return std::nullopt;
    return QCursor(QPixmap::fromImage(picture), 8, 8);
}
