/*
 * Widens a handle's clickable area: a frame from x 10 to 16 takes clicks between 8 and 18.
 */
#include "SVPointLayer.h"

#include "model/SVPoint.h"

QRectF SVPointLayer::hitTestRect() const
{
    return frame().adjusted(-2.0, -2.0, 2.0, 2.0);
}

bool SVPointLayer::contains(QPointF pointInSuperlayer) const
{
    return rectContains(hitTestRect(), pointInSuperlayer);
}
