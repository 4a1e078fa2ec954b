/*
 * Builds cursors from the program's image resources. The three fixed cursors go through named(),
 * so they share its hot spot and its fallback to the arrow.
 */
#include "HVCursors.h"

#include <QPixmap>

namespace hvcursors {

QCursor named(const QString &name)
{
    const QPixmap image(QStringLiteral(":/slidovia/images/") + name + QStringLiteral(".png"));
    if (image.isNull())
        return QCursor(Qt::ArrowCursor);
    return QCursor(image, hotSpot.x(), hotSpot.y());
}

QCursor plus()
{
    return named(QStringLiteral("cursor-arrow-plus"));
}

QCursor minus()
{
    return named(QStringLiteral("cursor-arrow-minus"));
}

QCursor move()
{
    return named(QStringLiteral("cursor-arrow-move"));
}

} // namespace hvcursors
