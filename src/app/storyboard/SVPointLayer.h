#pragma once

#include "SVLayer.h"

#include <memory>

class SVPoint;

// The handle of one point of an audio item's volume envelope. It takes clicks a little beyond its frame,
// as the handle is small.
class SVPointLayer : public SVLayer {
public:
    SVPointLayer() = default;

    // The envelope owns the point; the layer forgets it when it goes.
    virtual std::shared_ptr<SVPoint> point() const { return m_point.lock(); }
    virtual void setPoint(const std::shared_ptr<SVPoint> &point) { m_point = point; }

    // The frame grown by 2 on every side.
    virtual QRectF hitTestRect() const;
    // The point is in the superlayer's coordinates, as the frame is.
    bool contains(QPointF pointInSuperlayer) const override;

private:
    std::weak_ptr<SVPoint> m_point;
};
