#pragma once

// The engine fixtures with the stage's own renderers behind them.

#include "core/engine/EngineFixtures.h"
#include "core/engine/EngineObjectFixtures.h"

#include "renderers/SVMetalLayerRenderer.h"
#include "renderers/SVMetalRouteHeadLayerRenderer.h"
#include "renderers/SVMetalRouteLayerRenderer.h"
#include "renderers/SVMetalVideoLayerRenderer.h"

#include <memory>

namespace engineobjectfixtures {

// The stage's own renderers behind what the engine objects hold, to see what they were given.
inline std::shared_ptr<SVMetalLayerRenderer> stageLayer(const std::shared_ptr<SVLayerRendererProtocol> &layer)
{
    return std::dynamic_pointer_cast<SVMetalLayerRenderer>(layer);
}
inline std::shared_ptr<SVMetalVideoLayerRenderer> stageVideo(const std::shared_ptr<SVVideoLayerRendererProtocol> &video)
{
    return std::dynamic_pointer_cast<SVMetalVideoLayerRenderer>(video);
}
inline std::shared_ptr<SVMetalRouteLayerRenderer> stageRoute(const std::shared_ptr<SVLayerRendererProtocol> &route)
{
    return std::dynamic_pointer_cast<SVMetalRouteLayerRenderer>(route);
}
inline std::shared_ptr<SVMetalRouteHeadLayerRenderer> stageHead(const std::shared_ptr<SVLayerRendererProtocol> &head)
{
    return std::dynamic_pointer_cast<SVMetalRouteHeadLayerRenderer>(head);
}

} // namespace engineobjectfixtures
