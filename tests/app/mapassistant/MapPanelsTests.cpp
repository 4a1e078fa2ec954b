// The panels of the map assistant's sidebar: which of their controls can be used in which state, and what
// the route and locations panels' buttons do to the assistant's lists.

#include "MapSheetFixtures.h"
#include "MapStateFixtures.h"

#include "mapassistant/SVMacEditMapView.h"
#include "mapassistant/SVMacMapAreaView.h"
#include "mapassistant/SVMacMapPanelLayout.h"
#include "mapassistant/SVMacMapPointsPanel.h"
#include "mapassistant/SVMacMapSearchView.h"

#include "platform/widgets/HVDisclosureButton.h"
#include "platform/widgets/HVPicker.h"

#include <QCheckBox>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace mapstatefixtures;

namespace {

QString gpx(const char *name)
{
    return testsupport::testDataPath(QStringLiteral("gpx/") + QString::fromLatin1(name));
}

// The three panels share one assistant, so an action in one can be seen in the others. The
// assistant is declared first because the panels are built from its controller, and it is
// destroyed last.
struct Panels {
    MapAssistant map;
    SVMacEditMapView mapPanel{map.controller};
    SVMacEditLocationsView locations{map.controller};
    SVMacEditRouteView route{map.controller};

    // A child widget reports itself visible only when its parents are shown, and the help box test
    // relies on that. The casts give the list a single element type.
    Panels()
    {
        for (QWidget *panel :
             {static_cast<QWidget *>(&mapPanel), static_cast<QWidget *>(&locations), static_cast<QWidget *>(&route)})
            panel->show();
    }
    // Writes to the style directly, past the open panel that choosing custom in the picker brings
    // up. The image is set before the type, so the type is never custom without an image.
    void useCustomImage()
    {
        map.controller->mapStyle().setCustomMapURL(QUrl::fromLocalFile(QStringLiteral("/tmp/Map.png")));
        map.controller->mapStyle().setMapType(SVMapType::custom);
    }
};

} // namespace

// Each case changes the state after the panels have been built, so the controls have to follow the
// change and not just start out right.
TEST(MapPanels, ControlsFollowTheMapTypeTheListsAndTheOpenPlaceList)
{
    struct Expected {
        bool search, importing, locationCommands, routeCommands, style, showRow;
    };
    struct Case {
        const char *what;
        std::function<void(Panels &)> make;
        Expected expected;
    };
    const RoutePoints one{polar(50, 8)};
    // Search and import depend on the map type, and an image turns them off. The commands for
    // locations or the route need a list with at least one point, so an empty route list counts as
    // none. An open place list turns off the whole style view, an image only its show row.
    const Case cases[] = {
        {"an empty drawn map", [](Panels &) {}, {true, true, false, false, true, true}},
        {"locations only",
         [&](Panels &p) { p.map.controller->route().setLocations(one); },
         {true, true, true, false, true, true}},
        {"a route only",
         [&](Panels &p) { p.map.controller->route().setPoints(one); },
         {true, true, false, true, true, true}},
        {"an empty route list",
         [](Panels &p) { p.map.controller->route().setPoints(RoutePoints()); },
         {true, true, false, false, true, true}},
        // A route drawn on an image can still be reversed and deleted.
        {"a custom image with a route and locations",
         [&](Panels &p) {
             p.useCustomImage();
             p.map.controller->route().setPoints(one);
             p.map.controller->route().setLocations(one);
         },
         {false, false, true, true, true, false}},
        {"the place list open",
         [](Panels &p) {
             auto &search = p.map.controller->searchController();
             search.setSearchText(QStringLiteral("Ber"));
             search.showSearchResults();
         },
         {true, true, false, false, false, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Panels p;
        c.make(p);
        const Expected &e = c.expected;
        // Both point panels share a base class, so their search field and import button are
        // checked in one loop.
        for (SVMacMapPointsPanel *panel :
             {static_cast<SVMacMapPointsPanel *>(&p.locations), static_cast<SVMacMapPointsPanel *>(&p.route)}) {
            SCOPED_TRACE(panel->objectName().toStdString());
            EXPECT_EQ(panel->searchView()->isEnabled(), e.search);
            EXPECT_EQ(panel->importButton()->isEnabled(), e.importing);
        }
        EXPECT_EQ(p.mapPanel.mapAreaView()->searchSlot()->isEnabled(), e.search);
        EXPECT_EQ(p.locations.deleteAllButton()->isEnabled(), e.locationCommands);
        EXPECT_EQ(p.route.reverseButton()->isEnabled(), e.routeCommands);
        EXPECT_EQ(p.route.deleteButton()->isEnabled(), e.routeCommands);
        EXPECT_EQ(p.mapPanel.styleView()->isEnabled(), e.style);
        EXPECT_EQ(p.mapPanel.styleView()->showRow()->isEnabled(), e.showRow);
    }
}

TEST(MapPanels, TheMapTypePickerWritesTheStyleAndCustomAsksForAnImage)
{
    Panels p;
    auto &style = p.map.controller->mapStyle();
    HVPicker &picker = *p.mapPanel.styleView()->mapTypePicker();
    // The values are those of the map types; the entry without one, ahead of custom, names no
    // type. choose() is given a value and not a row, so 4 below means custom although it is the
    // sixth entry.
    const std::vector<std::optional<int>> values = picker.itemValues();
    EXPECT_EQ(values, (std::vector<std::optional<int>>{0, 1, 2, 3, std::nullopt, 4}));

    ASSERT_TRUE(picker.choose(2));
    EXPECT_EQ(style.mapType(), SVMapType::satellite);
    EXPECT_EQ(p.map.undo().undoActionName(), QStringLiteral("Map Style"));

    // Points of interest, off with an image (keeping their value) and back with a drawn map.
    p.mapPanel.styleView()->pointsOfInterestToggle()->click();
    EXPECT_TRUE(style.showPOI());
    {
        // "Custom" asks for an image; cancelled, the map stays what it was.
        OpenPanel cancelled(std::nullopt);
        ASSERT_TRUE(picker.choose(4));
        ASSERT_TRUE(cancelled.shown);
        EXPECT_EQ(style.mapType(), SVMapType::satellite);
        // The choice of 4 must not stay in the picker once the panel is cancelled; it has to
        // return to the type the style still has.
        EXPECT_EQ(picker.shownValue(), 2);
    }
    p.useCustomImage();
    EXPECT_EQ(picker.shownValue(), 4) << "the picker names the custom image";
    EXPECT_FALSE(p.mapPanel.styleView()->showRow()->isEnabled());
    // Only the row is disabled; the toggle keeps its check mark, which is why the setting is still
    // on when a drawn map returns below.
    EXPECT_TRUE(p.mapPanel.styleView()->pointsOfInterestToggle()->isChecked());
    ASSERT_TRUE(picker.choose(1));
    EXPECT_EQ(style.mapType(), SVMapType::standardDark);
    EXPECT_TRUE(p.mapPanel.styleView()->showRow()->isEnabled());
    EXPECT_TRUE(style.showPOI());

    // A value that names no map type stores standard light.
    SVMacMapStyleView::setMapTypeValue(*p.map.controller, 17);
    // The picker's values end at 4, so 17 matches none. The dark style chosen before is replaced
    // and not kept.
    EXPECT_EQ(style.mapType(), SVMapType::standardLight);
}

// Follows the route through import, two reversals, a cancelled and a confirmed deletion, then goes
// back through the undo stack. The steps build on one another, so their order matters.
TEST(MapPanels, TheRoutePanelImportsReversesAndDeletesTheRoute)
{
    Panels p;
    Alerts alerts;
    const RoutePoints before{polar(1, 1)};
    p.map.controller->route().setLocations(before);
    {
        // The panel answers only inside this block, so the click on the import button has to
        // happen here too.
        OpenPanel chosen(gpx("waypoints-and-track.gpx"));
        p.route.importButton()->click();
    }
    // An assertion, because front() and back() are called on this list further down and need at
    // least one point.
    ASSERT_EQ(p.map.points().size(), 12u) << "the track becomes the route";
    EXPECT_FALSE(p.map.controller->route().locations()) << "the waypoints are not imported, the locations go";
    EXPECT_EQ(p.map.undo().undoActionName(), QStringLiteral("Load Travel Route"));
    EXPECT_TRUE(p.route.reverseButton()->isEnabled()) << "at once, without another step";
    EXPECT_TRUE(p.route.deleteButton()->isEnabled());

    const RoutePoints imported = p.map.points();
    p.route.reverseButton()->click();
    EXPECT_EQ(p.map.points().front(), imported.back());
    EXPECT_EQ(p.map.undo().undoActionName(), QStringLiteral("Reverse Direction"));
    // Reversing twice has to restore every point, not only the order of the two ends.
    p.route.reverseButton()->click();
    EXPECT_EQ(p.map.points(), imported);

    // The answer is the index of the alert's button: 1 cancels and 0 deletes. It has to be set
    // before the click that opens the alert.
    alerts.answer = 1;
    p.route.deleteButton()->click();
    EXPECT_EQ(p.map.points(), imported) << "Cancel keeps the route";
    alerts.answer = 0;
    p.route.deleteButton()->click();
    EXPECT_FALSE(p.map.controller->route().hasPoints());
    EXPECT_EQ(p.map.undo().undoActionName(), QStringLiteral("Delete Route"));
    EXPECT_FALSE(p.route.reverseButton()->isEnabled());
    // One alert for each click on delete, so neither the import nor the reversals asked anything.
    EXPECT_EQ(alerts.shown.size(), 2u);

    // Undoing the import brings back the route before it and the locations.
    while (p.map.undo().canUndo() && p.map.undo().undoActionName() != QStringLiteral("Load Travel Route"))
        p.map.undo().undo();
    // The loop has taken back the deletion and both reversals and stopped with the import on top.
    // This undo takes back the import itself, and because that is a single step the locations
    // return with it.
    p.map.undo().undo();
    EXPECT_FALSE(p.map.controller->route().hasPoints());
    EXPECT_EQ(p.map.locations(), before);
}

// The mirror image of the route panel: the same file gives its three waypoints here and its track
// is passed over, since this panel asks for waypoints only.
TEST(MapPanels, TheLocationsPanelImportsWaypointsAndDeletesAll)
{
    Panels p;
    Alerts alerts;
    p.map.controller->route().setPoints(RoutePoints{polar(1, 1), polar(2, 2)});
    {
        OpenPanel chosen(gpx("waypoints-and-track.gpx"));
        p.locations.importButton()->click();
    }
    EXPECT_EQ(p.map.locations().size(), 3u);
    EXPECT_FALSE(p.map.controller->route().points()) << "the track is not imported, the route goes";
    EXPECT_EQ(p.map.undo().undoActionName(), QStringLiteral("Load Locations"));
    EXPECT_TRUE(p.locations.deleteAllButton()->isEnabled());
    {
        // A file without waypoints says so and changes nothing.
        OpenPanel chosen(gpx("track-only.gpx"));
        p.locations.importButton()->click();
    }
    // The first import succeeded without an alert, so the single one recorded belongs to the file
    // without waypoints.
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(p.map.locations().size(), 3u);

    p.locations.deleteAllButton()->click();
    EXPECT_FALSE(p.map.controller->route().hasLocations());
    EXPECT_EQ(p.map.undo().undoActionName(), QStringLiteral("Delete All"));
    // The button goes off as soon as the list is empty, without another change to prompt it.
    EXPECT_FALSE(p.locations.deleteAllButton()->isEnabled());
}

TEST(MapPanels, TheHelpBoxesOpenAndCloseTogetherAndTheButtonsShareOneWidth)
{
    Panels p;
    SVMacQuickHelpView *boxes[] = {p.mapPanel.quickHelp(), p.locations.quickHelp(), p.route.quickHelp()};
    // The help entries are found by object name, and exactly one has to exist: none would mean a
    // missing entry, two a name used twice.
    EXPECT_EQ(boxes[0]->content()->findChildren<QWidget *>(QStringLiteral("EditMap.help.3")).size(), 1);
    EXPECT_EQ(boxes[2]->content()->findChildren<QWidget *>(QStringLiteral("EditRoute.help.5")).size(), 1);
    // The starting state is read and not assumed, so the test holds whether the boxes begin open
    // or closed.
    const bool open = boxes[0]->isExpanded();
    // Only the middle box is toggled. The others can follow only through the state they share in
    // the controller, which is checked after the loop.
    boxes[1]->headerButton()->toggle();
    for (SVMacQuickHelpView *box : boxes) {
        EXPECT_EQ(box->isExpanded(), !open);
        EXPECT_EQ(box->content()->isVisible(), !open);
    }
    EXPECT_EQ(p.map.controller->isQuickHelpExpanded(), !open);
    // Puts the shared state back to what the test found.
    boxes[1]->headerButton()->toggle();

    // The buttons come from two panels and carry texts of different lengths, so the minimum of 216
    // must not depend on the text.
    for (QPushButton *button : {p.locations.importButton(), p.locations.deleteAllButton(), p.route.importButton(),
                                p.route.reverseButton(), p.route.deleteButton()})
        EXPECT_GE(button->minimumWidth(), 216) << button->text().toStdString();
}
