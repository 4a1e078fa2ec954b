#pragma once

#include "engine/SVRendererFactory.h"

class SVTextureTileCache;

// The renderers of an export: those of the factory it wraps, with the picture layers' tiles going through
// a cache of the export's own that keeps nothing, and their reduced decodes deflickered as the whole
// picture's levels of that size would be. The process's cache holds a picture for a while after
// its last renderer lets it go, for the stage to show it again; an export never does, and holding several
// slides' pictures would only raise its memory. Pictures loaded ahead are still taken by their load.
// The stage draws a slide whose transition is over straight into the frame, without the stage texture.
class SVExportRendererFactory : public SVRendererFactory {
public:
    explicit SVExportRendererFactory(std::shared_ptr<SVRendererFactory> wrapped);

    std::shared_ptr<SVStageRendererProtocol> makeStageRenderer(const SVStageSettingsValues &settings) override;
    std::shared_ptr<SVTransitionRendererProtocol>
    makeTransitionRenderer(const SVStageTransitionValues &transition, const SVStageSettingsValues &settings) override;
    std::shared_ptr<SVLayerRendererProtocol> makeLayerRenderer(LayerKind kind,
                                                               const SVStageSettingsValues &settings) override;

    const std::shared_ptr<SVTextureTileCache> &tileCache() const { return m_tileCache; }

private:
    std::shared_ptr<SVRendererFactory> m_wrapped;
    std::shared_ptr<SVTextureTileCache> m_tileCache;
};
