/*
 * Answers the mixin's queries from public fields, so a test sets plain values and the mixin sees
 * them the next time it asks.
 */
#pragma once

// A stage controller reduced to what the grid, the guides and snapping ask of it.

#include "AuthoringRendererTestSupport.h"

#include "editingrenderers/SVAuthoringStageRenderer.h"
#include "editingrenderers/SVStageGuidesMixin.h"

namespace authoringtest {

// The pointers start out null and are handed out as they stand, so a test fills in doc, slide and
// renderer before it asks for a grid or guides.
class GuidesStage : public SVStageGuidesMixin {
public:
    std::shared_ptr<SVDocument> doc;
    std::shared_ptr<SVSlideObject> slide;
    std::shared_ptr<SVAuthoringStageRenderer> renderer;
    std::shared_ptr<SVVisualObject> target;
    float viewPadding = 0.0f;
    int keyframe = 0;
    bool showsGrid = false;
    bool gridSnapping = false;
    // Returned as given, with no limit applied here; the lower bound on the drawn spacing takes
    // effect after this value has been read.
    int spacing = 120;
    bool editingMask = false;

    std::shared_ptr<SVDocument> document() const override { return doc; }
    std::shared_ptr<SVSlideObject> slideObject() const override { return slide; }
    float padding() const override { return viewPadding; }
    std::shared_ptr<SVAuthoringStageRenderer> stageRenderer() const override { return renderer; }
    std::shared_ptr<SVVisualObject> targetVisualObject() const override { return target; }
    int keyframeIndex() const override { return keyframe; }
    bool alwaysShowsGrid() const override { return showsGrid; }
    bool snapToGrid() const override { return gridSnapping; }
    int gridSpacing() const override { return spacing; }
    bool isEditingMask() const override { return editingMask; }
};

} // namespace authoringtest
