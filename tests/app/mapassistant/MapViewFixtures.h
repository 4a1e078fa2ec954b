#pragma once

// What the tests of the assistant's drawn map share: an assistant over a new slideshow with a 1920 × 1080
// stage, and the map view wrapper shown offscreen at a fixed size over a tile source that draws nothing,
// so that the frame, the route and the annotations are all there is on the map.

#include "mapassistant/SVMacMapAssistantViewController.h"
#include "mapassistant/SVMacMapView.h"
#include "mapassistant/SVMapViewNative.h"

#include "AuthoringFixtures.h"
#include "MapSheetFixtures.h"
#include "support/TestSupport.h"

#include "platform/foundation/UndoManager.h"
#include "platform/maps/MapProjection.h"
#include "platform/maptiles/MapTileSource.h"

#include <QApplication>
#include <functional>
#include <memory>

namespace mapviewfixtures {

using Controller = SVMacMapAssistantViewController;
using RoutePoint = SVMapObject::RoutePoint;
using RoutePoints = SVMapObject::RoutePoints;
using platform::MapRect;

// Answers no tile: the map stays blank.
class BlankTileSource : public platform::MapTileSource {
public:
    QString identifier() const override { return QStringLiteral("blank"); }
    platform::Cancellable request(const platform::MapTileKey &, platform::MapStyle, Completion) override { return {}; }
    QString status(platform::MapStyle) const override { return {}; }
};

// Runs the event loop for a while: long enough for the debounced, throttled and delayed work of the map
// (at most 0.1 s) on an idle machine. Where a test waits for a result, it waits for it (waitFor).
inline void settle(int milliseconds = 150)
{
    testsupport::drainMainQueue();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    testsupport::spinUntil([until] { return std::chrono::steady_clock::now() >= until; });
    testsupport::drainMainQueue();
}

// Runs the event loop until the condition holds; answers whether it came to hold.
inline bool waitFor(const std::function<bool()> &condition)
{
    return testsupport::spinUntil(condition, std::chrono::seconds(20));
}

struct Assistant {
    authoringfixtures::Show show;
    std::shared_ptr<Controller> controller;

    Assistant()
    {
        show.document->settings()->setWidth(1920);
        show.document->settings()->setHeight(1080);
        controller = Controller::make(nullptr, show.document);
    }

    platform::UndoManager &undo() const { return *controller->undoManager(); }
    Controller::MapArea &area() const { return controller->mapArea(); }
};

// The assistant's map shown at 800 × 600 with the map area's visible rectangle.
struct ShownMap : Assistant {
    std::unique_ptr<SVMacMapView> wrapper;

    ShownMap()
    {
        wrapper = std::make_unique<SVMacMapView>(controller, nullptr, std::make_shared<BlankTileSource>());
        wrapper->resize(800, 600);
        wrapper->show();
        // The window system gives the window its size in its own time; then the map shows the area's
        // visible rectangle and reports back what it shows.
        waitFor([this] { return map().width() == 800 && map().height() == 600; });
        waitFor([this] { return area().viewRect() == map().visibleMapRect(); });
        settle();
    }

    SVMapViewNative &map() const { return wrapper->nativeView(); }
    // The frame of the map area in the map's view points.
    QRectF frame() const { return map().viewRect(area().mapRect()); }
    // The route point at a view point of the map.
    RoutePoint pointAt(QPointF at) const
    {
        const platform::MapCoordinate c = map().coordinate(at);
        return RoutePoint::polar(c.latitude, c.longitude);
    }
    QPointF viewPointOf(const RoutePoint &point) const
    {
        return map().viewPoint(platform::MapProjection::mapPoint({point.latitude, point.longitude}));
    }
    // Sets the route without an undo step, as if it had been there from the start.
    void setRoute(const RoutePoints &points) const
    {
        undo().disableUndoRegistration();
        controller->setRoutePoints(points);
        undo().enableUndoRegistration();
        waitFor([this, &points] { return map().annotationsRoute.size() == points.size(); });
        settle(20);
    }
    void setLocations(const RoutePoints &locations) const
    {
        undo().disableUndoRegistration();
        controller->setLocations(locations);
        undo().enableUndoRegistration();
        waitFor([this, &locations] { return map().annotationsLocations.size() == locations.size(); });
    }
    // Route points at view points of the map.
    RoutePoints pointsAt(std::initializer_list<QPointF> at) const
    {
        RoutePoints points;
        for (const QPointF &p : at)
            points.push_back(pointAt(p));
        return points;
    }
};

} // namespace mapviewfixtures
