#pragma once

#include "SVMapAnnotationView.h"

// The view of a route point: a small white dot with a red rim, larger for a waypoint, clear while the
// route is edited and faint (0.16) in the other modes. render() again after the waypoint flag changes.
class SVRoutePointAnnotationView : public SVMapAnnotationView {
public:
    using SVMapAnnotationView::alpha;
    using SVMapAnnotationView::SVMapAnnotationView;

    void render() override;
    double alpha(EditMode mode) const override;
};
