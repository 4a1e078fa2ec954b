#include "SVMacStageGesture.h"

namespace SVMacStageLayerGestures {

std::optional<SVMacGesture> maskControlPointMouseGesture(const std::shared_ptr<SVMacAuthoringStageViewController> &,
                                                         const std::shared_ptr<SVLayerRendererProtocol> &,
                                                         const std::shared_ptr<SVVisualObject> &,
                                                         const std::shared_ptr<SVTransform> &,
                                                         const std::optional<QSizeF> &)
{
    return std::nullopt;
}

std::optional<SVMacGesture> layerControlPointMouseGesture(const std::shared_ptr<SVMacAuthoringStageViewController> &,
                                                          const std::shared_ptr<SVLayerRendererProtocol> &,
                                                          const std::shared_ptr<SVVisualObject> &,
                                                          const std::shared_ptr<SVTransform> &,
                                                          const std::optional<QSizeF> &)
{
    return std::nullopt;
}

} // namespace SVMacStageLayerGestures
