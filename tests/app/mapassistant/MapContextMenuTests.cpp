// The context menu of the assistant's drawn map: its items by edit mode and by what lies under the pointer,
// the opacity marks, and items that act where the menu was opened and only while the map is there.

#include "MapViewFixtures.h"

#include "pane/SVMacModalPrompts.h"

#include <QMenu>
#include <gtest/gtest.h>

// This file's own names, apart from those of the test files compiled with it.
namespace map_context_menu_tests {

using namespace mapviewfixtures;

namespace {

// The menu's items as their titles, "-" for a separator, a submenu as "title >".
QStringList titles(const QMenu &menu)
{
    QStringList result;
    for (const QAction *action : menu.actions()) {
        if (action->isSeparator())
            result << QStringLiteral("-");
        else if (action->menu())
            result << action->text() + QStringLiteral(" >");
        else
            result << action->text();
    }
    return result;
}

// The first action with exactly this title, or null. Only the given menu's own level is searched,
// so an entry of a submenu takes a second call on the owning action's menu(). Tests that look for
// a missing item rely on the null.
QAction *item(const QMenu &menu, const QString &title)
{
    for (QAction *action : menu.actions()) {
        if (action->text() == title)
            return action;
    }
    return nullptr;
}

} // namespace

TEST(MapContextMenu, OffersTheItemsOfTheModeAndOfWhatLiesUnderThePointer)
{
    ShownMap shown;
    // The route runs level at y 300 and the one location sits 150 below it, so each pointer
    // position in the cases meets one kind of thing at most.
    RoutePoints route = shown.pointsAt({{200, 300}, {400, 300}, {600, 300}});
    shown.setRoute(route);
    shown.setLocations(shown.pointsAt({{300, 450}}));
    // With no items of the map's own the first group has no separator before it.
    const QString pointItems = QStringLiteral("Waypoint|Opacity From Here >|-|Delete Route Point");
    struct Case {
        const char *what;
        Controller::EditMode mode;
        QPointF at;
        QString items;
    };
    // The titles are joined with "|", so one string checks the items, their order and the
    // separators at once, and "" stands for a menu without items. The segment case is at (300,
    // 302): 2 off the line from (200, 300) to (400, 300) but 100 from either end, so it counts as
    // the segment and not as a point.
    const Case cases[] = {
        {"a route point", Controller::EditMode::route, {400, 300}, pointItems},
        {"a segment between points", Controller::EditMode::route, {300, 302}, "Delete Route"},
        {"empty map in route mode", Controller::EditMode::route, {300, 500}, ""},
        {"a location in route mode", Controller::EditMode::route, {300, 450}, ""},
        {"a location", Controller::EditMode::locations, {300, 450}, "Delete Location"},
        {"empty map in locations mode", Controller::EditMode::locations, {500, 100}, "Add Location"},
        {"a route point in locations mode", Controller::EditMode::locations, {400, 300}, "Add Location"},
        {"a route point in map mode", Controller::EditMode::map, {400, 300}, ""},
        {"a location in map mode", Controller::EditMode::map, {300, 450}, ""},
    };
    for (const Case &c : cases) {
        // The mode has to be set before the menu is asked for, since the items are chosen for the
        // mode in force at that time.
        shown.controller->setEditMode(c.mode);
        const auto menu = shown.map().menu(c.at);
        EXPECT_EQ(titles(*menu).join(QLatin1Char('|')).toStdString(), c.items.toStdString()) << c.what;
    }
}

TEST(MapContextMenu, TheOpacityItemsMarkThePointsOpacityOnlyWhenItIsOneOfThem)
{
    ShownMap shown;
    shown.controller->setEditMode(Controller::EditMode::route);
    RoutePoints route = shown.pointsAt({{200, 300}, {400, 300}, {600, 300}});
    // The first point keeps no opacity at all, which is not the same as storing 1: its menu marks
    // 100%, yet the value stays unset.
    route[1].opacity = 0.3;
    route[2].opacity = 0.25;
    shown.setRoute(route);
    struct Case {
        const char *what;
        QPointF at;
        QString checked;
    };
    const Case cases[] = {
        {"no opacity of its own: the run's 1", {200, 300}, QStringLiteral("100%")},
        {"0.3", {400, 300}, QStringLiteral("30%")},
        {"0.25 matches none", {600, 300}, QString()},
    };
    for (const Case &c : cases) {
        const auto menu = shown.map().menu(c.at);
        QAction *opacity = item(*menu, QStringLiteral("Opacity From Here"));
        ASSERT_NE(opacity, nullptr) << c.what;
        ASSERT_NE(opacity->menu(), nullptr) << c.what;
        // The marked levels are collected in a list rather than looked up singly, so a second mark
        // fails the test just as a missing one does.
        QStringList all;
        QStringList checked;
        for (const QAction *level : opacity->menu()->actions()) {
            all << level->text();
            if (level->isChecked())
                checked << level->text();
        }
        EXPECT_EQ(all.size(), 11) << c.what;
        EXPECT_EQ(all.front(), QStringLiteral("0%"));
        EXPECT_EQ(all.back(), QStringLiteral("100%"));
        // An empty c.checked stands for no mark at all. 0.25 has to end there: it may not be
        // rounded to a neighbouring level, which would show an opacity the point does not have.
        EXPECT_EQ(checked, c.checked.isEmpty() ? QStringList() : QStringList{c.checked}) << c.what;
    }

    // Choosing a level sets it from that point on, as one step.
    const auto menu = shown.map().menu({200, 300});
    // The item and its submenu can be used unchecked here, as the first case above has already
    // asserted both for this same point.
    QAction *half = item(*item(*menu, QStringLiteral("Opacity From Here"))->menu(), QStringLiteral("50%"));
    half->trigger();
    EXPECT_EQ(shown.controller->route().points()->front().opacity, 0.5);
    shown.undo().undo();
    // One undo has to bring back the unset opacity, not a stored 1.
    EXPECT_FALSE(shown.controller->route().points()->front().opacity.has_value());
}

TEST(MapContextMenu, TheWaypointAndCurveItemsFollowThePointAndActOnIt)
{
    ShownMap shown;
    shown.controller->setEditMode(Controller::EditMode::route);
    RoutePoints route = shown.pointsAt({{200, 300}, {600, 300}});
    // A name is what makes this point a waypoint, so the item starts checked and choosing it takes
    // the waypoint away.
    route[0].waypointName = QStringLiteral("Start");
    shown.setRoute(route);

    auto menu = shown.map().menu({200, 300});
    QAction *waypoint = item(*menu, QStringLiteral("Waypoint"));
    ASSERT_NE(waypoint, nullptr);
    EXPECT_TRUE(waypoint->isChecked());
    EXPECT_EQ(item(*menu, QStringLiteral("Delete Route Curve")), nullptr) << "not a curve point";
    waypoint->trigger();
    EXPECT_FALSE(shown.controller->route().points()->front().isWaypoint());

    // A bent segment's points offer to delete the curve.
    mapsheetfixtures::drag(shown.map(), {{400, 300}, {400, 250}, {400, 200}}, Qt::AltModifier);
    // Bending the single segment turns 2 points into 33, so 31 lie between the ends. Index 10 is
    // therefore one of the curve's points and neither end (0 or 32), and deleting the curve leaves
    // 2 again.
    ASSERT_EQ(shown.controller->route().points()->size(), 33u);
    const QPointF curvePoint = shown.viewPointOf((*shown.controller->route().points())[10]);
    menu = shown.map().menu(curvePoint);
    QAction *deleteCurve = item(*menu, QStringLiteral("Delete Route Curve"));
    ASSERT_NE(deleteCurve, nullptr);
    deleteCurve->trigger();
    EXPECT_EQ(shown.controller->route().points()->size(), 2u);
}

TEST(MapContextMenu, DeleteRouteAsksAndThenRemovesTheWholeRoute)
{
    ShownMap shown;
    shown.controller->setEditMode(Controller::EditMode::route);
    shown.setRoute(shown.pointsAt({{200, 300}, {400, 300}, {600, 300}}));
    int asked = 0;
    int answer = 1;
    // The answerer stands in for the alert and holds both variables by reference, so changing
    // answer later changes the next reply: 1 declines, 0 confirms.
    SVMacModalPrompts::answerers().alert = [&](const SVMacModalPrompts::Alert &) {
        ++asked;
        return answer;
    };
    // One below the line and 100 from the points at 400 and 600, so the menu is the segment's.
    const auto menu = shown.map().menu({500, 301});
    QAction *deleteRoute = item(*menu, QStringLiteral("Delete Route"));
    ASSERT_NE(deleteRoute, nullptr);
    deleteRoute->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(shown.controller->route().points()->size(), 3u) << "declined";
    answer = 0;
    // The same item of the same menu is chosen again. After a declined alert it must still work
    // and ask anew.
    deleteRoute->trigger();
    EXPECT_FALSE(shown.controller->route().hasPoints()) << "the whole route, not only the segment";
    // The answerers outlast this test while the lambda refers to its local variables, so it is
    // taken out before they go.
    SVMacModalPrompts::answerers() = {};
}

TEST(MapContextMenu, AddLocationPlacesItWhereTheMenuOpenedAndDoesNothingOnceTheMapIsGone)
{
    ShownMap shown;
    shown.controller->setEditMode(Controller::EditMode::locations);
    const QPointF opened(420, 180);
    auto menu = shown.map().menu(opened);
    QAction *add = item(*menu, QStringLiteral("Add Location"));
    ASSERT_NE(add, nullptr);
    // The pointer has moved on by the time the item is chosen.
    mapsheetfixtures::sendMouse(shown.map(), QEvent::MouseMove, {10, 10}, Qt::NoButton, Qt::NoButton);
    add->trigger();
    const auto &locations = shown.controller->route().locations();
    ASSERT_TRUE(locations && locations->size() == 1);
    // The location is projected back into the view and may differ by up to 1 from where the menu
    // opened. The later pointer position (10, 10) is far outside that, so a location placed there
    // would fail.
    EXPECT_NEAR(shown.viewPointOf(locations->front()).x(), opened.x(), 1.0);
    EXPECT_NEAR(shown.viewPointOf(locations->front()).y(), opened.y(), 1.0);
    EXPECT_EQ(locations->front().waypointName, QString(QLatin1String("")));

    // A menu that outlives its map.
    menu = shown.map().menu({100, 100});
    add = item(*menu, QStringLiteral("Add Location"));
    // Only the map goes; the controller lives on. The item must notice this when it is chosen, and
    // the count stays at the 1 location added above.
    shown.wrapper.reset();
    add->trigger();
    EXPECT_EQ(shown.controller->route().locations()->size(), 1u);
}

} // namespace map_context_menu_tests
