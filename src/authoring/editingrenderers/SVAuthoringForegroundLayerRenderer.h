#pragma once

#include "SVAuthoringSettingsLayerRenderer.h"

#include "renderers/SVMetalForegroundLayerRenderer.h"

// The slideshow foreground on the editing stage, described by the settings alone: their foreground file, transform,
// opacity and lock and hidden flags. The stage makes a new one whenever the foreground file changes.
class SVAuthoringForegroundLayerRenderer : public SVAuthoringSettingsLayerRenderer<SVMetalForegroundLayerRenderer> {
public:
    explicit SVAuthoringForegroundLayerRenderer(const SVStageSettingsValues &settingsValues)
        : SVAuthoringSettingsLayerRenderer(settingsValues, Part::foreground)
    {
    }
};
