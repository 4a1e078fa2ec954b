/*
 * Builds the drags that move, zoom or rotate a layer's mask while the container is in mask
 * editing. `maskGesture` makes all three, and the public makers differ in the kind, name and undo
 * key they pass. A press is accepted on the mask's rectangle, `onBegan` records the starting
 * values in a shared state, `onChanged` writes new values computed from that record, and `onEnded`
 * passes the action name to the stage's cleanup. Values are set directly on the mask transform, so
 * each branch does its own range check before writing.
 */
#include "SVMacStageGesture.h"

#include "SVMacAuthoringStageContainerViewController.h"
#include "SVMacAuthoringStageViewController.h"

#include "editingrenderers/SVAuthoringLayerRendererMixin.h"
#include "effects/SVMaskEffectObject.h"
#include "engine/SVLayerRendererProtocol.h"
#include "layers/SVVisualObject.h"
#include "model/SVTransform.h"
#include "platform/foundation/UndoManager.h"

namespace SVMacStageLayerGestures {

namespace {

enum class MaskKind { move, zoom, rotate };

std::optional<SVMacGesture> maskGesture(MaskKind kind, const QString &name, const QString &actionKey,
                                        const std::shared_ptr<SVMacAuthoringStageViewController> &stage,
                                        const std::shared_ptr<SVLayerRendererProtocol> &renderer,
                                        const std::shared_ptr<SVVisualObject> &layer,
                                        const std::shared_ptr<SVTransform> &mask)
{
    const auto container = stage ? stage->containerViewController() : nullptr;
    // Decides once, when the gesture is made, whether there is anything to offer. What can change
    // later, such as the lock, the effect and the editing mode, is tested at each press.
    if (!container || !layer || !mask || !stage->document())
        return std::nullopt;
    struct State {
        // Remains "Selection" until a change is written, so a click without a drag ends under that
        // name.
        QString actionName;
        QPointF start;
        // The mask's values at the press; changes are computed from them rather than added to the
        // previous event's result.
        SVTransform::Values startValues{0, 0, 1.0, 0};
        // A scratch transform until `onBegan` finds the layer's own. The move branch can thus
        // write without a null test, and where the layer has no transform at the keyframe the
        // writes touch nothing but the scratch.
        std::shared_ptr<SVTransform> layerTransform = std::make_shared<SVTransform>();
        SVTransform::Values layerStartValues{0, 0, 1.0, 0};
    };
    const auto state = std::make_shared<State>();
    const std::weak_ptr<SVMacAuthoringStageViewController> weakStage = stage;
    const std::weak_ptr<SVMacAuthoringStageContainerViewController> weakContainer = container;
    // Held weakly because the renderer may itself keep this gesture in its lists, and a strong
    // pointer would then keep it alive for good.
    const std::weak_ptr<SVLayerRendererProtocol> weakRenderer = renderer;
    SVMacGesture gesture;
    gesture.name = name;
    gesture.recognize = [=](const QSinglePointEvent &event) {
        const auto stage = weakStage.lock();
        const auto container = weakContainer.lock();
        // Read afresh at each press, since the layer's mask effect may be removed or replaced
        // after the gesture was made. `mask`, by contrast, is the transform given at creation.
        const auto effect = layer->effectMask();
        if (!stage || !container || layer->locked() || !effect || !effect->enabled() || !container->isEditingMask())
            return false;
        // Ctrl stands for the Command key and Alt for Option, as in the layer drags.
        const Qt::KeyboardModifiers modifiers = event.modifiers();
        // Move has no modifier test here, so it must be tried after rotate and zoom or it could
        // take their presses. With both keys held, rotate and zoom both qualify and the earlier in
        // the list wins.
        if (kind == MaskKind::rotate && !(modifiers & Qt::ControlModifier))
            return false;
        if (kind == MaskKind::zoom && !(modifiers & Qt::AltModifier))
            return false;
        // Applies to all three kinds, whereas the layer drags ask this for a move alone.
        if (!stage->isMouseDownInLocalStageView(event))
            return false;
        const auto point = stagePoint(event, *stage);
        // The rectangle has the effect's size and is placed by the mask's transform, not the
        // layer's.
        return point && SVAuthoringLayerRendererMixin::hitTestRect(*point, effect->size(), mask->values(), QPointF());
    };
    gesture.onBegan = [=](const QSinglePointEvent &event) {
        const auto stage = weakStage.lock();
        const auto renderer = weakRenderer.lock();
        if (!stage || !renderer)
            return;
        stage->makeTargetIfNeeded(layer, renderer);
        // Selecting alone must not count as an edit; `onChanged` withdraws this once it has
        // written a value.
        if (auto *undo = stage->undoManager())
            undo->setActionIsDiscardable(true);
        state->actionName = localized(QStringLiteral("Selection"));
        state->start = stagePoint(event, *stage).value_or(QPointF());
        state->startValues = mask->values();
        if (auto *mixin = dynamic_cast<SVAuthoringLayerRendererMixin *>(renderer.get()))
            mixin->setDragging(true);
        // Mirrors the layer move: there Shift takes the mask along, here it takes the layer along.
        // The values are recorded without looking at Shift, which may be pressed later in the
        // drag.
        if (kind == MaskKind::move) {
            const auto container = stage->containerViewController();
            if (const auto transform =
                    container ? layer->objectInTransformsAtIndex(container->targetKeyframeIndex()) : nullptr) {
                state->layerTransform = transform;
                state->layerStartValues = transform->values();
            }
        }
        stage->guides().clearFixedEdgesForSnappingGuides();
    };
    gesture.onChanged = [=](const QSinglePointEvent &event) {
        const auto stage = weakStage.lock();
        const auto renderer = weakRenderer.lock();
        // The lock is asked of both renderer and layer at each change, as either may be locked
        // during the drag.
        if (!stage || !renderer || isRendererLocked(renderer) || layer->locked() || !stage->allowModifying(layer))
            return;
        const SVTransform::Values &start = state->startValues;
        const QPointF centre(start.x, start.y);
        switch (kind) {
        case MaskKind::rotate: {
            const auto delta = rotationDelta(event, *stage, state->start, centre);
            // The sum is tested, not the turn alone: 30 at the press and a turn of 45 write 75. A
            // sum out of range is dropped and the mask keeps its last rotation.
            if (!delta || !isSane(start.rotation + *delta))
                return;
            mask->setRotation(start.rotation + *delta);
            break;
        }
        case MaskKind::zoom: {
            const auto factor = zoomScaleFactor(event, *stage, state->start, centre);
            if (!factor || !isSane(start.zoom * *factor))
                return;
            // The mouse on the mask's centre would zoom it to nothing, where no drag can reach it again.
            const double smallest = std::min(start.zoom, SVTransform::minimumZoom());
            // The floor is the lower of the minimum and the starting zoom, so a mask already below
            // the minimum does not jump up when the drag begins. Were the minimum 0.1, a start of
            // 1 with factor 0.02 would stop at 0.1, while a start of 0.05 with factor 0.5 would
            // stay at 0.05.
            mask->setZoom(std::max(start.zoom * *factor, smallest));
            break;
        }
        case MaskKind::move: {
            const auto delta = positionDelta(event, *stage, state->start);
            // Both coordinates are tested before either is written, so the mask cannot move along
            // one axis and be refused on the other. Unlike the layer move, there is no minimum
            // travel.
            if (!delta || !isSane(start.x + delta->x()) || !isSane(start.y + delta->y()))
                return;
            mask->setX(start.x + delta->x());
            mask->setY(start.y + delta->y());
            const SVTransform::Values &layerStart = state->layerStartValues;
            // Tested apart from the mask: if the layer would leave the sane range, the mask still
            // moves and the layer stays behind.
            if ((event.modifiers() & Qt::ShiftModifier) && isSane(layerStart.x + delta->x()) &&
                isSane(layerStart.y + delta->y())) {
                state->layerTransform->setX(layerStart.x + delta->x());
                state->layerTransform->setY(layerStart.y + delta->y());
            }
            break;
        }
        }
        // The refusals above return early, so the name and the undo flag change only when a value
        // was written. Snapping comes after, on the new values.
        state->actionName = localized(actionKey);
        if (auto *undo = stage->undoManager())
            undo->setActionIsDiscardable(false);
        stage->snapToGuides(kind == MaskKind::move, kind == MaskKind::rotate, kind == MaskKind::zoom);
    };
    gesture.onEnded = [=](const QSinglePointEvent &) {
        const auto stage = weakStage.lock();
        // Comes before the stage test, so the dragging flag is lowered even when the stage is
        // gone.
        if (auto *mixin = dynamic_cast<SVAuthoringLayerRendererMixin *>(weakRenderer.lock().get()))
            mixin->setDragging(false);
        if (stage)
            stage->performGestureCleanup(layer, state->actionName);
    };
    return gesture;
}

} // namespace

std::optional<SVMacGesture> rotateMaskMouseGesture(const std::shared_ptr<SVMacAuthoringStageViewController> &stage,
                                                   const std::shared_ptr<SVLayerRendererProtocol> &renderer,
                                                   const std::shared_ptr<SVVisualObject> &layer,
                                                   const std::shared_ptr<SVTransform> &mask)
{
    return maskGesture(MaskKind::rotate, QStringLiteral("rotateMaskMouseGesture(for:visualObject:transform:)"),
                       QStringLiteral("Rotation"), stage, renderer, layer, mask);
}

std::optional<SVMacGesture> zoomMaskMouseGesture(const std::shared_ptr<SVMacAuthoringStageViewController> &stage,
                                                 const std::shared_ptr<SVLayerRendererProtocol> &renderer,
                                                 const std::shared_ptr<SVVisualObject> &layer,
                                                 const std::shared_ptr<SVTransform> &mask)
{
    // The zoom is filed under the key "Mask", where the layer's zoom uses "Zoom".
    return maskGesture(MaskKind::zoom, QStringLiteral("zoomMaskMouseGesture(for:visualObject:transform:)"),
                       QStringLiteral("Mask"), stage, renderer, layer, mask);
}

std::optional<SVMacGesture> moveMaskMouseGesture(const std::shared_ptr<SVMacAuthoringStageViewController> &stage,
                                                 const std::shared_ptr<SVLayerRendererProtocol> &renderer,
                                                 const std::shared_ptr<SVVisualObject> &layer,
                                                 const std::shared_ptr<SVTransform> &mask)
{
    return maskGesture(MaskKind::move, QStringLiteral("moveMaskMouseGesture(for:visualObject:transform:)"),
                       QStringLiteral("Position"), stage, renderer, layer, mask);
}

} // namespace SVMacStageLayerGestures
