#include "SVMacStageGesture.h"

namespace SVMacStageLayerGestures {

std::optional<SVMacGesture> rotateMaskMouseGesture(const std::shared_ptr<SVMacAuthoringStageViewController> &,
                                                   const std::shared_ptr<SVLayerRendererProtocol> &,
                                                   const std::shared_ptr<SVVisualObject> &,
                                                   const std::shared_ptr<SVTransform> &)
{
    return std::nullopt;
}

std::optional<SVMacGesture> zoomMaskMouseGesture(const std::shared_ptr<SVMacAuthoringStageViewController> &,
                                                 const std::shared_ptr<SVLayerRendererProtocol> &,
                                                 const std::shared_ptr<SVVisualObject> &,
                                                 const std::shared_ptr<SVTransform> &)
{
    return std::nullopt;
}

std::optional<SVMacGesture> moveMaskMouseGesture(const std::shared_ptr<SVMacAuthoringStageViewController> &,
                                                 const std::shared_ptr<SVLayerRendererProtocol> &,
                                                 const std::shared_ptr<SVVisualObject> &,
                                                 const std::shared_ptr<SVTransform> &)
{
    return std::nullopt;
}

} // namespace SVMacStageLayerGestures
