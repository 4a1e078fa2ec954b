#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

// The toolbar's icons by asset name ("toolbar-play", "toolbar-images", …), drawn as shapes in one colour
// so that they tint like template images. A name without a drawing of its own shows its initial.
namespace SVMacToolbarIcon {

void paint(QPainter &painter, const QString &name, const QRectF &box, const QColor &color);
// Whether the name has a drawing of its own.
bool isKnown(const QString &name);

} // namespace SVMacToolbarIcon
