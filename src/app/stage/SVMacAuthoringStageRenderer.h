#pragma once

#include "renderers/SVAuthoringStageRenderer.h"

// The stage renderer of the editing stages: the area around the stage matches the window's light or dark
// appearance, and the transition textures follow the view's size.
class SVMacAuthoringStageRenderer : public SVAuthoringStageRenderer {
public:
    explicit SVMacAuthoringStageRenderer(const SVSettings::Values &settingsValues);

    // Dark: grey 0.05 at 75 %; light: grey 0.2 at 50 %. The vertex buffers are built again so that the
    // mask takes the colour at the next frame.
    virtual void updateMaskColor(bool darkAppearance);
    static SVColor::Values maskColor(bool darkAppearance);

    void resize(const QSizeF &size) override;
};
