#pragma once

#include "engine/SVRendererFactory.h"

// Makes the stage's own renderers for the engines.
class SVMetalRendererFactory : public SVRendererFactory {
public:
    std::shared_ptr<SVStageRendererProtocol> makeStageRenderer(const SVStageSettingsValues &settings) override;
    std::shared_ptr<SVTransitionRendererProtocol>
    makeTransitionRenderer(const SVStageTransitionValues &transition, const SVStageSettingsValues &settings) override;
    std::shared_ptr<SVLayerRendererProtocol> makeLayerRenderer(LayerKind kind,
                                                               const SVStageSettingsValues &settings) override;

    // Installs a factory of this kind for the engines made from now on.
    static void install();
};
