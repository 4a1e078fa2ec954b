#include "SVMacStageGesture.h"

namespace SVMacStageLayerGestures {

std::vector<SVMacGesture> backgroundGestures(const std::shared_ptr<SVMacAuthoringStageViewController> &,
                                             const std::shared_ptr<SVLayerRendererProtocol> &, bool)
{
    return {};
}

} // namespace SVMacStageLayerGestures
