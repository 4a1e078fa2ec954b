#include "SVMacStageGesture.h"

namespace SVMacStageLayerGestures {

std::optional<SVMacGesture> moveBubbleTailMouseGesture(const std::shared_ptr<SVMacAuthoringStageViewController> &,
                                                       const std::shared_ptr<SVLayerRendererProtocol> &,
                                                       const std::shared_ptr<SVTextObject> &,
                                                       const std::shared_ptr<SVTransform> &)
{
    return std::nullopt;
}

} // namespace SVMacStageLayerGestures
