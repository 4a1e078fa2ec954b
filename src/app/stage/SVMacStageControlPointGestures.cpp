/*
 * Turns drags on the handles of a layer or its mask into new zoom, size and position values. In
 * both gestures onBegan stores the start values and the point opposite the held handle in a shared
 * State, onChanged works out each result from those and not from the previous move, and onEnded
 * clears the dragging flag and calls the stage's cleanup, so onBegan has to run first. A layer
 * drag changes the transform's zoom; a mask drag changes the mask's own size and moves its
 * transforms in both keyframes. Results are checked before the first write, so a bad value leaves
 * no half-made change.
 */
#include "SVMacStageGesture.h"

#include "SVMacAuthoringStageContainerViewController.h"
#include "SVMacAuthoringStageViewController.h"

#include "editingrenderers/SVAuthoringLayerRendererMixin.h"
#include "editingrenderers/SVAuthoringLayerRendererUpdateMode.h"
#include "editingrenderers/SVAuthoringStageRenderer.h"
#include "effects/SVMaskEffectObject.h"
#include "engine/SVLayerRendererProtocol.h"
#include "layers/SVVisualObject.h"
#include "model/SVTransform.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UndoManager.h"

#include <cmath>
#include <numbers>

namespace SVMacStageLayerGestures {

namespace {

constexpr double handleRadius = 4.5;
// Beyond this share of the half side, after rotation, a handle lies on that edge.
constexpr double edgeShare = 0.45;

SVAuthoringLayerRendererMixin *mixinOf(const std::shared_ptr<SVLayerRendererProtocol> &renderer)
{
    return dynamic_cast<SVAuthoringLayerRendererMixin *>(renderer.get());
}

// Turns a point about the origin: (1, 0) by 90 degrees gives (0, 1).
QPointF rotated(const QPointF &point, double degrees)
{
    const double angle = degrees * std::numbers::pi / 180.0;
    return QPointF(point.x() * std::cos(angle) - point.y() * std::sin(angle),
                   point.x() * std::sin(angle) + point.y() * std::cos(angle));
}

double dot(const QPointF &a, const QPointF &b)
{
    return a.x() * b.x() + a.y() * b.y();
}

// Halves away from zero, so that 99.5 gives 100.
qint64 roundedLength(double value)
{
    // The sign tells just on which side of the fixed handle the mouse is, so -120.4 gives 120.
    return qint64(std::round(std::abs(value)));
}

} // namespace

// Scales the layer about the handle opposite the held one. The layer may be null, which skips its
// lock and its fixed edges; without a transform there is no gesture.
std::optional<SVMacGesture>
layerControlPointMouseGesture(const std::shared_ptr<SVMacAuthoringStageViewController> &stage,
                              const std::shared_ptr<SVLayerRendererProtocol> &renderer,
                              const std::shared_ptr<SVVisualObject> &layer,
                              const std::shared_ptr<SVTransform> &transform, const std::optional<QSizeF> &logicalSize)
{
    if (!transform)
        return std::nullopt;
    struct State {
        SVTransform::Values startValues{0, 0, 1.0, 0};
        QPointF start, handle, opposite;
        QString actionName;
    };
    // The callbacks are separate closures that capture by value, so what one stores reaches the
    // next through this shared object.
    const auto state = std::make_shared<State>();
    const std::weak_ptr<SVMacAuthoringStageViewController> weakStage = stage;
    const std::weak_ptr<SVLayerRendererProtocol> weakRenderer = renderer;
    const auto size = [weakRenderer, layer, logicalSize] {
        return gestureSize(weakRenderer.lock(), layer, logicalSize);
    };
    SVMacGesture gesture;
    gesture.name = QStringLiteral("layerControlPointMouseGesture(for:visualObject:transform:logicalSize:)");
    gesture.recognize = [=](const QSinglePointEvent &event) {
        const auto stage = weakStage.lock();
        const auto renderer = weakRenderer.lock();
        // Written as !(x > 0) so that a NaN scale is refused along with zero and negative ones.
        if (!stage || !renderer || !(renderer->mediaContentScale() > 0) || (layer && layer->locked()))
            return false;
        return stage->isMouseDownInLocalStageView(event) &&
               stage->isControlPoint(event, transform->values(), size(), handleRadius);
    };
    gesture.onBegan = [=](const QSinglePointEvent &event) {
        const auto stage = weakStage.lock();
        const auto renderer = weakRenderer.lock();
        if (!stage || !renderer || !(renderer->mediaContentScale() > 0))
            return;
        const QSizeF scaled = size();
        state->startValues = transform->values();
        state->start = stagePoint(event, *stage).value_or(QPointF());
        // Unit points have their origin at the centre, so negating a handle gives its opposite:
        // (0.5, 0.5) and (-0.5, -0.5).
        const QPointF grabbed = SVMacAuthoringStageViewController::closestControlPoint(
            unitPoint(event, *stage, *transform, scaled).value_or(QPointF()));
        state->handle = stagePointForUnitPoint(grabbed, state->startValues, scaled);
        state->opposite = stagePointForUnitPoint(-grabbed, state->startValues, scaled);
        stage->makeTargetIfNeeded(layer, renderer);
        // The undo action stays discardable until a move really changes the transform; a press
        // without one ends under the name "Selection".
        if (auto *undo = stage->undoManager())
            undo->setActionIsDiscardable(true);
        state->actionName = localized(QStringLiteral("Selection"));
        if (auto *mixin = mixinOf(renderer))
            mixin->setDragging(true);
        if (layer)
            stage->setFixedEdges(*layer, state->startValues, grabbed, false);
        SVMacAuthoringStageViewController::setSuspendUpdatingPanAndZoomFixPoint(true);
    };
    gesture.onChanged = [=](const QSinglePointEvent &event) {
        const auto stage = weakStage.lock();
        const auto renderer = weakRenderer.lock();
        // Locks are tested again on each move, since they can change during a drag.
        if (!stage || !renderer || isRendererLocked(renderer) || (layer && layer->locked()) ||
            !stage->allowModifying(layer))
            return;
        const auto mouse = stagePoint(event, *stage);
        if (!mouse || !isSane(*mouse))
            return;
        const QPointF o = state->opposite;
        const QPointF axis = state->handle - o;
        const QPointF grab = state->start - o;
        const double axisLength = dot(axis, axis);
        const double grabLength = std::hypot(grab.x(), grab.y());
        // Both lengths are divisors below. A layer without extent makes the first zero, a press
        // right on the opposite handle the second, and the drag then does nothing.
        if (!(axisLength > 0) || !(grabLength > 0))
            return;
        // The mouse's distance from the held handle along the handle's own axis: the layer keeps its
        // proportions and never flips.
        const QPointF along = axis * (dot(*mouse - o, axis) / axisLength);
        const SVTransform::Values &start = state->startValues;
        // As with the zoom drag, a handle on its opposite one does not shrink the layer out of reach.
        const double smallest = std::min(start.zoom, SVTransform::minimumZoom());
        // The projected distance over the distance at the press. With the fixed handle at (0, 0),
        // handle and press at (200, 100) and the mouse at (220, 90), the projection is (212, 106)
        // and the factor 1.06. The second term is the floor: it is 1 for a layer that started
        // below the minimum zoom, which can therefore grow but not shrink.
        const double factor = std::max(std::hypot(along.x(), along.y()) / grabLength, smallest / start.zoom);
        const double zoom = start.zoom * factor;
        // Scaling the centre's distance from the fixed handle by the same factor is what keeps
        // that handle in place: in the example above a centre at (100, 50) goes to (106, 53).
        const double x = o.x() + (start.x - o.x()) * factor;
        const double y = o.y() + (start.y - o.y()) * factor;
        if (!isSane(zoom) || !isSane(x) || !isSane(y) || !(zoom > 0))
            return;
        transform->setZoom(zoom);
        transform->setX(x);
        transform->setY(y);
        state->actionName = localized(QStringLiteral("Zoom"));
        if (auto *undo = stage->undoManager())
            undo->setActionIsDiscardable(false);
        const SVStageGuidesMixin &guides = stage->guides();
        stage->snapToGuides(guides.fixedMinX, guides.fixedMaxX, guides.fixedMinY, guides.fixedMaxY);
    };
    gesture.onEnded = [=](const QSinglePointEvent &) {
        const auto stage = weakStage.lock();
        // Done apart from the stage check, so the flag is cleared even when the stage has gone.
        if (auto *mixin = mixinOf(weakRenderer.lock()))
            mixin->setDragging(false);
        if (stage)
            stage->performGestureCleanup(layer, state->actionName);
    };
    return gesture;
}

// Resizes the mask while the opposite handle stays put. The size belongs to the effect and serves
// both keyframes, so the other keyframe's transform has to move too, or its mask would grow about
// its centre.
std::optional<SVMacGesture>
maskControlPointMouseGesture(const std::shared_ptr<SVMacAuthoringStageViewController> &stage,
                             const std::shared_ptr<SVLayerRendererProtocol> &renderer,
                             const std::shared_ptr<SVVisualObject> &layer, const std::shared_ptr<SVTransform> &mask,
                             const std::optional<QSizeF> &)
{
    const auto container = stage ? stage->containerViewController() : nullptr;
    const auto effect = layer ? layer->effectMask() : nullptr;
    if (!container || !stage->stageRenderer() || !layer || !effect || !mask)
        return std::nullopt;
    // The two keyframes are 0 and 1, so this is the one the stage does not show.
    const auto other = effect->objectInTransformsAtIndex(1 - stage->keyframeIndex());
    if (!other)
        return std::nullopt;
    struct State {
        SVTransform::Values startValues{0, 0, 1.0, 0};
        SVTransform::Values otherStartValues{0, 0, 1.0, 0};
        QPointF handle, opposite, otherOpposite;
        std::vector<SVGuide> horizontal, vertical;
        bool xEdge = false, yEdge = false;
        QString actionName;
    };
    const auto state = std::make_shared<State>();
    const std::weak_ptr<SVMacAuthoringStageViewController> weakStage = stage;
    const std::weak_ptr<SVMacAuthoringStageContainerViewController> weakContainer = container;
    const std::weak_ptr<SVLayerRendererProtocol> weakRenderer = renderer;
    SVMacGesture gesture;
    gesture.name = QStringLiteral("maskControlPointMouseGesture(for:visualObject:transform:logicalSize:)");
    // Mask handles answer only while the container targets this layer and is editing its mask.
    gesture.recognize = [=](const QSinglePointEvent &event) {
        const auto stage = weakStage.lock();
        const auto container = weakContainer.lock();
        if (!stage || !container || container->targetVisualObject() != layer || !container->isEditingMask() ||
            layer->locked() || !effect->enabled())
            return false;
        return stage->isMouseDownInLocalStageView(event) &&
               stage->isControlPoint(event, mask->values(), effect->size(), handleRadius);
    };
    gesture.onBegan = [=](const QSinglePointEvent &event) {
        const auto stage = weakStage.lock();
        const auto renderer = weakRenderer.lock();
        if (!stage || !renderer)
            return;
        state->startValues = mask->values();
        state->otherStartValues = other->values();
        const QSizeF size = effect->size();
        const QPointF grabbed = SVMacAuthoringStageViewController::closestControlPoint(
            unitPoint(event, *stage, *mask, size).value_or(QPointF()));
        state->handle = stagePointForUnitPoint(grabbed, state->startValues, size);
        state->opposite = stagePointForUnitPoint(-grabbed, state->startValues, size);
        // The same unit handle placed by the other keyframe's transform: the point that has to
        // stay still there.
        state->otherOpposite = stagePointForUnitPoint(-grabbed, state->otherStartValues, size);
        if (auto *mixin = mixinOf(renderer))
            mixin->setDragging(true);
        if (const auto stageRenderer = stage->stageRenderer())
            stageRenderer->setGridLines(stage->guides().gridVertices());
        state->horizontal = stage->horizontalGuides(layer);
        state->vertical = stage->verticalGuides(layer);
        // Taken in the mask's own axes: a corner at (0.5, 0.5) sets both flags, the middle of a
        // side at (0.5, 0) sets xEdge alone.
        state->xEdge = std::abs(grabbed.x()) > edgeShare;
        state->yEdge = std::abs(grabbed.y()) > edgeShare;
        SVMacAuthoringStageViewController::setSuspendUpdatingPanAndZoomFixPoint(true);
        setAuthoringLayerRendererUpdateMode(SVAuthoringLayerRendererUpdateMode::immediate);
    };
    gesture.onChanged = [=](const QSinglePointEvent &event) {
        const auto stage = weakStage.lock();
        const auto renderer = weakRenderer.lock();
        if (!stage || !renderer || isRendererLocked(renderer) || layer->locked() || !stage->allowModifying(layer))
            return;
        const auto mouse = stagePoint(event, *stage);
        if (!mouse || !isSane(*mouse))
            return;
        const QPointF o = state->opposite;
        const SVTransform::Values &m = state->startValues;
        const SVTransform::Values &otherStart = state->otherStartValues;
        QPointF p = *mouse;
        // A side handle moves only along its own axis.
        if (!(state->xEdge && state->yEdge)) {
            // Projects the mouse on the line through both handles: with these at (0, 0) and (100,
            // 0), a mouse at (130, 40) counts as (130, 0).
            const QPointF axis = state->handle - o;
            const double length = dot(axis, axis);
            if (length > 0)
                p = o + axis * (dot(p - o, axis) / length);
        }
        // Only a mask at a right angle snaps its handles; at 90 or 270 degrees its sides swap axes.
        if (SVStageGuidesMixin::isStraight(m, 0.5)) {
            // The absolute value makes -90 count as 90, one quarter turn. A handle on an x edge
            // then moves along the stage's y axis, so xEdge allows snapping in y.
            const qint64 quarterTurns = std::abs(qint64(m.rotation)) / 90;
            const bool swapped = quarterTurns % 2 == 1;
            const bool allowX = swapped ? state->yEdge : state->xEdge;
            const bool allowY = swapped ? state->xEdge : state->yEdge;
            stage->snapToGuides(p, state->horizontal, state->vertical, allowX, allowX, allowY, allowY);
        }
        // Rotation and zoom are taken out to get the size in the mask's own units. With a rotation
        // of 90, a zoom of 2 and p - o = (0, 200), turning back gives (200, 0) and dividing gives
        // (100, 0), a width of 100.
        QPointF v = p - o;
        if (m.rotation != 0)
            v = rotated(v, -m.rotation);
        v /= m.zoom > 0 ? m.zoom : 1.0;
        const QPointF w = rotated(v, otherStart.rotation);
        // The centre lies halfway between the fixed handle and the moved one.
        const double x = (p.x() + o.x()) * 0.5, y = (p.y() + o.y()) * 0.5;
        // The new size, turned and zoomed as in the other keyframe, is laid off from its fixed
        // handle, and half of it reaches the centre: from (50, 50) with w = (100, 0) and a zoom of
        // 1.5, the centre is (125, 50). Since w keeps its sign, this also holds when the handle is
        // dragged past its opposite.
        const double otherX = state->otherOpposite.x() + w.x() * otherStart.zoom * 0.5;
        const double otherY = state->otherOpposite.y() + w.y() * otherStart.zoom * 0.5;
        if (!isSane(v) || !isSane(x) || !isSane(y) || !isSane(otherX) || !isSane(otherY))
            return;
        // A side handle writes one dimension and leaves the other as it was.
        if (state->xEdge)
            effect->setWidth(roundedLength(v.x()));
        if (state->yEdge)
            effect->setHeight(roundedLength(v.y()));
        mask->setX(x);
        mask->setY(y);
        other->setX(otherX);
        other->setY(otherY);
        state->actionName = platform::Localization::shared().localized(
            QStringLiteral("Mask"), QStringLiteral("SVMacEffectMaskInspector"), QStringLiteral("-custom"));
    };
    gesture.onEnded = [=](const QSinglePointEvent &) {
        const auto stage = weakStage.lock();
        if (auto *mixin = mixinOf(weakRenderer.lock()))
            mixin->setDragging(false);
        // Undoes the immediate mode set in onBegan, and does not depend on the stage still being
        // there.
        setAuthoringLayerRendererUpdateMode(SVAuthoringLayerRendererUpdateMode::throttled);
        if (stage)
            stage->performGestureCleanup(layer, state->actionName);
    };
    return gesture;
}

} // namespace SVMacStageLayerGestures
