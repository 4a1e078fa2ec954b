#pragma once

#include "SVAuthoringLayerRenderer.h"

#include "renderers/SVScrubbingVideoLayerRenderer.h"

class SVVideoObject;

// A video layer on the editing stage, which does not play: it shows the frame at the in point while the
// start keyframe is edited, and at the out point while the end keyframe is edited (or, on a slide without
// animation, once the out point changed), and follows trim edits.
class SVAuthoringVideoLayerRenderer : public SVAuthoringLayerRenderer<SVScrubbingVideoLayerRenderer> {
public:
    explicit SVAuthoringVideoLayerRenderer(const SVStageSettingsValues &settingsValues)
        : SVAuthoringLayerRenderer(settingsValues)
    {
    }

    std::shared_ptr<SVVideoObject> videoObject() const;
    // 0 start, 1 end; set by the stage when it shows a keyframe, redraws nothing.
    int keyframeIndex() const { return m_keyframeIndex; }
    void setKeyframeIndex(int index) { m_keyframeIndex = index; }

    // The mixin's observations, then the video's in and out points.
    void updateKVO(const std::shared_ptr<SVVisualObject> &object) override;
    using SVAuthoringLayerRendererMixin::updateKVO;

    // The model's values are copied on the main thread before the movie is opened elsewhere.
    void load(platform::DispatchGroup *group = nullptr) override;

protected:
    void didLoad(bool succeeded) override;

private:
    int m_keyframeIndex = 0;
};
