#include "SVMacStageGesture.h"

#include "SVMacAuthoringStageContainerViewController.h"
#include "SVMacAuthoringStageViewController.h"

#include "editingrenderers/SVAuthoringLayerRendererMixin.h"
#include "effects/SVMaskEffectObject.h"
#include "engine/SVLayerRendererProtocol.h"
#include "layers/SVTextObject.h"
#include "layers/SVVisualObject.h"
#include "model/SVTransform.h"
#include "platform/foundation/UndoManager.h"

namespace SVMacStageLayerGestures {

namespace {

// A text layer is edited in place, another layer with its mask on switches mask editing; either way the
// options of the layer are shown.
void doubleClickAction(SVMacAuthoringStageViewController &stage,
                       const std::shared_ptr<SVLayerRendererProtocol> &renderer,
                       const std::shared_ptr<SVVisualObject> &layer)
{
    if (layer->locked())
        return;
    if (const auto text = std::dynamic_pointer_cast<SVTextObject>(layer)) {
        stage.beginEditing(text, renderer);
    } else if (const auto mask = layer->effectMask(); mask && mask->enabled()) {
        if (const auto container = stage.containerViewController())
            container->setIsEditingMask(!container->isEditingMask());
    } else {
        return;
    }
    if (const auto show = stage.windowActions().showOptionsSidebar)
        show();
}

} // namespace

std::optional<SVMacGesture> doubleClickGesture(const std::shared_ptr<SVMacAuthoringStageViewController> &stage,
                                               const std::shared_ptr<SVLayerRendererProtocol> &renderer,
                                               const std::shared_ptr<SVVisualObject> &layer)
{
    if (!stage || !layer)
        return std::nullopt;
    const std::weak_ptr<SVMacAuthoringStageViewController> weakStage = stage;
    const std::weak_ptr<SVLayerRendererProtocol> weakRenderer = renderer;
    const auto transform = layer->objectInTransformsAtIndex(stage->keyframeIndex());
    SVMacGesture gesture;
    gesture.name = QStringLiteral("doubleClickGesture(for:visualObject:action:)");
    gesture.recognize = [weakStage, weakRenderer, layer, transform](const QSinglePointEvent &event) {
        const auto stage = weakStage.lock();
        if (!stage || !weakRenderer.lock() || !transform || layer->locked() || !stage->stageView())
            return false;
        // The second press of a double click arrives as a double-click event of its own.
        if (event.type() != QEvent::MouseButtonDblClick || event.button() != Qt::LeftButton)
            return false;
        const auto point = stagePoint(event, *stage);
        // The mask does not count: a double click on the layer outside its mask still switches mask editing.
        return point &&
               SVAuthoringLayerRendererMixin::hitTestRect(*point, layer->logicalSize(), transform->values(), QPointF());
    };
    gesture.onEnded = [weakStage, weakRenderer, layer](const QSinglePointEvent &) {
        const auto stage = weakStage.lock();
        const auto renderer = weakRenderer.lock();
        platform::UndoManager *undo = stage ? stage->undoManager() : nullptr;
        if (!stage || !renderer || !undo)
            return;
        // Targeting and opening an editor are no edits of the slideshow, and a double click has no undo
        // step of its own: nothing is registered.
        undo->makeChangesWithoutUndoRegistration([&] {
            stage->makeTargetIfNeeded(layer, renderer);
            doubleClickAction(*stage, renderer, layer);
        });
    };
    return gesture;
}

} // namespace SVMacStageLayerGestures
