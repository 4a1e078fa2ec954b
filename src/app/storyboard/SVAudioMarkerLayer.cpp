/*
 * Answers hit tests for one audio marker's line from its frame, and reads the active state from
 * the weakly held marker at each call.
 */
#include "SVAudioMarkerLayer.h"

#include "model/SVAudioMarker.h"

bool SVAudioMarkerLayer::isActive() const
{
    const std::shared_ptr<SVAudioMarker> marker = audioMarker();
    return marker && marker->active();
}

QRectF SVAudioMarkerLayer::hitTestRect() const
{
    return frame().adjusted(-3.0, 0.0, 3.0, 0.0);
}

QRectF SVAudioMarkerLayer::cursorRect() const
{
    return hitTestRect().adjusted(1.0, 0.0, -1.0, 0.0);
}

bool SVAudioMarkerLayer::contains(QPointF pointInSuperlayer) const
{
    return rectContains(hitTestRect(), pointInSuperlayer);
}
