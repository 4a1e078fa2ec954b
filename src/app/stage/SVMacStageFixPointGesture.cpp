#include "SVMacStageGesture.h"

#include "SVMacAuthoringStageContainerViewController.h"
#include "SVMacAuthoringStageViewController.h"

#include "editingrenderers/SVAuthoringLayerRendererMixin.h"
#include "editingrenderers/SVAuthoringStageRenderer.h"
#include "layers/SVVisualObject.h"
#include "model/SVTransform.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "preferences/SVPrefs.h"
#include "slideshow/SVSlideObject.h"

#include <cmath>
#include <numbers>

namespace {

bool suspended = false;

// The marker's ring sits between these radii, in units of the fix-point scale factor.
constexpr double outerRing[2] = {18.0, 23.0};
constexpr double innerRing[2] = {19.0, 22.0};
// A press this close to the fix point takes the ring: just inside its outer edge.
constexpr double grabRadius = 22.5;

std::shared_ptr<SVSlideObject> animatedParent(const std::shared_ptr<SVVisualObject> &layer)
{
    const auto slide = layer ? std::dynamic_pointer_cast<SVSlideObject>(layer->parent()) : nullptr;
    return slide && slide->animated() ? slide : nullptr;
}

bool showsFixPointPreference()
{
    return SVPrefs::shared().showPanAndZoomFixPoint();
}

} // namespace

bool SVMacAuthoringStageViewController::suspendUpdatingPanAndZoomFixPoint()
{
    return suspended;
}

void SVMacAuthoringStageViewController::setSuspendUpdatingPanAndZoomFixPoint(bool suspend)
{
    suspended = suspend;
}

void SVMacAuthoringStageViewController::sendPanAndZoomFixPointNotification() const
{
    if (suspended)
        return;
    const auto slide = slideObject();
    platform::NotificationCenter::defaultCenter().postOnMain(updatePanAndZoomFixPointNotification, slide.get());
}

void SVMacAuthoringStageViewController::observePanAndZoomFixPointNotification()
{
    const std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    const auto slide = slideObject();
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        updatePanAndZoomFixPointNotification, slide.get(), [weakSelf](const platform::Notification &notification) {
            const auto self = std::static_pointer_cast<SVMacAuthoringStageViewController>(weakSelf.lock());
            if (!self || suspended || !notification.object || notification.object != self->slideObject().get())
                return;
            platform::DispatchQueue::main().async([weakSelf] {
                if (const auto self = std::static_pointer_cast<SVMacAuthoringStageViewController>(weakSelf.lock()))
                    self->updatePanAndZoomFixPoint();
            });
        });
    guides().observers().emplace_back(std::make_shared<platform::NotificationCenter::Token>(std::move(token)));
}

std::vector<SVVertex> SVMacAuthoringStageViewController::updatePanAndZoomFixPoint()
{
    platform::logAuthoring().verbose(instanceIdentifier() + QStringLiteral(".updatePanAndZoomFixPoint()"));
    if (suspended)
        return {};
    std::vector<SVVertex> vertices;
    const auto container = containerViewController();
    const auto target = targetVisualObject();
    if (showsFixPointPreference() && !editingTextView() && container && !container->isEditingMask() &&
        animatedParent(target)) {
        for (const auto &entry : layerRenderers())
            if (entry.layer.lock() == target)
                calculatePanAndZoomFixPoint(vertices);
    }
    if (const auto renderer = stageRenderer())
        renderer->setOverlayTriangles(vertices);
    return vertices;
}

std::optional<QPointF> SVMacAuthoringStageViewController::panAndZoomFixPoint() const
{
    return panAndZoomFixPoint(targetVisualObject());
}

std::optional<QPointF>
SVMacAuthoringStageViewController::panAndZoomFixPoint(const std::shared_ptr<SVVisualObject> &layer)
{
    if (!animatedParent(layer))
        return std::nullopt;
    const auto start = layer->objectInTransformsAtIndex(0);
    const auto finish = layer->objectInTransformsAtIndex(1);
    if (!start || !finish || start->zoom() == finish->zoom())
        return std::nullopt;
    const double factor = start->zoom() / (start->zoom() - finish->zoom());
    const QPointF point(start->x() + factor * (finish->x() - start->x()),
                        start->y() + factor * (finish->y() - start->y()));
    return SVMacStageLayerGestures::isSane(point) ? std::optional<QPointF>(point) : std::nullopt;
}

bool SVMacAuthoringStageViewController::shouldDisplayPanAndZoomFixPoint() const
{
    const auto slide = slideObject();
    const auto target = targetVisualObject();
    if (!slide || !slide->animated() || !target)
        return false;
    const auto start = target->objectInTransformsAtIndex(0);
    const auto finish = target->objectInTransformsAtIndex(1);
    const double z0 = start ? start->zoom() : 1.0, z1 = finish ? finish->zoom() : 1.0;
    const double r0 = start ? start->rotation() : 1.0, r1 = finish ? finish->rotation() : 1.0;
    return std::abs(z0 - z1) > 0.01 && std::abs(r0 - r1) < 0.01;
}

void SVMacAuthoringStageViewController::calculatePanAndZoomFixPoint(std::vector<SVVertex> &vertices) const
{
    if (!shouldDisplayPanAndZoomFixPoint())
        return;
    const auto centre = panAndZoomFixPoint(targetVisualObject());
    if (!centre)
        return;
    const double f = fixPointScaleFactor();
    const auto at = [&](double radius, double angle, double grey) {
        return SVVertex(centre->x() + radius * f * std::cos(angle), centre->y() + radius * f * std::sin(angle), 0.0,
                        0.0, grey, grey, grey, 1.0);
    };
    for (int k = 0; k < 18; ++k) {
        const double a0 = k * std::numbers::pi / 9, a1 = (k + 1) * std::numbers::pi / 9;
        for (const auto &[ring, grey] : {std::pair{outerRing, 0.0}, std::pair{innerRing, 1.0}}) {
            const double inner = ring[0], outer = ring[1];
            vertices.insert(vertices.end(), {at(inner, a0, grey), at(outer, a0, grey), at(outer, a1, grey),
                                             at(inner, a0, grey), at(inner, a1, grey), at(outer, a1, grey)});
        }
    }
}

double SVMacAuthoringStageViewController::fixPointScaleFactor() const
{
    // Half a view point in stage units: the view's own pixel ratio cancels out of the mapping.
    const double scale = stageScaleFactor();
    return scale > 0 ? 0.5 / scale : 1.0;
}

namespace SVMacStageLayerGestures {

std::optional<SVMacGesture> moveFixPointMouseGesture(const std::shared_ptr<SVMacAuthoringStageViewController> &stage,
                                                     const std::shared_ptr<SVLayerRendererProtocol> &,
                                                     const std::shared_ptr<SVVisualObject> &layer,
                                                     const std::shared_ptr<SVTransform> &,
                                                     const std::optional<QSizeF> &)
{
    struct State {
        QString actionName;
        SVTransform::Values target{0, 0, 1.0, 0};
        SVTransform::Values opposite{0, 0, 1.0, 0};
    };
    const auto state = std::make_shared<State>();
    const std::weak_ptr<SVMacAuthoringStageViewController> weakStage = stage;
    SVMacGesture gesture;
    gesture.name = QStringLiteral("moveFixPointMouseGesture(for:visualObject:transform:logicalSize:)");
    gesture.recognize = [weakStage](const QSinglePointEvent &event) {
        const auto stage = weakStage.lock();
        const auto container = stage ? stage->containerViewController() : nullptr;
        if (!container || container->isEditingMask())
            return false;
        const auto target = container->targetVisualObject();
        if (!target || target->locked() || !target->isZoomed() || !stage->isMouseDownInLocalStageView(event))
            return false;
        // Only a ring that is drawn can be grabbed.
        if (!showsFixPointPreference() || !stage->shouldDisplayPanAndZoomFixPoint())
            return false;
        const auto point = stagePoint(event, *stage);
        const auto fixPoint = stage->panAndZoomFixPoint();
        if (!point || !fixPoint)
            return false;
        const QPointF d = *point - *fixPoint;
        return std::hypot(d.x(), d.y()) < grabRadius * stage->fixPointScaleFactor();
    };
    gesture.onBegan = [weakStage, state](const QSinglePointEvent &) {
        const auto stage = weakStage.lock();
        const auto container = stage ? stage->containerViewController() : nullptr;
        const auto target = container ? container->targetTransform() : nullptr;
        const auto opposite = container ? container->oppositeTargetTransform() : nullptr;
        if (!target || !opposite)
            return;
        state->target = target->values();
        state->opposite = opposite->values();
    };
    gesture.onChanged = [weakStage, state](const QSinglePointEvent &event) {
        const auto stage = weakStage.lock();
        const auto container = stage ? stage->containerViewController() : nullptr;
        if (!container || !stage->allowModifying(container->targetVisualObject()))
            return;
        const auto target = container->targetTransform();
        const auto opposite = container->oppositeTargetTransform();
        const auto mouse = stagePoint(event, *stage);
        if (!target || !opposite || !mouse || !isSane(*mouse))
            return;
        const double zT = target->zoom(), zO = opposite->zoom();
        // The keyframe with the larger zoom moves so that the new fix point lies under the mouse.
        const auto place = [&](SVTransform &moved, double x, double y) {
            if (!isSane(x) || !isSane(y))
                return;
            moved.setX(x);
            moved.setY(y);
            state->actionName = localized(QStringLiteral("Position"));
        };
        if (zT > zO) {
            const double k = zT / (zT - zO);
            if (k != 1)
                place(*target, (mouse->x() - k * state->opposite.x) / (1 - k),
                      (mouse->y() - k * state->opposite.y) / (1 - k));
        } else if (zO > zT) {
            const double t = zO / (zT - zO);
            if (t != -1)
                place(*opposite, (mouse->x() + t * state->target.x) / (1 + t),
                      (mouse->y() + t * state->target.y) / (1 + t));
        }
    };
    gesture.onEnded = [weakStage, state, layer](const QSinglePointEvent &) {
        if (const auto stage = weakStage.lock())
            stage->performGestureCleanup(layer, state->actionName);
    };
    return gesture;
}

} // namespace SVMacStageLayerGestures
