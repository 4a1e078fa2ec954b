/*
 * Gives playback engines a stage renderer without an outline, by replacing the stage's own
 * renderer factory and passing other factories through.
 */
#include "SVMacPlaybackStageRenderer.h"

#include <typeinfo>

std::shared_ptr<SVStageRendererProtocol>
SVMacPlaybackRendererFactory::makeStageRenderer(const SVStageSettingsValues &settings)
{
    // Drawn as the stage's own factory draws a playback's frames.
    auto renderer = std::make_shared<SVMacPlaybackStageRenderer>(settings);
    renderer->setDrawsSettledLayersIntoFrame(true);
    renderer->setSkipsHiddenPixels(true);
    return renderer;
}

std::shared_ptr<SVRendererFactory>
SVMacPlaybackRendererFactory::forPlayback(const std::shared_ptr<SVRendererFactory> &factory)
{
    if (!factory)
        return factory;
    const SVRendererFactory &given = *factory;
    // Compares the exact type: a factory of a class derived from SVMetalRendererFactory, this one
    // included, is returned unchanged.
    if (typeid(given) != typeid(SVMetalRendererFactory))
        return factory;
    return std::make_shared<SVMacPlaybackRendererFactory>();
}
