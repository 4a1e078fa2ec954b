/*
 * Turns native trackpad events into zoom or rotation of the selected layer. Both public functions
 * use one builder and differ only in the kind of event, the gesture's name and the key of the undo
 * title. The start copies the transform's values into a shared State, each change updates that
 * State and then the transform before snapping, and the end hands the layer to the stage for
 * cleanup. Stage and renderer are held weakly, the layer and the transform strongly.
 */
#include "SVMacStageGesture.h"

#include "SVMacAuthoringStageContainerViewController.h"
#include "SVMacAuthoringStageViewController.h"

#include "editingrenderers/SVAuthoringLayerRendererMixin.h"
#include "engine/SVLayerRendererProtocol.h"
#include "layers/SVVisualObject.h"
#include "model/SVTransform.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/UndoManager.h"
#include "renderers/SVMetalLayerRenderer.h"

#include <QNativeGestureEvent>

namespace SVMacStageLayerGestures {

namespace {

enum class Pad { zoom, rotate };

// The type is tested before the cast, as other events are not QNativeGestureEvent objects. The
// result points at the passed event itself, so it must not be kept beyond the handler.
const QNativeGestureEvent *nativeGesture(const QSinglePointEvent &event, Pad kind)
{
    if (event.type() != QEvent::NativeGesture)
        return nullptr;
    const auto &native = static_cast<const QNativeGestureEvent &>(event);
    const Qt::NativeGestureType wanted = kind == Pad::zoom ? Qt::ZoomNativeGesture : Qt::RotateNativeGesture;
    return native.gestureType() == wanted ? &native : nullptr;
}

// Only a missing transform prevents the gesture. A null stage or renderer gives a weak pointer
// that never locks, so recognize refuses each event.
std::optional<SVMacGesture> trackpadGesture(Pad kind, const QString &name, const QString &actionKey,
                                            const std::shared_ptr<SVMacAuthoringStageViewController> &stage,
                                            const std::shared_ptr<SVLayerRendererProtocol> &renderer,
                                            const std::shared_ptr<SVTransform> &transform)
{
    if (!transform)
        return std::nullopt;
    const auto *mixin = dynamic_cast<SVAuthoringLayerRendererMixin *>(renderer.get());
    struct State {
        std::shared_ptr<SVVisualObject> layer;
        double zoom = 1.0;
        double rotation = 0.0;
        QString actionName;
        bool running = false;
    };
    const auto state = std::make_shared<State>();
    // A null renderer, or one without the mixin, leaves the layer null. Recognize repeats the cast
    // and refuses in that case.
    state->layer = mixin ? mixin->visualObject() : nullptr;
    const std::weak_ptr<SVMacAuthoringStageViewController> weakStage = stage;
    const std::weak_ptr<SVLayerRendererProtocol> weakRenderer = renderer;
    SVMacGesture gesture;
    gesture.name = name;
    gesture.recognize = [=](const QSinglePointEvent &event) {
        const auto stage = weakStage.lock();
        const auto renderer = weakRenderer.lock();
        if (!stage || !renderer || isRendererLocked(renderer) || !nativeGesture(event, kind))
            return false;
        // No hit test: a pinch acts on the selected layer, on the stage that shows the target keyframe.
        const auto *mixin = dynamic_cast<const SVAuthoringLayerRendererMixin *>(renderer.get());
        const auto container = stage->containerViewController();
        return mixin && mixin->layerRenderer().isSelected() && container &&
               stage->keyframeIndex() == container->targetKeyframeIndex();
    };
    gesture.onBegan = [=](const QSinglePointEvent &) {
        const auto stage = weakStage.lock();
        if (!stage)
            return;
        // The target is frozen from the next turn on, so that the pinch keeps its layer; a pinch that ended
        // before that turn leaves it free.
        state->running = true;
        platform::DispatchQueue::main().async([weakStage, state] {
            const auto stage = weakStage.lock();
            if (const auto container = stage && state->running ? stage->containerViewController() : nullptr)
                container->setIsTargetLocked(true);
        });
        // The transform is read only here; the later steps go on from the copies in the State.
        state->zoom = transform->zoom();
        state->rotation = transform->rotation();
        stage->guides().clearFixedEdgesForSnappingGuides();
        state->actionName = localized(actionKey);
        if (auto *undo = stage->undoManager())
            undo->setActionName(state->actionName);
    };
    gesture.onChanged = [=](const QSinglePointEvent &event) {
        const auto stage = weakStage.lock();
        const auto renderer = weakRenderer.lock();
        const QNativeGestureEvent *native = nativeGesture(event, kind);
        // The event is checked again because the gesture was recognized on an earlier one; an
        // event of the other kind is ignored here.
        if (!stage || !renderer || !native || isRendererLocked(renderer) || !stage->allowModifying(state->layer))
            return;
        // Each step builds on the accumulated value, not on a value snapping corrected.
        if (kind == Pad::zoom) {
            // The event carries a relative change, so steps multiply: from 2.0, two events of 0.1
            // give 2.2 and then 2.42. A value of -1 or less would give zero or a negative zoom; it
            // is dropped and the accumulated zoom stays.
            const double zoom = (native->value() + 1.0) * state->zoom;
            if (!isSane(zoom) || !(zoom > 0))
                return;
            state->zoom = zoom;
            transform->setZoom(zoom);
            stage->snapToGuides(true, false, false);
        } else {
            // Rotation steps add up. If the sum is 44 and snapping turns the layer to 45, a step
            // of 2 gives 46 and not 47, so small steps are not lost to the guide and a slow turn
            // can leave it.
            const double rotation = state->rotation + native->value();
            if (!isSane(rotation))
                return;
            state->rotation = rotation;
            transform->setRotation(rotation);
            stage->snapToGuides(false, true, false);
        }
    };
    gesture.onEnded = [=](const QSinglePointEvent &) {
        // Cleared before the stage is looked up, because the lock queued at the start reads this
        // flag when its turn comes.
        state->running = false;
        if (const auto stage = weakStage.lock())
            stage->performGestureCleanup(state->layer, state->actionName);
    };
    return gesture;
}

} // namespace

std::optional<SVMacGesture> zoomLayerTrackpadGesture(const std::shared_ptr<SVMacAuthoringStageViewController> &stage,
                                                     const std::shared_ptr<SVLayerRendererProtocol> &renderer,
                                                     const std::shared_ptr<SVTransform> &transform)
{
    return trackpadGesture(Pad::zoom, QStringLiteral("zoomLayerTrackpadGesture(for:transform:)"),
                           QStringLiteral("Zoom"), stage, renderer, transform);
}

std::optional<SVMacGesture> rotateLayerTrackpadGesture(const std::shared_ptr<SVMacAuthoringStageViewController> &stage,
                                                       const std::shared_ptr<SVLayerRendererProtocol> &renderer,
                                                       const std::shared_ptr<SVTransform> &transform)
{
    return trackpadGesture(Pad::rotate, QStringLiteral("rotateLayerTrackpadGesture(for:transform:)"),
                           QStringLiteral("Rotation"), stage, renderer, transform);
}

} // namespace SVMacStageLayerGestures
