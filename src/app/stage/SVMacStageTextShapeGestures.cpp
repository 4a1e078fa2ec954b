/*
 * Builds the mouse drag that moves the tail of a speech or thought bubble. A press near the tail's
 * tip is accepted, each move sets the arrow vector live with undo registration off, and the end
 * replays the drag as a single change. The handlers share one State through a shared pointer. They
 * hold the stage weakly, so a drag does not keep it alive, but they do keep the text object and
 * the transform.
 */
#include "SVMacStageGesture.h"

#include "SVMacAuthoringStageViewController.h"

#include "document/SVDocument.h"
#include "effects/SVBackgroundEffectObject.h"
#include "gpustage/SVCoordinateSpace.h"
#include "layers/SVTextObject.h"
#include "model/SVPoint.h"
#include "model/SVTransform.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UndoManager.h"
#include "text/SVTextBackgroundShapes.h"

#include <QLineF>
#include <cmath>

namespace SVMacStageLayerGestures {

namespace {

// How far from the tail's tip a press still takes the tail, in view points.
constexpr double tailTipDistance = 4.0;

bool hasDraggableTail(const SVTextObject &text)
{
    const auto background = text.effectBackground();
    if (!background || !background->enabled())
        return false;
    const qint64 shape = background->shape();
    return shape == SVBackgroundShape::speechBubble || shape == SVBackgroundShape::thoughtBubble;
}

// Without a background or an arrow the result is (0, 0), so a drag that starts there later
// restores a zero vector, not a missing one.
QPointF currentArrowVector(const SVTextObject &text)
{
    const auto background = text.effectBackground();
    const auto arrow = background ? background->arrowVector() : nullptr;
    return arrow ? arrow->cgPoint() : QPointF();
}

} // namespace

std::optional<SVMacGesture> moveBubbleTailMouseGesture(const std::shared_ptr<SVMacAuthoringStageViewController> &stage,
                                                       const std::shared_ptr<SVLayerRendererProtocol> &,
                                                       const std::shared_ptr<SVTextObject> &textObject,
                                                       const std::shared_ptr<SVTransform> &transform)
{
    if (!stage || !textObject || !transform)
        return std::nullopt;
    struct State {
        QRectF anchorRect;
        QPointF startVector;
        QPointF lastVector;
        // Registration is off from the press to the end; the end turns it on again on this manager, also
        // when the stage has gone meanwhile.
        std::weak_ptr<SVDocument> document;
        // Set only while a disable still has to be balanced. It is a raw pointer that does not
        // keep the manager alive, so the end uses it only after matching it against the living
        // document's manager.
        platform::UndoManager *registrationOff = nullptr;
        // Between the press and the first ending: a cancelled drag that is released later ends once.
        bool active = false;
    };
    const auto state = std::make_shared<State>();
    const std::weak_ptr<SVMacAuthoringStageViewController> weakStage = stage;
    SVMacGesture gesture;
    gesture.name = QStringLiteral("moveBubbleTailMouseGesture(for:textObject:transform:)");
    gesture.recognize = [weakStage, textObject, transform](const QSinglePointEvent &event) {
        const auto stage = weakStage.lock();
        if (!stage || !stage->containerViewController() || stage->targetVisualObject() != textObject)
            return false;
        if (textObject->locked() || !hasDraggableTail(*textObject))
            return false;
        // The distance is measured after conversion to view points, so the catch area keeps its
        // size on screen at any stage zoom. With the tip at (100, 50), a press at (102, 53) is
        // about 3.6 away and takes the tail; one at (103, 54) is 5 away and does not.
        const QPointF tip = SVCoordinateSpace::stagePoint(textObject->pointerTipLocation(), transform->values());
        const QPointF viewTip = stage->viewPoint(tip);
        const double distance = QLineF(viewTip, event.position()).length();
        return std::isfinite(distance) && distance <= tailTipDistance;
    };
    gesture.onBegan = [weakStage, textObject, state](const QSinglePointEvent &) {
        // Read once at the press, so that all moves of the drag measure their vector from the same
        // rectangle.
        state->anchorRect = textObject->pointerAnchorRect(0.0);
        state->startVector = currentArrowVector(*textObject);
        state->lastVector = state->startVector;
        state->active = true;
        const auto stage = weakStage.lock();
        const auto document = stage ? stage->document() : nullptr;
        // The live changes of the drag are not recorded; the end records the whole drag as one change.
        if (platform::UndoManager *undo = document ? document->undoManager() : nullptr;
            undo && !state->registrationOff) {
            // The end enables registration just once, so a second press before it must not disable
            // again; the pointer check above sees to that.
            undo->disableUndoRegistration();
            state->registrationOff = undo;
            state->document = document;
        }
    };
    gesture.onChanged = [weakStage, textObject, transform, state](const QSinglePointEvent &event) {
        const auto stage = weakStage.lock();
        if (!state->active || !stage || textObject->locked() || !stage->allowModifying(textObject))
            return;
        const auto point = stagePoint(event, *stage);
        if (!point)
            return;
        const QPointF layerPoint = SVCoordinateSpace::layerPoint(*point, transform->values());
        const QPointF vector = SVTextBackgroundShapes::arrowVector(layerPoint, state->anchorRect);
        if (!std::isfinite(vector.x()) || !std::isfinite(vector.y()))
            return;
        // Stored only after the finite check, so the end replays the last usable vector even if
        // later moves were dropped.
        state->lastVector = vector;
        SVMacAuthoringStageViewController::setArrowVector(vector, *textObject);
    };
    // Serves both the release and a cancel, so a cancelled drag keeps its last vector and does not
    // go back to the start.
    const auto end = [weakStage, textObject, state](const QSinglePointEvent &) {
        if (!std::exchange(state->active, false))
            return;
        const auto stage = weakStage.lock();
        platform::UndoManager *undo = std::exchange(state->registrationOff, nullptr);
        const auto document = state->document.lock();
        state->document.reset();
        // The manager belongs to the document: without it there is nothing to turn on again.
        if (!document || document->undoManager() != undo)
            undo = nullptr;
        // The order makes the single undo step. The start vector returns while registration is
        // still off, then registration comes on, then the last vector is set. A drag from (0, 10)
        // through (4, 12) to (9, 15) is thus recorded as (0, 10) to (9, 15).
        if (stage)
            SVMacAuthoringStageViewController::setArrowVector(state->startVector, *textObject);
        if (undo)
            undo->enableUndoRegistration();
        // Without the stage, registration is on again by now, but the text simply keeps the vector
        // of its last live change.
        if (!stage)
            return;
        SVMacAuthoringStageViewController::setArrowVector(state->lastVector, *textObject);
        if (undo)
            undo->setActionName(platform::Localization::shared().localized(
                QStringLiteral("Pointer Direction"), QStringLiteral("SVMacAuthoringStageViewController"),
                QStringLiteral("-custom")));
    };
    gesture.onEnded = end;
    gesture.onCancelled = end;
    return gesture;
}

} // namespace SVMacStageLayerGestures
