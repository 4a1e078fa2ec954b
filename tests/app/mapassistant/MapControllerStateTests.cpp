/*
 * Checks the state the map assistant's controller starts with and keeps, and the ways its sheet is
 * opened. The first tests work on a MapAssistant fixture: they write preferences or build a layer,
 * call reopen() and read style, area and route back from the controller. Gestures and the undo
 * keys are then followed through the assistant's own history, which is separate from the
 * document's. The window tests build a document window instead and find the assistant among the
 * presented sheets. They cancel each sheet before opening the next, because they count on exactly
 * one being shown.
 */
#include "MapStateFixtures.h"

#include "MenuFixtures.h"

#include "controls/SVModalSheetController.h"
#include "document/SVMediaFileRef.h"
#include "optionsviews/SVMacOptionsContainerViewController.h"
#include "optionsviews/SVMacOptionsView.h"
#include "optionsviews/SVOptionsContext.h"
#include "sidebar/SVMacSidebarViewController.h"
#include "slideshow/SVSlideObject.h"
#include "window/SVMacDocumentWindowController.h"
#include "window/SVWindowMenuTable.h"

#include "support/TestSupport.h"

#include <QAction>
#include <QImage>
#include <algorithm>
#include <gtest/gtest.h>
#include <limits>

using namespace mapstatefixtures;

namespace {

// A layer whose every coordinate differs, so that swapped points and locations or a mixed-up
// latitude and longitude would show. Its area starts at (1.0e8, 9.0e7) and measures 16000 by 9000.
// An empty zoomRange is passed on as it is, which gives a layer that never stored its room.
std::shared_ptr<SVMapObject> layerWith(SVMapType type, bool showPOI, std::optional<double> zoomRange)
{
    auto layer = SVModelObject::make<SVMapObject>(nullptr, nullptr);
    layer->setMapType(type.rawValue());
    layer->setShowPOI(showPOI);
    layer->setZoomRange(zoomRange);
    layer->setMinX(1.0e8);
    layer->setMaxX(1.0e8 + 16000.0);
    layer->setMinY(9.0e7);
    layer->setMaxY(9.0e7 + 9000.0);
    layer->setPoints(RoutePoints{polar(1.0, 2.0), polar(3.0, 4.0)});
    layer->setLocations(RoutePoints{polar(5.0, 6.0)});
    return layer;
}

// The sheets shown over the window, as the map assistant's controllers.
std::vector<std::shared_ptr<Controller>> presentedMapAssistants()
{
    // The list of presented sheets may hold other kinds too, so the cast keeps only the
    // assistants. The result shares ownership: a controller stays alive for as long as the caller
    // holds the vector, even after its sheet is cancelled.
    std::vector<std::shared_ptr<Controller>> found;
    for (const auto &sheet : SVModalSheetController::presentedSheets()) {
        if (auto controller = std::dynamic_pointer_cast<Controller>(sheet))
            found.push_back(controller);
    }
    return found;
}

} // namespace

TEST(MapAssistantController, ANewMapStartsWithTheRememberedStyleAndRoomButNeverACustomImage)
{
    // An empty stored value means that the preference is not written at all, which is a different
    // case from writing 0 or false.
    struct Case {
        std::optional<qint64> storedType;
        std::optional<double> storedZoom;
        std::optional<bool> storedPOI;
        SVMapType type;
        double zoom;
        bool poi;
    };
    // Types 2 and 3 are taken as stored, while 4 and 99 fall back to standardLight without
    // touching the other two settings. The zoom range is limited to 1, so 7.0 becomes 1.0. One
    // that is no number gives way to 0.1, the same as one never stored, but 0.0 is a real choice
    // and stays 0.0.
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, SVMapType::standardLight, 0.1, false},
        {2, 0.3, true, SVMapType::satellite, 0.3, true},
        {4, 0.0, false, SVMapType::standardLight, 0.0, false},
        {99, 7.0, std::nullopt, SVMapType::standardLight, 1.0, false},
        {3, std::numeric_limits<double>::quiet_NaN(), std::nullopt, SVMapType::hybrid, 0.1, false},
    };
    for (const Case &c : cases) {
        MapAssistant map;
        const auto &rows = SVMapAssistantPreferences::shared();
        if (c.storedType)
            platform::prefs().setValue(rows.defaultMapType, *c.storedType);
        if (c.storedZoom)
            platform::prefs().setValue(rows.defaultZoomRange, *c.storedZoom);
        if (c.storedPOI)
            platform::prefs().setValue(rows.defaultShowPOI, *c.storedPOI);
        // The fixture already exists when the preferences are written, so the assistant is opened
        // again to start from them.
        map.reopen();
        EXPECT_EQ(map.controller->mapStyle().mapType(), c.type) << c.storedType.value_or(-1);
        EXPECT_DOUBLE_EQ(map.area().zoomRange(), c.zoom) << c.storedType.value_or(-1);
        EXPECT_EQ(map.controller->mapStyle().showPOI(), c.poi);
        EXPECT_FALSE(map.controller->isEditingMapObject());
        EXPECT_EQ(map.controller->editMode(), Controller::EditMode::map);
        EXPECT_FALSE(map.undo().canUndo()) << "opening is no step";
    }
}

TEST(MapAssistantController, EditingALayerStartsWithItsStyleRoomAreaAndRoute)
{
    MapAssistant map;
    // The remembered 0.6 differs from the layer's 0.25, so the check below shows which of the two
    // was taken. It is also the value the last two layers have to fall back to.
    platform::prefs().setValue(SVMapAssistantPreferences::shared().defaultZoomRange, 0.6);
    const auto layer = layerWith(SVMapType::standardDark, true, 0.25);
    map.reopen(layer);
    EXPECT_TRUE(map.controller->isEditingMapObject());
    EXPECT_EQ(map.controller->mapObject(), layer);
    EXPECT_EQ(map.controller->mapStyle().mapType(), SVMapType::standardDark);
    EXPECT_TRUE(map.controller->mapStyle().showPOI());
    EXPECT_DOUBLE_EQ(map.area().zoomRange(), 0.25);
    // The layer stores its edges and the area an origin with a size: the width is maxX - minX =
    // 16000 and the height maxY - minY = 9000.
    EXPECT_EQ(map.area().mapRect(), (MapRect{1.0e8, 9.0e7, 16000.0, 9000.0}));
    EXPECT_EQ(map.controller->route().points(), layer->points());
    EXPECT_EQ(map.controller->route().locations(), layer->locations());
    EXPECT_FALSE(map.undo().canUndo());

    // A layer that never stored its room, or stored one that is no number, takes the remembered one.
    for (const auto zoom : {std::optional<double>(), std::optional<double>(std::numeric_limits<double>::quiet_NaN())}) {
        map.reopen(layerWith(SVMapType::satellite, false, zoom));
        EXPECT_DOUBLE_EQ(map.area().zoomRange(), 0.6);
    }
}

TEST(MapAssistantController, AnEditedCustomMapKeepsItsImage)
{
    MapAssistant map;
    const QString image = testsupport::temporaryFolder() + QStringLiteral("/own-map.png");
    // The picture is as large as the map's maxX and maxY below, 64 by 48. With the lower edges
    // left as they are, the area expected at the end is (0, 0, 64, 48).
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::white);
    ASSERT_TRUE(picture.save(image));
    SVMapObject::MapValues values;
    values.map.mapType = SVMapType::custom;
    values.map.sourceType = SVMapObject::MapLayerValues::SourceType::customImage;
    values.map.maxX = 64.0;
    values.map.maxY = 48.0;
    map.show.controller->addMapObject(QUrl::fromLocalFile(image), values);
    // The layer is fetched from the slide it was added to. An object of another kind makes the
    // cast null, which the assertion catches before reopen() could take null for a new map.
    const auto layer = std::dynamic_pointer_cast<SVMapObject>(map.show.slide(0)->objectInVisualObjectsAtIndex(0));
    ASSERT_TRUE(layer);
    map.reopen(layer);
    EXPECT_EQ(map.controller->mapStyle().mapType(), SVMapType::custom);
    ASSERT_TRUE(map.controller->mapStyle().customMapURL().has_value());
    // The expected address is that of the layer's working file, not the path the picture was added
    // from, since the assistant has to show the file the layer itself uses.
    EXPECT_EQ(map.controller->mapStyle().customMapURL(), layer->workingFileRef()->url());
    EXPECT_EQ(map.area().mapRect(), (MapRect{0.0, 0.0, 64.0, 48.0}));
}

TEST(MapAssistantController, TheEditModesAndTheZoomOfTheMapDisplay)
{
    struct Case {
        qint64 raw;
        std::optional<Controller::EditMode> mode;
    };
    // The numbers are fixed: 1 is locations and 2 is route. A number outside 0 to 2 yields no mode
    // instead of a default, so the caller decides what to do with it.
    const Case cases[] = {{0, Controller::EditMode::map},
                          {1, Controller::EditMode::locations},
                          {2, Controller::EditMode::route},
                          {3, std::nullopt},
                          {-1, std::nullopt}};
    for (const Case &c : cases)
        EXPECT_EQ(Controller::editModeFromRaw(c.raw), c.mode) << c.raw;

    MapAssistant map;
    EXPECT_DOUBLE_EQ(map.controller->zoomScale(), 1.0);
    EXPECT_DOUBLE_EQ(map.controller->minZoomScale(), 0.25);
    EXPECT_DOUBLE_EQ(map.controller->maxZoomScale(), 25.0);
    // None of these may be clamped into the range: 0.0 does not become 0.25, nor does infinity
    // become 25. The scale simply stays at 1.
    for (const double bad :
         {0.0, -2.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        map.controller->setZoomScale(bad);
    EXPECT_DOUBLE_EQ(map.controller->zoomScale(), 1.0) << "a zoom that is not a positive number is ignored";
    // A proper number outside the range is moved to the nearer limit: 100 gives 25 and 0.01 gives
    // 0.25, while 3 lies inside and is returned unchanged.
    EXPECT_DOUBLE_EQ(map.controller->clampedZoomScale(100.0), 25.0);
    EXPECT_DOUBLE_EQ(map.controller->clampedZoomScale(0.01), 0.25);
    EXPECT_DOUBLE_EQ(map.controller->clampedZoomScale(3.0), 3.0);
}

TEST(MapAssistantController, TheQuickHelpFlagIsRememberedAndRedrawsTheViews)
{
    MapAssistant map;
    EXPECT_TRUE(map.controller->isQuickHelpExpanded()) << "expanded at first";
    int announced = 0;
    const auto token = map.controller->objectWillChange.sink([&] { ++announced; });
    map.controller->setQuickHelpExpanded(false);
    EXPECT_EQ(announced, 1);
    // The flag is read again after reopening, so it must have been stored somewhere that outlasts
    // one showing of the assistant.
    map.reopen();
    EXPECT_FALSE(map.controller->isQuickHelpExpanded());
}

TEST(MapAssistantController, AGestureIsOneStepAndCancellingItPutsBackWhatItChanged)
{
    MapAssistant map;
    // Three changes, one add and two moves, fall between begin and end. Each would be a step by
    // itself, but the gesture joins them, so the single undo below takes back all three.
    map.controller->beginEditingGesture();
    EXPECT_TRUE(map.controller->isEditingGestureActive());
    map.controller->addLocation(polar(1.0, 1.0));
    map.controller->moveLocation(0, {2.0, 2.0});
    map.controller->moveLocation(0, {3.0, 3.0});
    map.controller->endEditingGesture();
    EXPECT_FALSE(map.controller->isEditingGestureActive());
    EXPECT_EQ(map.undo().undoActionName(), QStringLiteral("Move Location")) << "named by its last change";
    map.undo().undo();
    EXPECT_FALSE(map.undo().canUndo());
    // Undoing the first location restores the missing list, not an empty one.
    EXPECT_FALSE(map.controller->route().locations().has_value());

    map.controller->beginEditingGesture();
    map.controller->setMapRect({1.0e8, 9.0e7, 1000.0, 1000.0});
    map.controller->cancelEditingGesture();
    // Cancelling restores the area from before the gesture and leaves no step behind, so nothing
    // can be undone to bring the cancelled rectangle back.
    EXPECT_NE(map.area().mapRect(), (MapRect{1.0e8, 9.0e7, 1000.0, 1000.0}));
    EXPECT_FALSE(map.undo().canUndo());
}

// The map assistant opens over the document's window: for the one selected map layer, else for a new map.
TEST(MapAssistantController, OpensOverTheWindowForTheOneSelectedMapLayerAtNinetyPercentOfIt)
{
    // Declared before the window so that it is destroyed after it.
    const CleanDefaults defaults;
    menufixtures::Window window({0});
    QWidget *documentWindow = window.document->paneContext().window.data();
    ASSERT_TRUE(documentWindow);
    // The sheet's size follows from this one: 90% of 1400 by 900 is the 1260 by 810 expected
    // below.
    documentWindow->resize(1400, 900);
    const auto first = SVModelObject::make<SVMapObject>(nullptr, nullptr);
    const auto second = SVModelObject::make<SVMapObject>(nullptr, nullptr);
    window.controller->insert(first, window.slide(0), 0);
    window.controller->insert(second, window.slide(0), 1);

    struct Case {
        const char *what;
        std::vector<std::shared_ptr<SVVisualObject>> selected;
        std::shared_ptr<SVMapObject> edited;
    };
    // With two map layers selected there is no telling which one is meant, so the assistant opens
    // for a new map, just as it does with nothing selected.
    const Case cases[] = {
        {"one map layer", {first}, first},
        {"two map layers", {first, second}, nullptr},
        {"nothing", {}, nullptr},
    };
    for (const Case &c : cases) {
        window.controller->select({window.slide(0)}, c.selected, {}, false);
        Controller::mapAssistant(window.document);
        const auto shown = presentedMapAssistants();
        ASSERT_EQ(shown.size(), 1u) << c.what;
        EXPECT_EQ(shown[0]->mapObject(), c.edited) << c.what;
        EXPECT_EQ(shown[0]->isEditingMapObject(), c.edited != nullptr) << c.what;
        ASSERT_TRUE(shown[0]->sheet()) << c.what;
        EXPECT_EQ(shown[0]->sheet()->size(), QSize(1260, 810)) << c.what;
        // The sheet has to go before the next case opens its own, or that case would find two.
        shown[0]->cancel();
        EXPECT_TRUE(presentedMapAssistants().empty()) << c.what;
    }

    // The stage's context menu asks the window to show the assistant for its layer.
    Controller::showSheet(second, window.document);
    ASSERT_EQ(presentedMapAssistants().size(), 1u);
    // The last case left nothing selected, so the layer can only have come from the argument.
    EXPECT_EQ(presentedMapAssistants()[0]->mapObject(), second);
    presentedMapAssistants()[0]->cancel();
    Controller::showSheet(second, nullptr);
    EXPECT_TRUE(presentedMapAssistants().empty()) << "nothing without a document";

    // The Slideshow menu's item, always enabled.
    window.controller->select({window.slide(0)}, {second}, {}, false);
    // The menu item gets no layer passed to it and goes by the selection, which is why the second
    // layer alone was selected just before.
    const auto handlers = window.document->windowController()->menuTable().handlers();
    const auto item = std::find_if(handlers.begin(), handlers.end(), [](const HVMenuItemHandler &handler) {
        return handler.serves(QStringLiteral("slideshow.map-assistant"));
    });
    ASSERT_NE(item, handlers.end());
    // The handler's functions take the action they serve. A bare one is enough here, so the item
    // can be tried without building the menu.
    QAction action;
    EXPECT_TRUE(item->isEnabled(action));
    item->action(action);
    ASSERT_EQ(presentedMapAssistants().size(), 1u);
    EXPECT_EQ(presentedMapAssistants()[0]->mapObject(), second);
    presentedMapAssistants()[0]->cancel();
}

// The map section of the options panel asks the window, through its context, to open the assistant on its
// one selected map layer.
TEST(MapAssistantController, TheMapSectionsEditButtonOpensItForTheSelectedLayer)
{
    const CleanDefaults defaults;
    menufixtures::Window window({0});
    QWidget *documentWindow = window.document->paneContext().window.data();
    ASSERT_TRUE(documentWindow);
    documentWindow->resize(1400, 900);
    documentWindow->show();
    const auto map = SVModelObject::make<SVMapObject>(nullptr, nullptr);
    window.controller->insert(map, window.slide(0), 0);
    window.controller->select({window.slide(0)}, {map}, {}, false);
    const auto sidebar = window.document->windowController()->sidebarViewController();
    sidebar->setSelectedTab(SVMacSidebarViewController::Tab::options);
    // The main queue is run empty before the panel is looked up, so that whatever the tab change
    // left on it has been done.
    testsupport::drainMainQueue();
    const auto options = sidebar->optionsContainerViewController();
    ASSERT_TRUE(options && options->hostingView());
    const auto context = SVOptionsContext::of(options->hostingView());
    ASSERT_TRUE(context && context->windowActions.editMap);
    // The action is called straight from the panel's context, without a click on the button. This
    // checks the path from the context through the window to the sheet, not the button itself.
    context->windowActions.editMap(map);
    ASSERT_EQ(presentedMapAssistants().size(), 1u);
    EXPECT_EQ(presentedMapAssistants()[0]->mapObject(), map);
    presentedMapAssistants()[0]->cancel();
}

TEST(MapAssistantController, TheSheetsUndoAndRedoKeysStepThroughItsOwnSteps)
{
    MapAssistant map;
    QWidget *view = map.controller->view();
    ASSERT_TRUE(view);
    // The actions are found by object name among those of the sheet's view. A name that is not
    // there gives null, which the assertion below turns into a failure.
    const auto action = [view](const char *name) -> QAction * {
        for (QAction *each : view->actions()) {
            if (each->objectName() == QString::fromLatin1(name))
                return each;
        }
        return nullptr;
    };
    QAction *undo = action("SVMacMapAssistantViewController.undo");
    QAction *redo = action("SVMacMapAssistantViewController.redo");
    ASSERT_TRUE(undo && redo);
    // The keys are compared with the platform's standard ones here, because trigger() further down
    // runs the actions without any key press.
    EXPECT_EQ(undo->shortcut(), QKeySequence(QKeySequence::Undo));
    EXPECT_EQ(redo->shortcut(), QKeySequence(QKeySequence::Redo));

    map.controller->addLocation(polar(1.0, 1.0));
    undo->trigger();
    EXPECT_FALSE(map.controller->route().locations().has_value());
    redo->trigger();
    EXPECT_EQ(map.locations().size(), 1u);

    // Not in the middle of a drag: the drag's step is not closed yet.
    map.controller->beginEditingGesture();
    // The redo left the location at latitude 1, and the drag moves it to 2. Undo in mid-drag does
    // nothing, so it stays at 2; once the gesture has ended, the same undo returns it to 1. The
    // earlier step that added the location is not touched by either.
    map.controller->moveLocation(0, {2.0, 2.0});
    undo->trigger();
    EXPECT_DOUBLE_EQ(map.locations()[0].latitude, 2.0);
    map.controller->endEditingGesture();
    undo->trigger();
    EXPECT_DOUBLE_EQ(map.locations()[0].latitude, 1.0);
    EXPECT_FALSE(map.show.undo().canUndo()) << "the document's history is untouched";
}
