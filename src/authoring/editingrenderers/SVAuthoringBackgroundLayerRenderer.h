#pragma once

#include "SVAuthoringSettingsLayerRenderer.h"

#include "renderers/SVMetalBackgroundLayerRenderer.h"

// The slideshow background on the editing stage, described by the settings alone: their background file, transform,
// opacity and lock and hidden flags. The stage makes a new one whenever the background file changes.
class SVAuthoringBackgroundLayerRenderer : public SVAuthoringSettingsLayerRenderer<SVMetalBackgroundLayerRenderer> {
public:
    explicit SVAuthoringBackgroundLayerRenderer(const SVStageSettingsValues &settingsValues)
        : SVAuthoringSettingsLayerRenderer(settingsValues, Part::background)
    {
    }
};
