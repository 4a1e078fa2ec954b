/*
 * Imports GPX files through the controller and compares the location list, the route, the map
 * area, the undo stack and the alerts with what was there before. One form of loadGPX takes a path
 * and goes straight to the file; the other takes only the two flags, tracks then waypoints, and
 * asks an open panel first. The Alerts and OpenPanel objects record what would have been shown, so
 * they have to exist before the import runs. A successful import is one undo step, and a refused
 * one leaves lists, area and undo stack alone.
 */
#include "MapStateFixtures.h"

#include "editingrenderers/SVGpxDocument.h"
#include "editingrenderers/SVMapRouteImport.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace mapstatefixtures;
using Result = Controller::GpxResult;

namespace {

QString fixture(const char *name)
{
    return testsupport::testDataPath(QStringLiteral("gpx/") + QString::fromLatin1(name));
}

// What the assistant had before the import: one location and a route of two points.
struct Loaded : MapAssistant {
    // Filling the lists may leave undo steps, so the stack is cleared last. From then on canUndo()
    // tells whether the import added a step, and a single undo has to empty the stack again.
    Loaded()
    {
        controller->route().setLocations(RoutePoints{polar(10.0, 10.0)});
        controller->route().setPoints(RoutePoints{polar(20.0, 20.0), polar(21.0, 21.0)});
        undo().removeAllActions();
    }
};

enum class Asked { tracks, waypoints, both };

// Rules out only the opposite choice, so both yields true here and in waypoints().
bool tracks(Asked asked)
{
    return asked != Asked::waypoints;
}

bool waypoints(Asked asked)
{
    return asked != Asked::tracks;
}

} // namespace

TEST(MapGpxImport, EachFileLoadsWhatWasAskedForOrSaysWhyNot)
{
    struct Case {
        const char *file;
        Asked asked;
        Result result;
        // Loaded counts (none: the list was removed; -1: kept as it was), the step's name or the alert's message.
        std::optional<int> locations;
        std::optional<int> points;
        // For a loaded file this is the undo step's name, compared as it stands. For a refused one
        // it is a key that goes through localizedString() before it is compared with the alert.
        const char *nameOrMessage;
    };
    // Asking for one kind removes the other list, but asking for both keeps a list the file has
    // nothing for: waypoints-only.gpx asked for both leaves the old route (-1), asked for
    // waypoints alone it drops it. At the thinning limit 999 points pass unchanged, while 1000 and
    // 5000 both come out as 1001.
    const Case cases[] = {
        {"waypoints-only.gpx", Asked::waypoints, Result::loaded, 3, std::nullopt, "Load Locations"},
        {"waypoints-only.gpx", Asked::tracks, Result::nothingToLoad, -1, -1, "GPX.invalid.message2"},
        {"waypoints-only.gpx", Asked::both, Result::loaded, 3, -1, "Load Locations"},
        {"track-only.gpx", Asked::tracks, Result::loaded, std::nullopt, 12, "Load Travel Route"},
        {"track-only.gpx", Asked::waypoints, Result::nothingToLoad, -1, -1, "GPX.invalid.message3"},
        {"waypoints-and-track.gpx", Asked::waypoints, Result::loaded, 3, std::nullopt, "Load Locations"},
        {"waypoints-and-track.gpx", Asked::tracks, Result::loaded, std::nullopt, 12, "Load Travel Route"},
        {"waypoints-and-track.gpx", Asked::both, Result::loaded, 3, 12, "Load Travel Route"},
        {"route-only.gpx", Asked::both, Result::nothingToLoad, -1, -1, "GPX.invalid.message1"},
        {"route-only.gpx", Asked::tracks, Result::nothingToLoad, -1, -1, "GPX.invalid.message2"},
        {"track-999.gpx", Asked::tracks, Result::loaded, std::nullopt, 999, "Load Travel Route"},
        {"track-1000.gpx", Asked::tracks, Result::loaded, std::nullopt, 1001, "Load Travel Route"},
        {"track-5000.gpx", Asked::tracks, Result::loaded, std::nullopt, 1001, "Load Travel Route"},
    };
    for (const Case &c : cases) {
        // The number in the trace is the position in Asked: 0 for tracks, 1 for waypoints, 2 for
        // both.
        SCOPED_TRACE(std::string(c.file) + " asked " + std::to_string(int(c.asked)));
        Loaded map;
        Alerts alerts;
        // Plain auto copies the lists, so the import cannot change the values it is later compared
        // with.
        const auto locationsBefore = map.controller->route().locations();
        const auto pointsBefore = map.controller->route().points();
        const MapRect areaBefore = map.area().mapRect();

        EXPECT_EQ(map.controller->loadGPX(fixture(c.file), tracks(c.asked), waypoints(c.asked)), c.result);
        const auto &locations = map.controller->route().locations();
        const auto &points = map.controller->route().points();
        if (c.result != Result::loaded) {
            // An assertion and not an expectation, because the lines after it read shown[0], which
            // must exist. A failure here ends the whole test, not only this case.
            ASSERT_EQ(alerts.shown.size(), 1u);
            EXPECT_EQ(alerts.shown[0].identifier, QStringLiteral("mapAssistant.gpxInvalid"));
            EXPECT_EQ(alerts.shown[0].informativeText,
                      Controller::localizedString(QString::fromLatin1(c.nameOrMessage)));
            EXPECT_EQ(locations, locationsBefore);
            EXPECT_EQ(points, pointsBefore);
            EXPECT_EQ(map.area().mapRect(), areaBefore);
            EXPECT_FALSE(map.undo().canUndo());
            continue;
        }
        EXPECT_TRUE(alerts.shown.empty());
        // Reads the three meanings of the expected count. The assertion inside it leaves only this
        // lambda, so the remaining checks of the case still run.
        const auto expectList = [](const std::optional<RoutePoints> &list, std::optional<int> count,
                                   const std::optional<RoutePoints> &before, const char *what) {
            if (!count) {
                EXPECT_FALSE(list.has_value()) << what << " removed";
            } else if (*count < 0) {
                EXPECT_EQ(list, before) << what << " kept";
            } else {
                ASSERT_TRUE(list.has_value()) << what;
                EXPECT_EQ(int(list->size()), *count) << what;
            }
        };
        expectList(locations, c.locations, locationsBefore, "locations");
        expectList(points, c.points, pointsBefore, "route");

        // The area shows what was loaded, and the whole import is one step under what it loaded.
        RoutePoints all = locations.value_or(RoutePoints());
        // A missing list counts as empty here, and a kept list counts in full: for
        // waypoints-only.gpx asked for both, the area must enclose the three new locations and the
        // two old route points.
        const RoutePoints route = points.value_or(RoutePoints());
        all.insert(all.end(), route.begin(), route.end());
        EXPECT_EQ(map.area().mapRect(),
                  SVMapRouteImport::enclosingMapRect(all, map.show.document->settings()->values(), 0.33));
        EXPECT_EQ(map.undo().undoActionName(), QString::fromLatin1(c.nameOrMessage));
        // One undo must restore both lists and the area together. If the import registered them as
        // separate steps, canUndo() would still be true on the next line.
        map.undo().undo();
        EXPECT_FALSE(map.undo().canUndo());
        EXPECT_EQ(map.controller->route().locations(), locationsBefore);
        EXPECT_EQ(map.controller->route().points(), pointsBefore);
        EXPECT_EQ(map.area().mapRect(), areaBefore);
    }
}

// The three imports run on one assistant, so each also shows that a new track replaces the route
// before it: after 999 points the next import gives 1001, not a sum.
TEST(MapGpxImport, WaypointsKeepTheirNamesAndLongTracksAreThinnedKeepingTheirLastPoint)
{
    Loaded map;
    const Alerts alerts;
    map.controller->loadGPX(fixture("waypoints-only.gpx"), false, true);
    const RoutePoints locations = map.locations();
    ASSERT_EQ(locations.size(), 3u);
    EXPECT_EQ(locations[0].waypointName, QStringLiteral("Geneva"));
    EXPECT_DOUBLE_EQ(locations[0].altitude, 375.0);
    EXPECT_EQ(locations[1].waypointName, QStringLiteral("Bern"));
    EXPECT_DOUBLE_EQ(locations[1].altitude, 0.0) << "a waypoint without elevation";
    EXPECT_EQ(locations[0].coordinates, RoutePoint::Coordinates::polar);

    map.controller->loadGPX(fixture("track-999.gpx"), true, false);
    const RoutePoints whole = map.points();
    ASSERT_EQ(whole.size(), 999u);
    EXPECT_DOUBLE_EQ(whole[1].latitude, 46.0001) << "999 points are taken point for point";

    map.controller->loadGPX(fixture("track-1000.gpx"), true, false);
    const RoutePoints thinned = map.points();
    ASSERT_EQ(thinned.size(), 1001u);
    // The thinned point at index 1 is the mean of the first two track points, 46.0 and 46.0001,
    // which is 46.00005. It is compared with a tolerance because averaging may round.
    EXPECT_NEAR(thinned[1].latitude, (46.0 + 46.0001) / 2.0, 1e-9) << "an average of the points so far";
    // The track climbs by 0.0001 degrees a point, so its thousandth point is at 46.0999. Averaging
    // it would end the route short of the track's real end.
    EXPECT_DOUBLE_EQ(thinned.back().latitude, 46.0 + 999 * 1e-4) << "the last point as it is";
}

TEST(MapGpxImport, AFileThatCannotBeReadIsNamedInAnAlertWithTheReadersReason)
{
    struct Case {
        const char *what;
        QString path;
    };
    const Case cases[] = {
        {"not XML", fixture("not-xml.gpx")},
        {"a document type declaration", fixture("with-doctype.gpx")},
        {"no such file", fixture("no-such-file.gpx")},
    };
    for (const Case &c : cases) {
        Loaded map;
        Alerts alerts;
        const auto pointsBefore = map.controller->route().points();
        EXPECT_EQ(map.controller->loadGPX(c.path, true, true), Result::unreadable) << c.what;
        ASSERT_EQ(alerts.shown.size(), 1u) << c.what;
        EXPECT_EQ(alerts.shown[0].identifier, QStringLiteral("mapAssistant.gpxUnreadable")) << c.what;
        EXPECT_EQ(alerts.shown[0].icon, QMessageBox::Critical);
        QString reason;
        // Reads the same file directly to learn the reader's own message, so the test does not fix
        // its wording. If nothing is thrown, reason stays empty and the assertion below fails.
        try {
            SVGpxDocument::read(c.path);
        } catch (const std::exception &error) {
            reason = QString::fromUtf8(error.what());
        }
        // Every string contains the empty one, so without this check the comparison with the alert
        // text would pass on no reason at all.
        ASSERT_FALSE(reason.isEmpty()) << c.what;
        EXPECT_TRUE(alerts.shown[0].informativeText.contains(reason)) << c.what;
        EXPECT_EQ(map.controller->route().points(), pointsBefore) << c.what;
        EXPECT_FALSE(map.undo().canUndo()) << c.what;
    }
}

TEST(MapGpxImport, ThePanelAsksForOneGpxFileAndCancellingChangesNothing)
{
    {
        // The inner block ends the life of the cancelling panel before the one that answers with a
        // file is created.
        Loaded map;
        // No path stands for Cancel. The panel still records the options it was opened with, which
        // are checked below.
        const OpenPanel panel(std::nullopt);
        const auto before = map.controller->route().points();
        map.controller->loadGPX(true, false);
        ASSERT_TRUE(panel.shown.has_value());
        EXPECT_FALSE(panel.shown->allowsMultipleSelection);
        EXPECT_FALSE(panel.shown->canChooseDirectories);
        EXPECT_TRUE(panel.shown->allowedNameFilters.contains(QStringLiteral("*.gpx")));
        EXPECT_EQ(map.controller->route().points(), before);
        EXPECT_FALSE(map.undo().canUndo());
    }
    Loaded map;
    const OpenPanel panel(fixture("track-only.gpx"));
    map.controller->loadGPX(true, false);
    EXPECT_EQ(map.points().size(), 12u);
    EXPECT_FALSE(map.controller->route().locations().has_value()) << "the route panel's import removes the locations";
}
