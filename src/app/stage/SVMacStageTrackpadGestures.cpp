#include "SVMacStageGesture.h"

namespace SVMacStageLayerGestures {

std::optional<SVMacGesture> zoomLayerTrackpadGesture(const std::shared_ptr<SVMacAuthoringStageViewController> &,
                                                     const std::shared_ptr<SVLayerRendererProtocol> &,
                                                     const std::shared_ptr<SVTransform> &)
{
    return std::nullopt;
}

std::optional<SVMacGesture> rotateLayerTrackpadGesture(const std::shared_ptr<SVMacAuthoringStageViewController> &,
                                                       const std::shared_ptr<SVLayerRendererProtocol> &,
                                                       const std::shared_ptr<SVTransform> &)
{
    return std::nullopt;
}

} // namespace SVMacStageLayerGestures
