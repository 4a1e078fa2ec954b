#pragma once

#include "editingrenderers/SVAuthoringSlideRenderer.h"

// The slide renderer of the editing stages: its quad covers the view, so it is made again at each resize.
class SVMacAuthoringSlideRenderer : public SVAuthoringSlideRenderer {
public:
    SVMacAuthoringSlideRenderer(const SVStageTransitionValues &transitionValues,
                                const SVStageSettingsValues &settingsValues);
    explicit SVMacAuthoringSlideRenderer(const SVStageSettingsValues &settingsValues);

    void resize(const QSizeF &size) override;
};
