#pragma once

#include "SVLayer.h"

#include <memory>

class SVAudioMarker;

// The line of one audio marker in the audio track view. The view sets its frame and colour; the layer
// links to its marker and gives the areas of clicks and of the marker cursor, both wider than the thin
// line so that it is easy to hit.
class SVAudioMarkerLayer : public SVLayer {
public:
    SVAudioMarkerLayer() = default;

    // The audio item owns the marker; the layer forgets it when it goes.
    virtual std::shared_ptr<SVAudioMarker> audioMarker() const { return m_audioMarker.lock(); }
    virtual void setAudioMarker(const std::shared_ptr<SVAudioMarker> &marker) { m_audioMarker = marker; }

    // The marker's active flag; false without a marker.
    virtual bool isActive() const;
    // The frame widened by 3 on the left and on the right.
    virtual QRectF hitTestRect() const;
    // The frame widened by 2 on the left and on the right.
    virtual QRectF cursorRect() const;

    // The point is in the superlayer's coordinates, as the frame is.
    bool contains(QPointF pointInSuperlayer) const override;

private:
    std::weak_ptr<SVAudioMarker> m_audioMarker;
};
