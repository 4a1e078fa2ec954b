#pragma once

#include "editingrenderers/SVAuthoringStageRenderer.h"

// The stage renderer of the editing stages: the area around the stage matches the window's light or dark
// appearance, and the transition textures follow the view's size.
class SVMacAuthoringStageRenderer : public SVAuthoringStageRenderer {
public:
    explicit SVMacAuthoringStageRenderer(const SVStageSettingsValues &settingsValues);

    // Dark: grey 0.05 at 75 %; light: grey 0.2 at 50 %. The vertex buffers are built again so that the
    // mask takes the colour at the next frame.
    virtual void updateMaskColor(bool darkAppearance);
    static SVColor::Values maskColor(bool darkAppearance);

    // The stage textures cover the whole view, as the slide renderer's quad does; after load(), which
    // sizes them for the stage alone, resize() puts them back to the view's size.
    void resize(const QSizeF &size) override;
};
