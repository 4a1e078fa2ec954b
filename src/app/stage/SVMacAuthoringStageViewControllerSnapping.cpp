/*
 * Pulls the target layer's position, zoom and rotation, and the dragged edges of a mask, onto
 * nearby guides. Two of the snapToGuides() overloads hand a small function to snapTarget(), which
 * refreshes the guides, runs it when snapping is allowed and passes the resulting lines to the
 * renderer. The overload that takes a point works without the renderer: it searches guide lists
 * such as those from maskHandleGuides() and announces its hits by notification. Both ways end in
 * storeSnapCounts(), which compares the counts with those of the previous event to decide on the
 * sound.
 */
#include "SVMacAuthoringStageViewController.h"

#include "SVMacAuthoringStageContainerViewController.h"

#include "audio/SVAudioPlayer.h"
#include "document/SVDocument.h"
#include "editingrenderers/SVAuthoringStageRenderer.h"
#include "effects/SVMaskEffectObject.h"
#include "engine/SVCoreBundle.h"
#include "layers/SVVisualObject.h"
#include "model/SVCustomGuide.h"
#include "model/SVTransform.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/widgets/HVModifierKeys.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"

#include <QSinglePointEvent>
#include <QUrl>
#include <cmath>
#include <numbers>

namespace {

// Measured in the units of the guide values, which are stage coordinates with zero at the centre,
// not view pixels. In the point overload the comparison is strict: a guide at 100 catches 91 but
// not 90.
constexpr double positionEpsilon = 10.0;
constexpr double rotationEpsilon = 3.0;

// Gives null both for a null layer and for a layer whose parent is not a slide; the callers then
// do no snapping or return no guides.
std::shared_ptr<SVSlideObject> parentSlide(const std::shared_ptr<SVVisualObject> &layer)
{
    return layer ? std::dynamic_pointer_cast<SVSlideObject>(layer->parent()) : nullptr;
}

// Grid and middle guides fit either edge, while a min or max guide fits only if that edge may
// move. With allowMin alone on the horizontal axis, minX passes and maxX does not. Types of the
// other axis never match.
bool fits(SVGuideSnapType type, bool horizontal, bool allowMin, bool allowMax)
{
    using T = SVGuideSnapType;
    if (horizontal)
        return type == T::gridX || type == T::midX || (allowMin && type == T::minX) || (allowMax && type == T::maxX);
    return type == T::gridY || type == T::midY || (allowMin && type == T::minY) || (allowMax && type == T::maxY);
}

} // namespace

// The corners and side middles of a box of size 1 centred on zero. The centre itself is not a
// handle.
const std::array<QPointF, 8> &SVMacAuthoringStageViewController::unitControlPoints()
{
    static const std::array<QPointF, 8> points{QPointF(-0.5, 0.5), QPointF(0, 0.5),   QPointF(0.5, 0.5),
                                               QPointF(-0.5, 0),   QPointF(0.5, 0),   QPointF(-0.5, -0.5),
                                               QPointF(0, -0.5),   QPointF(0.5, -0.5)};
    return points;
}

// The strict comparison lets the earlier point win a tie. For (0, 0) the four side middles are all
// 0.5 away, and (0, 0.5) is returned because it comes first in the list.
QPointF SVMacAuthoringStageViewController::closestControlPoint(const QPointF &unitPoint)
{
    QPointF closest = unitControlPoints().front();
    double best = std::hypot(unitPoint.x() - closest.x(), unitPoint.y() - closest.y());
    for (const QPointF &point : unitControlPoints()) {
        const double distance = std::hypot(unitPoint.x() - point.x(), unitPoint.y() - point.y());
        if (distance < best) {
            best = distance;
            closest = point;
        }
    }
    return closest;
}

// The handles are converted to view coordinates before measuring, so the radius is a distance in
// the view and the area that can be grabbed does not grow or shrink with the stage's scale.
bool SVMacAuthoringStageViewController::isControlPoint(const QSinglePointEvent &event,
                                                       const SVTransform::Values &transform, const QSizeF &logicalSize,
                                                       double radius) const
{
    const QPointF press = event.position();
    if (!SVMacStageLayerGestures::isSane(press))
        return false;
    for (const QPointF &unit : unitControlPoints()) {
        const QPointF handle = viewPoint(SVMacStageLayerGestures::stagePointForUnitPoint(unit, transform, logicalSize));
        if (std::hypot(press.x() - handle.x(), press.y() - handle.y()) < radius)
            return true;
    }
    return false;
}

void SVMacAuthoringStageViewController::setFixedEdges(const SVVisualObject &layer, const SVTransform::Values &transform,
                                                      const QPointF &controlPoint, bool useMask)
{
    SVStageGuidesMixin &mixin = guides();
    // Edges held for the previous handle must go first, since the branches below set at most one
    // edge per axis and would leave the others standing.
    mixin.clearFixedEdgesForSnappingGuides();
    // The unit point is turned with the layer to find which side the handle is on now. The right
    // handle (0.5, 0) at 90 degrees becomes about (0, 0.5), so minY is held and neither X edge is.
    const double angle = transform.rotation * std::numbers::pi / 180.0;
    const double rx = controlPoint.x() * std::cos(angle) - controlPoint.y() * std::sin(angle);
    const double ry = controlPoint.x() * std::sin(angle) + controlPoint.y() * std::cos(angle);
    const SVLayerExtent e = SVStageGuidesMixin::extent(layer, transform, useMask);
    // The edge across from the grabbed handle stays; a handle near the middle of a side holds nothing.
    if (rx > 0.45)
        mixin.fixedMinX = e.minX;
    else if (rx < -0.45)
        mixin.fixedMaxX = e.maxX;
    if (ry > 0.45)
        mixin.fixedMinY = e.minY;
    else if (ry < -0.45)
        mixin.fixedMaxY = e.maxY;
}

// Returns an empty function when the file is missing or the player cannot be made, so the result
// must be tested before it is called, as storeSnapCounts() does with snapSound.
std::function<void()> SVMacAuthoringStageViewController::makeSnapSound(double volume)
{
    const std::optional<QUrl> file = SVCoreBundle::urlForResource(QStringLiteral("SVSnapSound.aif"));
    if (!file)
        return nullptr;
    try {
        auto player = std::make_shared<SVAudioPlayer>(*file, false, std::nullopt, std::nullopt,
                                                      std::vector<SVAudioMarker::Values>{});
        player->setVolume(volume);
        // The function shares ownership of the player, which therefore lives as long as any copy
        // of the function. The stop() covers a snap that begins while the last sound is still
        // playing.
        return [player] {
            player->stop();
            player->play();
        };
    } catch (const std::exception &error) {
        platform::logStage().error(QStringLiteral("The snap sound cannot be played: ") +
                                   QString::fromUtf8(error.what()));
        return nullptr;
    }
}

// Holding the key behind Qt's MetaModifier, by default Control on macOS, suspends snapping. The
// state is read on each call, so pressing the key during a drag takes effect at the next event.
bool SVMacAuthoringStageViewController::allowSnapping()
{
    return !(HVModifierKeys::shared().modifierFlags() & Qt::MetaModifier);
}

// A count going from 0 to 1 plays the sound, 1 to 1 and 1 to 0 are silent. The drop to 0 is stored
// all the same, so the next snap is heard again.
void SVMacAuthoringStageViewController::storeSnapCounts(int horizontal, int vertical, std::optional<int> rotation)
{
    // The sound marks a snap that begins, not every event that stays snapped.
    const bool rose = horizontal > m_horizontalSnapCount || vertical > m_verticalSnapCount ||
                      (rotation && *rotation > m_rotationSnapCount);
    if (rose && snapSound)
        snapSound();
    m_horizontalSnapCount = horizontal;
    m_verticalSnapCount = vertical;
    // A caller that does not deal with rotation passes nullopt and leaves the stored rotation
    // count as it was.
    if (rotation)
        m_rotationSnapCount = *rotation;
}

void SVMacAuthoringStageViewController::updateGuidesIfTargetChanged()
{
    const auto target = targetVisualObject();
    // The expired() test matters when there is no target: a dead or empty weak pointer locks to
    // null and would equal it, and the guides would wrongly pass as current. Switching between
    // layer and mask editing also forces an update.
    if (m_guidesTarget.lock() == target && !m_guidesTarget.expired() && m_guidesForMask == isEditingMask())
        return;
    m_guidesTarget = target;
    m_guidesForMask = isEditingMask();
    guides().updateGuides();
}

// The counts passed in are the result when snapping is switched off; otherwise the return value of
// snap replaces them. Without a layer, transform or renderer nothing is stored or drawn.
bool SVMacAuthoringStageViewController::snapTarget(SnapCounts counts, const TargetSnap &snap)
{
    const auto layer = targetVisualObject();
    const auto container = containerViewController();
    const auto transform = container ? container->targetTransform() : nullptr;
    const auto renderer = stageRenderer();
    if (!layer || !transform || !renderer)
        return false;
    updateGuidesIfTargetChanged();
    std::vector<SVVertex> guideVertices;
    SVStageGuidesMixin &mixin = guides();
    mixin.setAllowSnapping(allowSnapping());
    if (mixin.allowSnapping())
        counts = snap(mixin, layer, transform, guideVertices);
    storeSnapCounts(counts.horizontal, counts.vertical, counts.rotation);
    // Computed after the snap, which may have moved the transform.
    const std::vector<SVVertex> marker = updatePanAndZoomFixPoint();
    guideVertices.insert(guideVertices.end(), marker.begin(), marker.end());
    // Both sets of lines are handed over on every call that gets this far, even with snapping off,
    // so the guides of a snap that has ended are not left on the stage.
    renderer->setGridLines(mixin.gridVertices());
    renderer->setOverlayLines(guideVertices);
    return counts.horizontal > 0 || counts.vertical > 0 || counts.rotation.value_or(0) > 0;
}

bool SVMacAuthoringStageViewController::snapToGuides(bool position, bool rotation, bool zoom)
{
    const SnapCounts none{0, 0, 0};
    return snapTarget(none, [=](SVStageGuidesMixin &mixin, const std::shared_ptr<SVVisualObject> &layer,
                                const std::shared_ptr<SVTransform> &transform, std::vector<SVVertex> &guideVertices) {
        SnapCounts counts = none;
        // Rotation is settled first, so position is then snapped with the layer's final angle.
        if (rotation)
            counts.rotation = mixin.snapRotation(layer, transform, rotationEpsilon, guideVertices);
        // When position and zoom are both wanted, a single snapPosition() call handles them and is
        // told so by its last argument; snapZoom() is for zoom alone.
        if (position)
            std::tie(counts.horizontal, counts.vertical) =
                mixin.snapPosition(layer, transform, positionEpsilon, guideVertices, zoom);
        else if (zoom)
            std::tie(counts.horizontal, counts.vertical) =
                mixin.snapZoom(layer, transform, positionEpsilon, guideVertices);
        return counts;
    });
}

bool SVMacAuthoringStageViewController::snapToGuides(std::optional<double> fixedMinX, std::optional<double> fixedMaxX,
                                                     std::optional<double> fixedMinY, std::optional<double> fixedMaxY)
{
    // Rotation is not snapped here, so unlike the overload above this one gives no explicit
    // rotation count.
    return snapTarget({}, [=](SVStageGuidesMixin &mixin, const std::shared_ptr<SVVisualObject> &layer,
                              const std::shared_ptr<SVTransform> &transform, std::vector<SVVertex> &guideVertices) {
        SnapCounts counts;
        std::tie(counts.horizontal, counts.vertical) = mixin.snapPositionAndZoom(
            layer, transform, positionEpsilon, guideVertices, fixedMinX, fixedMaxX, fixedMinY, fixedMaxY);
        return counts;
    });
}

// Changes the point in place, each axis on its own, so one coordinate can snap while the other
// keeps its value. An early return leaves the point and the stored counts alone and posts nothing.
bool SVMacAuthoringStageViewController::snapToGuides(QPointF &point, const std::vector<SVGuide> &horizontal,
                                                     const std::vector<SVGuide> &vertical, bool allowMinX,
                                                     bool allowMaxX, bool allowMinY, bool allowMaxY)
{
    const auto layer = targetVisualObject();
    const auto slide = parentSlide(layer);
    const auto container = containerViewController();
    const auto transform = container ? container->targetTransform() : nullptr;
    if (!slide || !transform || !allowSnapping() || !SVMacStageLayerGestures::isSane(point))
        return false;
    auto &center = platform::NotificationCenter::defaultCenter();
    // The begin and show notifications enclose those for the individual guides. Both are posted
    // even when nothing snaps, so observers can rely on getting the pair.
    center.post(SVSnapGuidesBeginNotification, slide.get());
    const auto snapAxis = [&](double &value, const std::vector<SVGuide> &list, bool isHorizontal, bool allowMin,
                              bool allowMax) {
        // An axis with no movable edge is left out entirely, even for the grid and middle guides
        // that fits() would accept.
        if (!allowMin && !allowMax)
            return 0;
        // The first guide within reach wins, not the nearest: 96 with guides at 90 and 100, in
        // that order, goes to 90. In a list from maskHandleGuides() custom guides thus come before
        // the stage, then other masks, then the grid.
        for (const SVGuide &guide : list) {
            if (std::abs(value - guide.value) < positionEpsilon && fits(guide.type, isHorizontal, allowMin, allowMax)) {
                value = guide.value;
                guides().sendSnapGuidesNotification(layer, transform, guide);
                return 1;
            }
        }
        return 0;
    };
    double x = point.x(), y = point.y();
    const int across = snapAxis(x, horizontal, true, allowMinX, allowMaxX);
    const int down = snapAxis(y, vertical, false, allowMinY, allowMaxY);
    point = QPointF(x, y);
    center.post(SVSnapGuidesShowNotification, slide.get());
    storeSnapCounts(across, down, std::nullopt);
    return across > 0 || down > 0;
}

std::vector<SVGuide>
SVMacAuthoringStageViewController::horizontalGuides(const std::shared_ptr<SVVisualObject> &layer) const
{
    return maskHandleGuides(layer, true);
}

std::vector<SVGuide>
SVMacAuthoringStageViewController::verticalGuides(const std::shared_ptr<SVVisualObject> &layer) const
{
    return maskHandleGuides(layer, false);
}

// Builds the guides for one axis around a zero at the stage's centre: a width of 1920 gives stage
// edges at -960 and 960.
std::vector<SVGuide> SVMacAuthoringStageViewController::maskHandleGuides(const std::shared_ptr<SVVisualObject> &layer,
                                                                         bool horizontal) const
{
    using T = SVGuideSnapType;
    const auto slide = parentSlide(layer);
    const auto document = this->document();
    if (!slide || !document || !document->settings())
        return {};
    const auto &settings = *document->settings();
    const double extent = horizontal ? double(settings.values().width) : double(settings.values().height);
    const T minType = horizontal ? T::minX : T::minY;
    const T midType = horizontal ? T::midX : T::midY;
    const T maxType = horizontal ? T::maxX : T::maxY;
    const int keyframe = keyframeIndex();
    std::vector<SVGuide> list;
    for (const auto &custom : horizontal ? settings.customHorizontalGuides() : settings.customVerticalGuides()) {
        if (!custom)
            continue;
        // Entered once as min and once as max, because fits() matches by type and either edge may
        // snap to a custom guide.
        list.emplace_back(custom->value(), minType, SVGuideColor::custom);
        list.emplace_back(custom->value(), maxType, SVGuideColor::custom);
    }
    // The stage's own edges have one type each, so a min edge snaps only to the low side and a max
    // edge only to the high side.
    list.emplace_back(-extent / 2, minType, SVGuideColor::stage, keyframe);
    list.emplace_back(extent / 2, maxType, SVGuideColor::stage, keyframe);
    list.emplace_back(0.0, midType, SVGuideColor::stage, keyframe);
    // Each edge of another mask serves both edges of the dragged one.
    for (const auto &other : slide->visualObjects()) {
        const auto mask = other ? other->effectMask() : nullptr;
        const auto transform = mask ? mask->objectInTransformsAtIndex(keyframe) : nullptr;
        // The dragged layer is left out, or its mask would snap to its own edges. Masks that are
        // disabled or have no transform at this keyframe give no guides.
        if (other == layer || !mask || !mask->enabled() || !transform)
            continue;
        const SVLayerExtent e = SVStageGuidesMixin::extent(*other, transform->values(), true);
        const double low = horizontal ? e.minX : e.minY;
        const double high = horizontal ? e.maxX : e.maxY;
        list.emplace_back(low, minType, SVGuideColor::mask, keyframe);
        list.emplace_back(high, maxType, SVGuideColor::mask, keyframe);
        list.emplace_back(low, maxType, SVGuideColor::mask, keyframe);
        list.emplace_back(high, minType, SVGuideColor::mask, keyframe);
    }
    const int spacing = gridSpacing();
    // The spacing must be positive because it is divided by below.
    if (snapToGrid() && spacing > 0) {
        // Rounded up so the loop reaches past both edges, and the test inside drops what lies
        // beyond. With an extent of 1000 and a spacing of 300, n is 2 and the candidates run from
        // -600 to 600, of which -300, 0 and 300 remain. Counting from zero keeps a grid line on
        // the centre.
        const int n = int(std::ceil(extent / 2 / spacing));
        for (int i = -n; i <= n; ++i) {
            const double d = double(i) * spacing;
            if (d >= -extent / 2 && d <= extent / 2)
                list.emplace_back(d, horizontal ? T::gridX : T::gridY, SVGuideColor::grid, keyframe);
        }
    }
    return list;
}
