/*
 * Turns the press, drag and release on the custom map image into calls on the map assistant, with
 * one small class for each kind of edit. make() picks the class; a class overrides just the mouse
 * methods it needs and inherits empty ones for the rest. A gesture stores no positions: it works
 * from index() and the image point of the current event, and the progress of an edit stays in the
 * controller. Each handler locks the weak controller for one call, which keeps the assistant alive
 * during that call and makes the event do nothing once it is gone.
 */
#include "SVMapImageGesture.h"

#include "SVMacMapAssistantViewController.h"

namespace {

using Controller = SVMacMapAssistantViewController;

// The pixels go in as they are, x first, with no projection to latitude and longitude.
SVMapObject::RoutePoint routePoint(const QPointF &imagePoint)
{
    return SVMapObject::RoutePoint::custom(imagePoint.x(), imagePoint.y());
}

// A custom point keeps y in its latitude and x in its longitude.
platform::MapCoordinate coordinate(const QPointF &imagePoint)
{
    // Latitude comes first, so the order is swapped: image point (120, 40) becomes latitude 40,
    // longitude 120.
    return {imagePoint.y(), imagePoint.x()};
}

// Acts on the press alone. A drag after it reaches the empty base method, so the new location
// stays where the press put it, and index() plays no part.
class AddLocation final : public SVMapImageGesture {
public:
    using SVMapImageGesture::SVMapImageGesture;
    Kind kind() const override { return Kind::addLocation; }
    void mouseDown(const QPointF &imagePoint) override
    {
        if (const auto assistant = controller())
            assistant->addLocation(routePoint(imagePoint));
    }
};

// The press does nothing, so a click without a drag leaves the location alone. The first drag puts
// the location on the pointer itself; the distance between the two at the press is not kept.
class MoveLocation final : public SVMapImageGesture {
public:
    using SVMapImageGesture::SVMapImageGesture;
    Kind kind() const override { return Kind::moveLocation; }
    void mouseDragged(const QPointF &imagePoint) override
    {
        if (const auto assistant = controller())
            assistant->moveLocation(index(), coordinate(imagePoint));
    }
};

// Deletes at the press and ignores the drag and the release, so one gesture removes one location.
// After that index() no longer names the deleted location and is not used again.
class DeleteLocation final : public SVMapImageGesture {
public:
    using SVMapImageGesture::SVMapImageGesture;
    Kind kind() const override { return Kind::deleteLocation; }
    void mouseDown(const QPointF &) override
    {
        if (const auto assistant = controller())
            assistant->deleteLocation(index());
    }
};

// Makes the same call at the press as InsertRoutePoint but does not follow the drag.
class AddRoutePoint final : public SVMapImageGesture {
public:
    using SVMapImageGesture::SVMapImageGesture;
    Kind kind() const override { return Kind::addRoutePoint; }
    void mouseDown(const QPointF &imagePoint) override
    {
        if (const auto assistant = controller())
            assistant->addRoutePoint(routePoint(imagePoint));
    }
};

// The press puts a point into the segment under it; the drag that follows moves that point.
class InsertRoutePoint final : public SVMapImageGesture {
public:
    using SVMapImageGesture::SVMapImageGesture;
    Kind kind() const override { return Kind::insertRoutePoint; }
    void mouseDown(const QPointF &imagePoint) override
    {
        if (const auto assistant = controller())
            assistant->addRoutePoint(routePoint(imagePoint));
    }
    // The press leaves index() unchanged in this class, so the drag moves whichever point index()
    // names by then.
    void mouseDragged(const QPointF &imagePoint) override
    {
        if (const auto assistant = controller())
            assistant->moveRoutePoint(index(), coordinate(imagePoint));
    }
};

// Works on a point that exists before the press, so index() must name it from the start.
class MoveRoutePoint final : public SVMapImageGesture {
public:
    using SVMapImageGesture::SVMapImageGesture;
    Kind kind() const override { return Kind::moveRoutePoint; }
    void mouseDragged(const QPointF &imagePoint) override
    {
        if (const auto assistant = controller())
            assistant->moveRoutePoint(index(), coordinate(imagePoint));
    }
};

// The segment being bent is kept in the controller, not in index(). The image point is passed on
// as it is, without the swap into a coordinate that the moving kinds make.
class BendRouteSegment final : public SVMapImageGesture {
public:
    using SVMapImageGesture::SVMapImageGesture;
    Kind kind() const override { return Kind::bendRouteSegment; }
    void mouseDown(const QPointF &imagePoint) override
    {
        if (const auto assistant = controller())
            assistant->beginBendingRouteSegment(imagePoint);
    }
    void mouseDragged(const QPointF &imagePoint) override
    {
        if (const auto assistant = controller())
            assistant->continueBendingRouteSegment(imagePoint);
    }
    void mouseUp(const QPointF &) override
    {
        // Ends the bend; a segment left set here would outlive the gesture.
        if (const auto assistant = controller())
            assistant->bendSegmentIndex.reset();
    }
};

// Like DeleteLocation, finished with the press: the drag and the release change nothing.
class DeleteRoutePoint final : public SVMapImageGesture {
public:
    using SVMapImageGesture::SVMapImageGesture;
    Kind kind() const override { return Kind::deleteRoutePoint; }
    void mouseDown(const QPointF &) override
    {
        if (const auto assistant = controller())
            assistant->deleteRoutePoint(index());
    }
};

} // namespace

// The result is never null: none leaves the switch and gets the base gesture at the end. The
// switch has no default label, so a compiler can warn about a kind that was added without a case.
std::shared_ptr<SVMapImageGesture> SVMapImageGesture::make(Kind kind, const std::shared_ptr<Controller> &controller,
                                                           qsizetype index)
{
    switch (kind) {
    case Kind::none:
        break;
    case Kind::addLocation:
        return std::make_shared<AddLocation>(controller, index);
    case Kind::moveLocation:
        return std::make_shared<MoveLocation>(controller, index);
    case Kind::deleteLocation:
        return std::make_shared<DeleteLocation>(controller, index);
    case Kind::addRoutePoint:
        return std::make_shared<AddRoutePoint>(controller, index);
    case Kind::insertRoutePoint:
        return std::make_shared<InsertRoutePoint>(controller, index);
    case Kind::moveRoutePoint:
        return std::make_shared<MoveRoutePoint>(controller, index);
    case Kind::bendRouteSegment:
        return std::make_shared<BendRouteSegment>(controller, index);
    case Kind::deleteRoutePoint:
        return std::make_shared<DeleteRoutePoint>(controller, index);
    }
    return std::make_shared<SVMapImageGesture>(controller, index);
}

SVMapImageGesture::SVMapImageGesture(const std::shared_ptr<Controller> &controller, qsizetype index)
    : m_controller(controller), m_index(index)
{
}

SVMapImageGesture::~SVMapImageGesture() = default;

// Empty rather than pure, so that the base can itself be made for Kind::none and a kind can leave
// out the events it does not need.
void SVMapImageGesture::mouseDown(const QPointF &)
{
}

void SVMapImageGesture::mouseDragged(const QPointF &)
{
}

void SVMapImageGesture::mouseUp(const QPointF &)
{
}
