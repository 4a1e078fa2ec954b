#pragma once

#include "SVMapAnnotationView.h"

#include "platform/foundation/Cancellable.h"

// The view of a route point: the track-point marker, or the way-point marker for a waypoint, centred on
// it; clear while the route is edited and faint (0.16) in the other modes. It follows its annotation's
// waypoint flag: each change (and the flag at the start) draws the marker again in the next turn, with the
// flag then stored. A reused view follows only its new annotation.
class SVRoutePointAnnotationView : public SVMapAnnotationView {
public:
    using SVMapAnnotationView::alpha;

    static constexpr double activeAlpha = 1.0;
    static constexpr double inactiveAlpha = 0.16;

    SVRoutePointAnnotationView(std::shared_ptr<SVMapPointAnnotation> annotation, QString reuseIdentifier);

    void setAnnotation(std::shared_ptr<SVMapPointAnnotation> annotation) override;
    void render() override;
    double alpha(EditMode mode) const override;

private:
    platform::Cancellable m_observer;
};
