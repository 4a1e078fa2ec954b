#pragma once

#include "SVMapAnnotationView.h"

// The view of a label: its text on a rounded fill, placed by the label's anchor; clear while the map area
// is edited and faint (0.3, as the frame) in the other modes. render() again after the text changes.
class SVMapLabelAnnotationView : public SVMapAnnotationView {
public:
    using SVMapAnnotationView::alpha;
    using SVMapAnnotationView::SVMapAnnotationView;

    void render() override;
    double alpha(EditMode mode) const override;
};
