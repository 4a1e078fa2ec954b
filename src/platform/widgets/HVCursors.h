#pragma once

#include <QCursor>
#include <QPoint>
#include <QString>

// The program's own cursors: the arrow with a plus, a minus or a move mark beside it, each made from an
// image among the program's resources with the arrow's tip as its hot spot. An image that is missing gives
// the standard arrow. Nothing is kept: every call makes a new cursor.
namespace hvcursors {

// From the image's top-left corner.
constexpr QPoint hotSpot{3, 4};

QCursor plus();
QCursor minus();
QCursor move();
// The cursor of the image "<name>.png" among the program's images.
QCursor named(const QString &name);

} // namespace hvcursors
