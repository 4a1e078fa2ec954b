/*
 * Builds the press-drag-release gestures that move, zoom or rotate a layer, or a picture that has
 * no layer object, and holds the coordinate helpers they share. `layerGesture` makes all three:
 * `recognize` judges the press, `onBegan` records the starting point and transform, `onChanged`
 * edits from that record and `onEnded` hands the undo name to the stage's cleanup. The record
 * lives in one shared `DragState`, so `onBegan` has to run before the other two handlers. Mouse
 * positions reach the arithmetic through `stagePoint`, which may have no answer, and a change
 * without one is dropped.
 */
#include "SVMacStageGesture.h"

#include "SVMacAuthoringStageContainerViewController.h"
#include "SVMacAuthoringStageView.h"
#include "SVMacAuthoringStageViewController.h"

#include "SVTransformEdits.h"

#include "editingrenderers/SVAuthoringLayerRendererMixin.h"
#include "effects/SVMaskEffectObject.h"
#include "engine/SVLayerRendererProtocol.h"
#include "gpustage/SVCoordinateSpace.h"
#include "layers/SVVisualObject.h"
#include "model/SVTransform.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"

#include <QWidget>
#include <QWindow>
#include <cmath>
#include <numbers>

// Goes through global coordinates, so the answer is right even when the event was delivered to
// another widget. A null view fails both casts and ends at the scene position.
QPointF SVMacMouseGesture::localMouseLocation(const QSinglePointEvent &event, QObject *view)
{
    if (const auto *widget = dynamic_cast<QWidget *>(view))
        return widget->mapFromGlobal(event.globalPosition());
    if (const auto *window = dynamic_cast<QWindow *>(view))
        return window->mapFromGlobal(event.globalPosition());
    return event.scenePosition();
}

// `owningView` is a QPointer, so a view already destroyed reads as null and the cast answers null
// as well.
SVMacAuthoringStageView *SVMacStageGesture::stageView() const
{
    return dynamic_cast<SVMacAuthoringStageView *>(owningView.data());
}

namespace SVMacStageLayerGestures {

const QString didMoveLayerNotification = QStringLiteral("SVMacAuthoringStageViewController.didMoveLayer");

namespace {

enum class Kind { move, zoom, rotate };

// What the closures of one gesture share from the press to the release.
struct DragState {
    // The press in stage units; distances and angles of the drag are measured from here, not from
    // the previous event.
    QPointF start;
    // The transform as it was at the press. Edits start from these values, so rounding does not
    // build up over a long drag and a repeated event gives the same result.
    SVTransform::Values startValues{0, 0, 1.0, 0};
    // Stays "Selection" until an edit succeeds, so a mere click ends under that name.
    QString actionName;
    // Filled in for a move of a layer that has a mask; while null, the Shift branch of the move is
    // skipped.
    std::shared_ptr<SVTransform> mask;
    SVTransform::Values maskStartValues{0, 0, 1.0, 0};
};

SVMacGesture layerGesture(Kind kind, const QString &name,
                          const std::shared_ptr<SVMacAuthoringStageViewController> &stage,
                          const std::shared_ptr<SVLayerRendererProtocol> &renderer,
                          const std::shared_ptr<SVVisualObject> &layer, const std::shared_ptr<SVTransform> &transform,
                          const std::optional<QSizeF> &logicalSize)
{
    // The closures are kept by whatever offers the gesture, such as the renderer itself, so a
    // strong pointer to it would form a cycle. Each closure that needs the stage or renderer
    // declares a local of the same name from the weak pointer; using the outer parameter instead
    // would make `[=]` capture it strongly. `layer` and `transform` are captured strongly.
    const std::weak_ptr<SVMacAuthoringStageViewController> weakStage = stage;
    const std::weak_ptr<SVLayerRendererProtocol> weakRenderer = renderer;
    // Copying a gesture copies this pointer, not the state, so copies of one gesture see the same
    // drag.
    const auto state = std::make_shared<DragState>();
    SVMacGesture gesture;
    gesture.name = name;
    gesture.recognize = [=](const QSinglePointEvent &event) {
        const auto stage = weakStage.lock();
        // A pinch or rotation with a modifier held is not a drag.
        if (!stage || !weakRenderer.lock() || event.type() != QEvent::MouseButtonPress)
            return false;
        const Qt::KeyboardModifiers modifiers = event.modifiers();
        // Zoom and rotate require their key but do not exclude others, and move has no modifier
        // test here. Where a press suits several gestures, the order in the list decides, since
        // the first to recognize it takes it.
        if (kind == Kind::zoom && !(modifiers & Qt::AltModifier))
            return false;
        if (kind == Kind::rotate && !(modifiers & Qt::ControlModifier))
            return false;
        if (layer && layer->locked())
            return false;
        if (kind == Kind::move && !stage->isMouseDownInLocalStageView(event))
            return false;
        if (layer)
            return stage->isMouseInsideBounds(event.position(), weakRenderer.lock(), layer, transform);
        // The background and foreground pictures: their rectangle at the picture's size.
        const auto point = stagePoint(event, *stage);
        // Without a `logicalSize` there is no rectangle to hit, so the press is refused.
        return point && logicalSize &&
               SVAuthoringLayerRendererMixin::hitTestRect(*point, *logicalSize, transform->values(), QPointF());
    };
    gesture.onBegan = [=](const QSinglePointEvent &event) {
        const auto stage = weakStage.lock();
        const auto renderer = weakRenderer.lock();
        if (!stage || !renderer)
            return;
        // A press with no stage point counts as made at (0, 0).
        state->start = stagePoint(event, *stage).value_or(QPointF());
        state->startValues = transform->values();
        // Until the layer really changes the drag is a selection, which never makes the document edited.
        if (auto *undo = stage->undoManager())
            undo->setActionIsDiscardable(true);
        stage->makeTargetIfNeeded(layer, renderer);
        state->actionName = localized(QStringLiteral("Selection"));
        // Not every renderer carries the mixin; one without it, gets no dragging flag. The flag is
        // lowered again in `onEnded`.
        if (auto *mixin = dynamic_cast<SVAuthoringLayerRendererMixin *>(renderer.get()))
            mixin->setDragging(true);
        stage->guides().clearFixedEdgesForSnappingGuides();
        const auto container = stage->containerViewController();
        // Recorded whether or not Shift is down, because Shift is read anew at each change and may
        // be pressed halfway through the drag.
        if (kind == Kind::move && layer && container && layer->effectMask()) {
            state->mask = layer->effectMask()->objectInTransformsAtIndex(container->targetKeyframeIndex());
            if (state->mask)
                state->maskStartValues = state->mask->values();
        }
    };
    gesture.onChanged = [=](const QSinglePointEvent &event) {
        const auto stage = weakStage.lock();
        // Checked at each change, since the layer can become locked or the stage go away during
        // the drag. Returning here leaves the last applied edit in place.
        if (!stage || !weakRenderer.lock() || (layer && layer->locked()) || !stage->allowModifying(layer))
            return;
        const SVTransform::Values &start = state->startValues;
        const QPointF centre(start.x, start.y);
        switch (kind) {
        case Kind::move: {
            const auto delta = positionDelta(event, *stage, state->start);
            // Small jitter in a click must not become an edit. A travel of (0.6, 0.9) is ignored,
            // while (1.0, 0) passes because one axis is enough.
            if (!delta || (std::abs(delta->x()) < 1.0 && std::abs(delta->y()) < 1.0))
                return;
            // A refused edit returns before the action name and the undo flag are touched, so a
            // drag with no accepted edit remains a selection.
            if (!SVTransformEdits::move(*transform, start, *delta))
                return;
            // The mask takes the whole travel since the press, not the part made with Shift down.
            // If Shift is first pressed at a travel of 30, the mask goes 30 at once; when Shift is
            // released it stays where it was last put.
            if (state->mask && (event.modifiers() & Qt::ShiftModifier))
                SVTransformEdits::move(*state->mask, state->maskStartValues, *delta);
            state->actionName = localized(QStringLiteral("Position"));
            break;
        }
        case Kind::zoom: {
            const auto factor = zoomScaleFactor(event, *stage, state->start, centre);
            // The mouse on the centre itself would zoom the layer to nothing: the edit stops at the limit.
            if (!factor || !SVTransformEdits::zoom(*transform, start, *factor))
                return;
            state->actionName = localized(QStringLiteral("Zoom"));
            break;
        }
        case Kind::rotate: {
            const auto delta = rotationDelta(event, *stage, state->start, centre);
            if (!delta || !SVTransformEdits::rotate(*transform, start, *delta))
                return;
            state->actionName = localized(QStringLiteral("Rotation"));
            break;
        }
        }
        // Reached only after an accepted edit, as the refusals above return. Snapping follows, so
        // that it finds the new transform in place.
        if (auto *undo = stage->undoManager())
            undo->setActionIsDiscardable(false);
        stage->snapToGuides(kind == Kind::move, kind == Kind::rotate, kind == Kind::zoom);
    };
    gesture.onEnded = [=](const QSinglePointEvent &) {
        const auto stage = weakStage.lock();
        if (!stage)
            return;
        // A renderer that is gone gives a null pointer, which the cast passes on, so the step is
        // skipped.
        if (auto *mixin = dynamic_cast<SVAuthoringLayerRendererMixin *>(weakRenderer.lock().get()))
            mixin->setDragging(false);
        stage->performGestureCleanup(layer, state->actionName);
        // Posted for a move gesture even if the mouse never travelled, so receiving it does not
        // prove that the layer changed.
        if (kind == Kind::move)
            platform::NotificationCenter::defaultCenter().post(didMoveLayerNotification);
    };
    return gesture;
}

} // namespace

QString localized(const QString &key)
{
    return platform::Localization::shared().localized(key, QStringLiteral("SVMacAuthoringStageViewController"),
                                                      QStringLiteral("-custom"));
}

// Both overloads forward to `SVTransformEdits`, so gestures that write a transform directly keep
// the same limits as its own edits.
bool isSane(double value)
{
    return SVTransformEdits::isSane(value);
}

bool isSane(const QPointF &point)
{
    return SVTransformEdits::isSane(point);
}

// Converts from stage to layer to unit coordinates. The negated comparisons refuse a NaN size
// along with zero and negative ones, before it is used as a divisor. The result is not clamped to
// the rectangle; a value beyond the sane range gives none.
std::optional<QPointF> unitPoint(const QSinglePointEvent &event, const SVMacAuthoringStageViewController &stage,
                                 const SVTransform &transform, const QSizeF &logicalSize)
{
    const auto point = stagePoint(event, stage);
    if (!point || !(logicalSize.width() > 0) || !(logicalSize.height() > 0))
        return std::nullopt;
    const QPointF unit =
        SVCoordinateSpace::unitPoint(SVCoordinateSpace::layerPoint(*point, transform.values()), logicalSize);
    return isSane(unit) ? std::optional<QPointF>(unit) : std::nullopt;
}

// Takes the steps of `unitPoint` in reverse, but without its checks on size and result.
QPointF stagePointForUnitPoint(const QPointF &unitPoint, const SVTransform::Values &transform,
                               const QSizeF &logicalSize)
{
    return SVCoordinateSpace::stagePoint(SVCoordinateSpace::layerPointForUnitPoint(unitPoint, logicalSize), transform);
}

// A null renderer, or one without the mixin, counts as unlocked.
bool isRendererLocked(const std::shared_ptr<SVLayerRendererProtocol> &renderer)
{
    const auto *mixin = dynamic_cast<const SVAuthoringLayerRendererMixin *>(renderer.get());
    return mixin && mixin->isLocked();
}

// With neither a given size nor a layer the result is empty. The floor of 0.01 prevents division
// by zero: 400 x 200 at scale 2 gives 200 x 100, and at scale 0 it gives 40000 x 20000. A null
// renderer counts as scale 1.
QSizeF gestureSize(const std::shared_ptr<SVLayerRendererProtocol> &renderer,
                   const std::shared_ptr<SVVisualObject> &layer, const std::optional<QSizeF> &logicalSize)
{
    const QSizeF size = logicalSize ? *logicalSize : layer ? layer->logicalSize() : QSizeF(0, 0);
    const double scale = std::max(renderer ? renderer->mediaContentScale() : 1.0, 0.01);
    return size / scale;
}

// `position()` is relative to the receiver of the event, so the event must be one delivered in the
// coordinates the stage controller expects.
std::optional<QPointF> stagePoint(const QSinglePointEvent &event, const SVMacAuthoringStageViewController &stage)
{
    return stage.stagePoint(event.position());
}

std::optional<QPointF> positionDelta(const QSinglePointEvent &event, const SVMacAuthoringStageViewController &stage,
                                     const QPointF &start)
{
    const auto point = stagePoint(event, stage);
    return point ? std::optional<QPointF>(*point - start) : std::nullopt;
}

// With the centre at (0, 0), a press at (3, 4) and the mouse now at (6, 8), the distances are 5
// and 10 and the factor is 2.
std::optional<double> zoomScaleFactor(const QSinglePointEvent &event, const SVMacAuthoringStageViewController &stage,
                                      const QPointF &start, const QPointF &centre)
{
    const auto point = stagePoint(event, stage);
    if (!point)
        return std::nullopt;
    const double from = std::hypot(start.x() - centre.x(), start.y() - centre.y());
    // A press on the centre has no distance to divide by. Answering 1 keeps the starting zoom for
    // the whole drag.
    if (!(from > 0))
        return 1.0;
    return std::hypot(point->x() - centre.x(), point->y() - centre.y()) / from;
}

std::optional<double> rotationDelta(const QSinglePointEvent &event, const SVMacAuthoringStageViewController &stage,
                                    const QPointF &start, const QPointF &centre)
{
    const auto point = stagePoint(event, stage);
    if (!point)
        return std::nullopt;
    // Each `atan2` lies between -180 and 180, and the difference is not folded back, so the result
    // can range from -360 to 360. A press to the right of the centre at (5, 0) and a mouse at (0,
    // 5) give 90.
    const double degrees = 180.0 / std::numbers::pi;
    return std::atan2(point->y() - centre.y(), point->x() - centre.x()) * degrees -
           std::atan2(start.y() - centre.y(), start.x() - centre.x()) * degrees;
}

// This maker and the two below return a gesture even for a null stage or renderer; it then
// recognizes nothing. `transform` must not be null, as the closures read it untested.
SVMacGesture moveLayerMouseGesture(const std::shared_ptr<SVMacAuthoringStageViewController> &stage,
                                   const std::shared_ptr<SVLayerRendererProtocol> &renderer,
                                   const std::shared_ptr<SVVisualObject> &layer,
                                   const std::shared_ptr<SVTransform> &transform,
                                   const std::optional<QSizeF> &logicalSize)
{
    return layerGesture(Kind::move, QStringLiteral("moveLayerMouseGesture(for:visualObject:transform:logicalSize:)"),
                        stage, renderer, layer, transform, logicalSize);
}

SVMacGesture zoomLayerMouseGesture(const std::shared_ptr<SVMacAuthoringStageViewController> &stage,
                                   const std::shared_ptr<SVLayerRendererProtocol> &renderer,
                                   const std::shared_ptr<SVVisualObject> &layer,
                                   const std::shared_ptr<SVTransform> &transform,
                                   const std::optional<QSizeF> &logicalSize)
{
    return layerGesture(Kind::zoom, QStringLiteral("zoomLayerMouseGesture(for:visualObject:transform:logicalSize:)"),
                        stage, renderer, layer, transform, logicalSize);
}

SVMacGesture rotateLayerMouseGesture(const std::shared_ptr<SVMacAuthoringStageViewController> &stage,
                                     const std::shared_ptr<SVLayerRendererProtocol> &renderer,
                                     const std::shared_ptr<SVVisualObject> &layer,
                                     const std::shared_ptr<SVTransform> &transform,
                                     const std::optional<QSizeF> &logicalSize)
{
    return layerGesture(Kind::rotate,
                        QStringLiteral("rotateLayerMouseGesture(for:visualObject:transform:logicalSize:)"), stage,
                        renderer, layer, transform, logicalSize);
}

} // namespace SVMacStageLayerGestures
