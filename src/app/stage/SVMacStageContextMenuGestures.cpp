#include "SVMacStageGesture.h"

namespace SVMacStageLayerGestures {

std::optional<SVMacGesture> layerContextMenuGesture(const std::shared_ptr<SVMacAuthoringStageViewController> &,
                                                    const std::shared_ptr<SVLayerRendererProtocol> &,
                                                    const std::shared_ptr<SVVisualObject> &,
                                                    const std::shared_ptr<SVTransform> &)
{
    return std::nullopt;
}

std::optional<SVMacGesture>
backgroundLayerContextMenuGesture(const std::shared_ptr<SVMacAuthoringStageViewController> &,
                                  const std::shared_ptr<SVLayerRendererProtocol> &,
                                  const std::shared_ptr<SVTransform> &, const QSizeF &, bool)
{
    return std::nullopt;
}

} // namespace SVMacStageLayerGestures
