#include "SVMacStageGesture.h"

namespace SVMacStageLayerGestures {

std::optional<SVMacGesture> doubleClickGesture(const std::shared_ptr<SVMacAuthoringStageViewController> &,
                                               const std::shared_ptr<SVLayerRendererProtocol> &,
                                               const std::shared_ptr<SVVisualObject> &)
{
    return std::nullopt;
}

} // namespace SVMacStageLayerGestures
