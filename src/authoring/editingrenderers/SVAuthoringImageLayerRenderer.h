#pragma once

#include "SVAuthoringLayerRenderer.h"

#include "renderers/SVMetalImageLayerRenderer.h"

// An image layer on the editing stage: the core image renderer with the authoring behaviour.
class SVAuthoringImageLayerRenderer : public SVAuthoringLayerRenderer<SVMetalImageLayerRenderer> {
public:
    explicit SVAuthoringImageLayerRenderer(const SVStageSettingsValues &settingsValues)
        : SVAuthoringLayerRenderer(settingsValues)
    {
    }

    // The model's values are copied on the main thread before the media is loaded elsewhere.
    void load(platform::DispatchGroup *group = nullptr) override;
};
