#pragma once

#include "SVMapAnnotationView.h"

// The view of a location: the way-point marker centred on it, clear while locations are edited and faint
// (0.16) in the other modes.
class SVLocationPointAnnotationView : public SVMapAnnotationView {
public:
    using SVMapAnnotationView::alpha;
    using SVMapAnnotationView::SVMapAnnotationView;

    void render() override;
    double alpha(EditMode mode) const override;
};
