#pragma once

#include "SVAuthoringLayerRenderer.h"

#include "renderers/SVMetalRouteLayerRenderer.h"

class SVMapObject;

// The animated route of a map layer on the editing stage. It watches every route property of the map and
// the slide's animation flag and decides per change whether the route must be rebuilt (debounced, 0.05 s)
// or the stage only redrawn.
class SVAuthoringRouteLayerRenderer : public SVAuthoringLayerRenderer<SVMetalRouteLayerRenderer> {
public:
    static constexpr double rebuildDebounceInterval = 0.05;

    explicit SVAuthoringRouteLayerRenderer(const SVStageSettingsValues &settingsValues);

    std::shared_ptr<SVMapObject> mapObject() const;

    void updateKVO(const std::shared_ptr<SVVisualObject> &object) override;
    using SVAuthoringLayerRendererMixin::updateKVO;
    // The map's values and route fraction, then a debounced rebuild (with reload) or a redraw. Nothing for a
    // map that is not on a slide or has no working file.
    virtual void updateValues(bool reload);
    using SVAuthoringLayerRendererMixin::updateValues;
    // Routes are rebuilt through updateValues(true).
    void reload() override {}

    // How many rebuilds the debounce let through; for the stage's diagnostics.
    int rebuildCount() const { return m_rebuilds; }

private:
    int m_rebuilds = 0;
    // A pending rebuild finds it gone once the renderer is.
    std::shared_ptr<int> m_rebuildLifetime = std::make_shared<int>(0);
};
