#pragma once

#include "SVMacStageGesture.h"

#include "editingrenderers/SVAuthoringTextLayerRenderer.h"

// A text layer on the program's editing stage: it holds the layer's gestures, and the selection frame of a
// speech or thought bubble has one more handle, on the bubble's pointer tip.
class SVMacAuthoringTextLayerRenderer : public SVAuthoringTextLayerRenderer, public SVMacGestureMixin {
public:
    explicit SVMacAuthoringTextLayerRenderer(const SVStageSettingsValues &settingsValues)
        : SVAuthoringTextLayerRenderer(settingsValues)
    {
    }

    // The tip in the frame's units: the text's own at its largest zoom, as its bitmap is drawn.
    void customizeSelectionUniforms(SVMetalUniformsSelection &uniforms) const override;
};
