// The snap operations of SVStageGuidesMixin: they walk the stored guide lists and move, zoom or rotate a
// transform onto the guides found.

#include "SVStageGuidesMixin.h"

#include "effects/SVMaskEffectObject.h"
#include "layers/SVVisualObject.h"
#include "slideshow/SVSlideObject.h"

#include <cmath>
#include <numbers>

namespace {

using Type = SVGuideSnapType;
using Guide = std::optional<SVGuide>;

// Tries a guide against one edge: it becomes the edge's candidate when the edge has none, or when it
// outranks the candidate by its type (an edge guide replaces a grid guide, never the other way round).
void offer(Guide &slot, const SVGuide &guide)
{
    // The comparison is strict, so among guides of equal type the first in the list stays the
    // candidate, even if a later one lies closer to the edge. The order of the guide lists
    // therefore decides ties.
    if (!slot || toRaw(slot->type) < toRaw(guide.type))
        slot = guide;
}

// A zoom fitted to a guide span over a base size; none when the base size cannot give a finite zoom (a
// layer of zero width or height), so that the model never receives NaN or an infinite zoom.
std::optional<double> fittedZoom(double span, double base)
{
    // Written as a negated test so that a NaN base is turned away too; every comparison with NaN
    // is false.
    if (!(std::abs(base) > 1e-9))
        return std::nullopt;
    const double zoom = span / base;
    // Catches what the base test lets through: a NaN or infinite span, or a quotient too large for
    // a double.
    if (!std::isfinite(zoom))
        return std::nullopt;
    return zoom;
}

// The guide types of one axis, and its snapped guides.
struct AxisTypes {
    Type min, mid, max, grid;
};

// The guides of one axis near the layer's edges and middle along it (`low`, `middle`, `high`), each offered to
// its edge; a grid guide to whichever edge it lies near, the lower first. The middle is dropped where both edges
// snapped or one is fixed.
void findOnAxis(const std::vector<SVGuide> &guides, const AxisTypes &types, double low, double middle, double high,
                double epsilon, bool edgeFixed, Guide &min, Guide &mid, Guide &max)
{
    // A guide exactly epsilon away does not count, and with an epsilon of 0 nothing snaps.
    const auto near = [epsilon](double a, double b) { return std::abs(a - b) < epsilon; };
    for (const SVGuide &g : guides) {
        if (g.type == types.min) {
            if (near(g.value, low))
                offer(min, g);
        } else if (g.type == types.max) {
            if (near(g.value, high))
                offer(max, g);
        } else if (g.type == types.mid) {
            if (near(g.value, middle))
                offer(mid, g);
        } else if (g.type == types.grid) {
            // A grid guide serves one edge only. With epsilon 5 and a layer from -2 to 2, a grid
            // line at 0 is near both edges but is offered to the lower one alone.
            if (near(g.value, low))
                offer(min, g);
            else if (near(g.value, high))
                offer(max, g);
        }
    }
    // Runs after the loop because it needs the final candidates. moveOntoGuide() prefers the
    // middle over the edges, so a middle left in place here would win over a complete pair of
    // edges, or shift an edge that is meant to stay put.
    if ((min && max) || (mid && edgeFixed))
        mid.reset();
}

// Moves the position along one axis so that the layer's middle, else its lower edge, else its upper one lies on
// its snapped guide; answers the guide it moved to.
Guide moveOntoGuide(double &position, const Guide &min, const Guide &mid, const Guide &max, double low, double middle,
                    double high)
{
    // The middle wins even when an edge guide is nearer. Only the difference is added, so the
    // position need not be the middle itself: with the lower edge at 97, its guide at 100 and the
    // position at 147, the position becomes 150.
    if (mid) {
        position += mid->value - middle;
        return mid;
    }
    if (min) {
        position += min->value - low;
        return min;
    }
    if (max)
        position += max->value - high;
    // Empty when no guide snapped; the position is then unchanged.
    return max;
}

// An edge that is held where it is stands for a guide of its own where none snapped.
void holdFixed(Guide &slot, const std::optional<double> &fixed, Type type)
{
    // A snapped guide takes precedence over the fixed value.
    if (fixed && !slot)
        slot = SVGuide(*fixed, type, SVGuideColor::clear);
}

} // namespace

// Finds candidates for the six edges and middles without touching the transform; the snap
// operations decide what to do with them. It reads the stored guide lists and the fixed-edge
// members, so both must be up to date before a snap.
SVSnappedGuides SVStageGuidesMixin::findSnappedGuides(const std::shared_ptr<SVVisualObject> &object,
                                                      const SVTransform::Values &transform, double epsilon) const
{
    SVSnappedGuides s;
    if (!object)
        return s;
    const bool useMask = isEditingMask();
    const SVLayerExtent e = extent(*object, transform, useMask);
    // A layer turned away from a right angle gets no guides at all. This return comes before the
    // fixed edges are filled in, so they are absent from the result too.
    if (!isStraight(transform, straightnessTolerance))
        return s;
    findOnAxis(horizontalGuides(), {Type::minX, Type::midX, Type::maxX, Type::gridX}, e.minX, e.midX, e.maxX, epsilon,
               fixedMinX || fixedMaxX, s.minX, s.midX, s.maxX);
    findOnAxis(verticalGuides(), {Type::minY, Type::midY, Type::maxY, Type::gridY}, e.minY, e.midY, e.maxY, epsilon,
               fixedMinY || fixedMaxY, s.minY, s.midY, s.maxY);
    // One zoom has to serve both axes, so four snapped edges may contradict each other. With a
    // base of 100 by 50 and guide spans of 200 and 110, x asks for 2.0 and y for 2.2; the gap of
    // 0.2 exceeds the tolerance, and with a fixed maximum y the minimum y guide is given up.
    if (s.minX && s.maxX && s.minY && s.maxY) {
        // The rotation is kept while position and zoom are neutralised, so the base width and
        // height are those of the layer as turned, and dividing a span by them gives an absolute
        // zoom.
        SVTransform::Values unit = transform;
        unit.x = unit.y = 0;
        unit.zoom = 1;
        const SVLayerExtent base = extent(*object, unit, useMask);
        const auto zx = fittedZoom(std::abs(s.maxX->value - s.minX->value), base.width());
        const auto zy = fittedZoom(std::abs(s.maxY->value - s.minY->value), base.height());
        if (zx && zy && std::abs(*zx - *zy) > zoomAgreementTolerance && fixedMaxY)
            s.minY.reset();
    }
    // Done last so that the zoom comparison above sees only guides that really snapped. Afterwards
    // a fixed edge and a snapped opposite edge form a full pair: a fixed minimum x of -100 and a
    // guide at 200 let snapPosition() fit the width to 300 around x = 50.
    holdFixed(s.minX, fixedMinX, Type::minX);
    holdFixed(s.maxX, fixedMaxX, Type::maxX);
    holdFixed(s.maxY, fixedMaxY, Type::maxY);
    holdFixed(s.minY, fixedMinY, Type::minY);
    return s;
}

void SVStageGuidesMixin::announce(const std::shared_ptr<SVVisualObject> &visualObject,
                                  const std::shared_ptr<SVTransform> &transform, const SVGuide &guide,
                                  std::vector<SVVertex> &guideVertices) const
{
    if (isX(guide.type))
        addHorizontalGuideVertices(guideVertices, guide.value, guide.color);
    else
        addVerticalGuideVertices(guideVertices, guide.value, guide.color);
    // Each caller writes the snapped values into the transform before announcing, so the transform
    // handed on here is the final one.
    sendSnapGuidesNotification(visualObject, transform, guide);
}

// Moves the layer onto its guides and, if allowed, first fits the zoom between two opposite ones.
// Works on a copy of the values and writes the transform once at the end, before the guides are
// announced.
std::pair<int, int> SVStageGuidesMixin::snapPosition(const std::shared_ptr<SVVisualObject> &visualObject,
                                                     const std::shared_ptr<SVTransform> &transform, double epsilon,
                                                     std::vector<SVVertex> &guideVertices, bool allowSnappingZoom)
{
    // Leaves before the begin notification. Past this point every path posts both begin and show,
    // and the other two operations that post them keep the same pairing.
    if (!visualObject || !transform || !allowSnapping())
        return {0, 0};
    post(SVSnapGuidesBeginNotification);
    const bool useMask = isEditingMask();
    SVTransform::Values tv = transform->values();
    SVTransform::Values unit = tv;
    unit.x = unit.y = 0;
    unit.zoom = 1;
    const SVLayerExtent base = extent(*visualObject, unit, useMask);
    const double w0 = base.width();
    const double h0 = base.height();
    const SVSnappedGuides s = findSnappedGuides(visualObject, tv, epsilon);

    std::vector<SVGuide> usedX; // in the order min, mid, max
    std::vector<SVGuide> usedY;
    bool xDone = false;
    bool yDone = false;
    if (allowSnappingZoom) {
        // A pair on x takes precedence over a pair on y. With guides at -300 and 300 and a base
        // width of 400, the zoom becomes 1.5 and x becomes 0. If the base width gives no usable
        // zoom, x falls through to the plain move below.
        if (s.minX && s.maxX) {
            if (const auto zoom = fittedZoom(std::abs(s.maxX->value - s.minX->value), w0)) {
                tv.x = (s.minX->value + s.maxX->value) / 2;
                tv.zoom = *zoom;
                usedX = {*s.minX, *s.maxX};
                xDone = true;
                // The zoom stays the one fitted on x; y only takes the midpoint of its two guides.
                if (s.minY && s.maxY) {
                    tv.y = (s.minY->value + s.maxY->value) / 2;
                    usedY = {*s.minY, *s.maxY};
                    yDone = true;
                }
            }
        } else if (s.minY && s.maxY) {
            if (const auto zoom = fittedZoom(std::abs(s.maxY->value - s.minY->value), h0)) {
                tv.y = (s.minY->value + s.maxY->value) / 2;
                tv.zoom = *zoom;
                usedY = {*s.minY, *s.maxY};
                yDone = true;
            }
        }
    }
    // The extent at the (possibly new) zoom, for the axes still free.
    const SVLayerExtent e = extent(*visualObject, tv, useMask);
    // The guides were matched at the old zoom, but the shift must use the new edges. Take a layer
    // 100 wide at x = 0 whose lower edge, -50, matched a guide at -52. If y raised the zoom from 1
    // to 1.5, that edge is now at -75, so x moves by 23 to land on the guide.
    if (!xDone) {
        if (const Guide g = moveOntoGuide(tv.x, s.minX, s.midX, s.maxX, e.minX, e.midX, e.maxX))
            usedX = {*g};
    }
    if (!yDone) {
        if (const Guide g = moveOntoGuide(tv.y, s.minY, s.midY, s.maxY, e.minY, e.midY, e.maxY))
            usedY = {*g};
    }
    transform->setX(tv.x);
    transform->setY(tv.y);
    transform->setZoom(tv.zoom);
    for (const SVGuide &g : usedX)
        announce(visualObject, transform, g, guideVertices);
    for (const SVGuide &g : usedY)
        announce(visualObject, transform, g, guideVertices);
    post(SVSnapGuidesShowNotification);
    // Each count is 0 to 2. A fixed edge that stood in as a guide is counted and announced like
    // the others.
    return {int(usedX.size()), int(usedY.size())};
}

// Zooms about the current position, which is never changed, until one edge meets its guide. Middle
// guides play no part here.
std::pair<int, int> SVStageGuidesMixin::snapZoom(const std::shared_ptr<SVVisualObject> &visualObject,
                                                 const std::shared_ptr<SVTransform> &transform, double epsilon,
                                                 std::vector<SVVertex> &guideVertices)
{
    if (!visualObject || !transform || !allowSnapping())
        return {0, 0};
    post(SVSnapGuidesBeginNotification);
    SVTransform::Values tv = transform->values();
    SVTransform::Values unit = tv;
    unit.x = unit.y = 0;
    unit.zoom = 1;
    const SVLayerExtent base = extent(*visualObject, unit, isEditingMask());
    const SVSnappedGuides s = findSnappedGuides(visualObject, tv, epsilon);
    std::optional<SVGuide> guide;
    std::optional<double> zoom;
    // The order sets the priority: the x edges before the y edges, and only the first one present
    // is considered.
    for (const Guide *candidate : {&s.minX, &s.maxX, &s.maxY, &s.minY}) {
        if (!*candidate)
            continue;
        const SVGuide &g = **candidate;
        // The distance from the position to the guide is half the wanted size. With x = 10, a
        // guide at 160 and a base width of 200, the zoom is 150 / 100 = 1.5.
        zoom = isX(g.type) ? fittedZoom(std::abs(tv.x - g.value), 0.5 * base.width())
                           : fittedZoom(std::abs(tv.y - g.value), 0.5 * base.height());
        if (zoom)
            guide = g;
        // Stops even when no zoom could be fitted; the transform then keeps its zoom and the
        // result is {0, 0}.
        break;
    }
    if (guide)
        tv.zoom = *zoom;
    transform->setZoom(tv.zoom);
    if (!guide) {
        post(SVSnapGuidesShowNotification);
        return {0, 0};
    }
    announce(visualObject, transform, *guide, guideVertices);
    post(SVSnapGuidesShowNotification);
    return isX(guide->type) ? std::pair{1, 0} : std::pair{0, 1};
}

// Resizes with one or two edges held: a single snapped edge sets the zoom, then the position is
// recomputed so that the held edges stay where they are. The fixed edges used here are the
// arguments, whereas findSnappedGuides() reads the members, so callers should keep the two in
// step.
std::pair<int, int> SVStageGuidesMixin::snapPositionAndZoom(const std::shared_ptr<SVVisualObject> &visualObject,
                                                            const std::shared_ptr<SVTransform> &transform,
                                                            double epsilon, std::vector<SVVertex> &guideVertices,
                                                            std::optional<double> fMinX, std::optional<double> fMaxX,
                                                            std::optional<double> fMinY, std::optional<double> fMaxY)
{
    if (!visualObject || !transform || !allowSnapping())
        return {0, 0};
    post(SVSnapGuidesBeginNotification);
    const bool useMask = isEditingMask();
    SVTransform::Values tv = transform->values();
    SVTransform::Values unit = tv;
    unit.x = unit.y = 0;
    unit.zoom = 1;
    const SVLayerExtent base = extent(*visualObject, unit, useMask);
    const double w0 = base.width();
    const double h0 = base.height();
    const SVSnappedGuides s = findSnappedGuides(visualObject, tv, epsilon);
    const SVLayerExtent e = extent(*visualObject, tv, useMask);

    // The edges, each either fixed, snapped to its guide or where it is.
    struct Edge {
        double value;
        std::optional<SVGuide> guide; // set when the free edge snapped
    };
    // A fixed value wins over any guide found and carries no guide itself, so a held edge can
    // never be chosen to drive the zoom.
    const auto edge = [](std::optional<double> fixed, double current, const Guide &found) {
        if (fixed)
            return Edge{*fixed, std::nullopt};
        if (found)
            return Edge{found->value, found};
        return Edge{current, std::nullopt};
    };
    const Edge L = edge(fMinX, e.minX, s.minX);
    const Edge R = edge(fMaxX, e.maxX, s.maxX);
    const Edge T = edge(fMinY, e.minY, s.minY);
    const Edge B = edge(fMaxY, e.maxY, s.maxY);

    std::vector<const Edge *> order;
    // Lists the edges that may drive the zoom, best first: the one opposite the held edge, then
    // those of the other axis. For a held corner the x edge decides, so with minimum x and maximum
    // y fixed the right edge is tried before the top.
    if (fMinX)
        order = {&R, &T, &B};
    else if (fMaxX)
        order = {&L, &T, &B};
    else if (fMaxY)
        order = {&T, &L, &R};
    else if (fMinY)
        order = {&B, &L, &R};

    if (order.empty()) {
        // No fixed edge: nothing moves; every snapped edge is reported.
        int nx = 0, ny = 0;
        for (const Edge *snapped : {&L, &R, &T, &B})
            if (snapped->guide) {
                announce(visualObject, transform, *snapped->guide, guideVertices);
                (isX(snapped->guide->type) ? nx : ny) += 1;
            }
        // These are the values read at the start, written back unchanged.
        transform->setX(tv.x);
        transform->setY(tv.y);
        transform->setZoom(tv.zoom);
        post(SVSnapGuidesShowNotification);
        return {nx, ny};
    }

    // Only one edge can drive, since a single zoom cannot in general satisfy guides on several
    // edges.
    const Edge *driving = nullptr;
    for (const Edge *candidate : order)
        if (candidate->guide) {
            driving = candidate;
            break;
        }
    std::pair<int, int> counts{0, 0};
    if (driving) {
        const bool xAxis = driving == &L || driving == &R;
        std::optional<double> zoom;
        if (xAxis) {
            if (fMinX || fMaxX) {
                // The size spans from the held edge to the guide. With the left edge fixed at
                // -100, a guide at 200 and a base width of 150, the zoom is 2 and x is 50. The
                // position moves only if the zoom is usable.
                zoom = fittedZoom(std::abs(L.value - R.value), w0);
                if (zoom)
                    tv.x = (L.value + R.value) / 2;
            } else {
                // No x edge is held, so the layer grows evenly around its x. With x = 20, a guide
                // at 170 and a base width of 200, the zoom is 300 / 200 = 1.5.
                zoom = fittedZoom(2 * std::abs(driving->guide->value - tv.x), w0);
            }
        } else {
            if (fMaxY || fMinY) {
                zoom = fittedZoom(std::abs(T.value - B.value), h0);
                if (zoom)
                    tv.y = (T.value + B.value) / 2;
            } else {
                zoom = fittedZoom(2 * std::abs(driving->guide->value - tv.y), h0);
            }
        }
        if (zoom) {
            tv.zoom = *zoom;
            // The new zoom changes the size on the other axis as well, so an edge held there would
            // drift. The position is set half the new size away from it: a left edge at -100, zoom
            // 2 and a base width of 150 give x = 50. Without a held edge on that axis, its
            // position stays.
            if (!xAxis) {
                if (fMinX)
                    tv.x = *fMinX + tv.zoom * w0 / 2;
                else if (fMaxX)
                    tv.x = *fMaxX - tv.zoom * w0 / 2;
            } else {
                if (fMaxY)
                    tv.y = *fMaxY - tv.zoom * h0 / 2;
                else if (fMinY)
                    tv.y = *fMinY + tv.zoom * h0 / 2;
            }
            counts = xAxis ? std::pair{1, 0} : std::pair{0, 1};
        } else {
            // No usable zoom: the values are still the original ones, and clearing this keeps the
            // guide from being announced.
            driving = nullptr;
        }
    }
    transform->setX(tv.x);
    transform->setY(tv.y);
    transform->setZoom(tv.zoom);
    if (driving)
        announce(visualObject, transform, *driving->guide, guideVertices);
    post(SVSnapGuidesShowNotification);
    return counts;
}

// Turns the layer onto the first matching angle guide and adds a cross marking the angle. Unlike
// the other snap operations it posts neither begin nor show, only the notification for the guide
// itself.
int SVStageGuidesMixin::snapRotation(const std::shared_ptr<SVVisualObject> &visualObject,
                                     const std::shared_ptr<SVTransform> &transform, double epsilon,
                                     std::vector<SVVertex> &guideVertices)
{
    if (!visualObject || !transform || !allowSnapping())
        return 0;
    const double r = transform->values().rotation;
    const SVGuide *found = nullptr;
    for (const SVGuide &g : rotationGuides())
        if (std::abs(r - g.value) < epsilon) {
            found = &g;
            break;
        }
    if (!found)
        return 0;
    // A copy, because the pointer refers into the stored list and would dangle if that list were
    // replaced during the calls below.
    const SVGuide guide = *found;
    transform->setRotation(guide.value);
    sendSnapGuidesNotification(visualObject, transform, guide);

    const SVTransform::Values tv = transform->values();
    const double a = guide.value * std::numbers::pi / 180.0;
    const QSizeF size = visualObject->size();
    // Half the length of each arm, scaled with the layer: a size of 400 by 300 at zoom 1.5 gives
    // 1.5 * 0.2 * 300 = 90 stage units.
    const double len = tv.zoom * rotationMarkerLength * std::min(size.width(), size.height());
    const double c = std::cos(a) * len;
    const double sn = std::sin(a) * len;
    const auto color = guideColorComponents(guide.color);
    const auto vertex = [&color](double x, double y) {
        return SVVertex(float(x), float(y), 0, 0, float(color[0]), float(color[1]), float(color[2]), float(color[3]));
    };
    const double x = tv.x;
    const double y = tv.y;
    // Vertices go in pairs, the two ends of an arm: first the arm along the angle, then the one
    // perpendicular to it, both centred on the layer's position.
    guideVertices.push_back(vertex(x - c, y - sn));
    guideVertices.push_back(vertex(x + c, y + sn));
    guideVertices.push_back(vertex(x + sn, y - c));
    guideVertices.push_back(vertex(x - sn, y + c));
    // The same two arms again, shifted by one stage unit, the first in y and the second in x.
    guideVertices.push_back(vertex(x - c, y - sn - 1));
    guideVertices.push_back(vertex(x + c, y + sn - 1));
    guideVertices.push_back(vertex(x + sn - 1, y - c));
    guideVertices.push_back(vertex(x - sn - 1, y + c));
    return 1;
}
