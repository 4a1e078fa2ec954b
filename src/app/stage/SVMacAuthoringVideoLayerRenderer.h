#pragma once

#include "SVMacStageGesture.h"

#include "editingrenderers/SVAuthoringVideoLayerRenderer.h"

// A video layer on the program's editing stage, with the layer's gestures.
class SVMacAuthoringVideoLayerRenderer : public SVAuthoringVideoLayerRenderer, public SVMacGestureMixin {
public:
    explicit SVMacAuthoringVideoLayerRenderer(const SVStageSettingsValues &settingsValues)
        : SVAuthoringVideoLayerRenderer(settingsValues)
    {
    }
};
