// The map area tools of the map assistant's sidebar over a real assistant: the size line, which controls
// are on, and the zoom range's field and slider.

#include "mapassistant/SVMacMapAreaView.h"
#include "mapassistant/SVMacMapAssistantViewController.h"

#include "MapSheetFixtures.h"

#include "controls/SVNumericTextField.h"
#include "platform/widgets/HVSlider.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using Controller = SVMacMapAssistantViewController;
using RoutePoint = SVMapObject::RoutePoint;
using RoutePoints = SVMapObject::RoutePoints;
using platform::MapRect;

// The view is built from the sheet's controller, so the sheet must be declared first: members are
// initialised in order of declaration and destroyed in reverse, which lets the view go while its
// controller still exists.
struct MapAreaTools : ::testing::Test {
    mapsheetfixtures::Assistant sheet;
    std::unique_ptr<SVMacMapAreaView> view = std::make_unique<SVMacMapAreaView>(sheet.controller);

    void SetUp() override { view->show(); }
    // Types into the zoom range field and commits it, as Return does.
    void type(const QString &text) const
    {
        view->zoomRangeField()->setText(text);
        view->zoomRangeField()->commit();
    }
};

} // namespace

TEST(MapAreaViewSizeText, IsTheWholePixelsJoinedByAnX)
{
    struct Case {
        QSize size;
        const char *text;
    };
    // The last row is a default QSize, which in Qt is -1 by -1 and not 0 by 0. The text must not
    // show negative sides, so both rows read the same.
    const Case cases[] = {
        {{1920, 1080}, "1920 x 1080 px"}, {{2112, 1188}, "2112 x 1188 px"}, {{0, 0}, "0 x 0 px"}, {{}, "0 x 0 px"}};
    for (const Case &c : cases)
        EXPECT_EQ(SVMacMapAreaView::sizeText(c.size), QString::fromLatin1(c.text));
}

TEST(MapAreaViewSizeText, RectanglesWithin0Point001InEveryComponentAreTheSame)
{
    const MapRect base{0.0, 0.5, 300.0, 200.0};
    struct Case {
        MapRect other;
        bool same;
    };
    // The limit itself is excluded: a difference of 0.001 already makes the rectangles differ,
    // while 0.0009 in all four components at once does not. The borderline row changes x because
    // base has 0.0 there, so the subtraction gives exactly 0.001 without rounding.
    const Case cases[] = {
        {base, true},
        {{0.0009, 0.5009, 300.0009, 199.9991}, true},
        {{0.001, 0.5, 300.0, 200.0}, false},
        {{0.0, 0.5, 300.0, 200.0011}, false},
        {{0.0, 0.498, 300.0, 200.0}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SVMacMapAreaView::sameRect(base, c.other), c.same) << c.other.x << " " << c.other.height;
}

TEST_F(MapAreaTools, TheSizeLineShowsThePictureOKMakesAndFollowsTheZoomRange)
{
    EXPECT_EQ(view->sizeLabel()->text(), SVMacMapAreaView::sizeText(sheet.controller->renderSize()));
    const QString before = view->sizeLabel()->text();
    // Goes through the controller and not the view's own field, so the label only passes if it
    // follows the model.
    sheet.controller->setZoomRange(0.5);
    EXPECT_NE(view->sizeLabel()->text(), before);
    EXPECT_EQ(view->sizeLabel()->text(), SVMacMapAreaView::sizeText(sheet.controller->renderSize()));
}

TEST_F(MapAreaTools, WhichControlsAreOnFollowsTheMapTheRouteAndThePlaceList)
{
    struct State {
        const char *what;
        std::function<void(mapsheetfixtures::Assistant &)> make;
        bool search, resetToVisible, resizeToStage, resizeForRoute, zoomRange;
    };
    // Each row changes a new assistant and lists which controls are then on. Resizing to the stage
    // is off once the picture already is the stage area. Resizing for the route needs points or
    // locations, and locations alone are enough. An open list of places switches off only the zoom
    // range, and a custom image switches off everything in the table.
    const State states[] = {
        {"a new drawn map with room around the stage area", [](auto &) {}, true, true, true, false, true},
        {"the map area made the stage area", [](auto &s) { s.controller->resetToStageRect(); }, true, true, false,
         false, true},
        {"locations but no route",
         [](auto &s) {
             s.controller->route().setLocations(RoutePoints{RoutePoint::polar(50, 8, 0, std::nullopt, QString())});
         },
         true, true, true, true, true},
        {"a route", [](auto &s) { s.controller->route().setPoints(RoutePoints{RoutePoint::polar(50, 8)}); }, true, true,
         true, true, true},
        {"the list of found places open",
         [](auto &s) {
             s.controller->route().setPoints(RoutePoints{RoutePoint::polar(50, 8)});
             // The field gains the keyboard with a text in it.
             s.controller->searchController().setSearchText(QStringLiteral("Fra"));
             s.controller->searchController().showSearchResults();
         },
         true, true, true, true, false},
        {"a custom image", [](auto &s) { s.useImage(QSize(300, 200)); }, false, false, false, false, false},
    };
    for (const State &state : states) {
        mapsheetfixtures::Assistant fresh;
        SVMacMapAreaView tools(fresh.controller);
        tools.show();
        // Runs after the tools are built and shown, so the rows test that the controls react to a
        // change and not just that they start out right.
        state.make(fresh);
        SCOPED_TRACE(state.what);
        EXPECT_EQ(tools.searchSlot()->isEnabled(), state.search);
        EXPECT_EQ(tools.resetToVisibleButton()->isEnabled(), state.resetToVisible);
        EXPECT_EQ(tools.resizeToStageButton()->isEnabled(), state.resizeToStage);
        EXPECT_EQ(tools.resizeForRouteButton()->isEnabled(), state.resizeForRoute);
        EXPECT_EQ(tools.zoomRangeField()->isEnabled(), state.zoomRange);
        EXPECT_EQ(tools.zoomRangeSlider()->isEnabled(), state.zoomRange);
        EXPECT_DOUBLE_EQ(tools.zoomRangeLabelOpacity(), state.zoomRange ? 1.0 : 0.33);
        // The size line is never off.
        EXPECT_TRUE(tools.sizeLabel()->isEnabled());
        EXPECT_EQ(tools.sizeLabel()->text(), SVMacMapAreaView::sizeText(fresh.controller->renderSize()));
    }
}

TEST_F(MapAreaTools, TheButtonsSetTheMapArea)
{
    sheet.controller->route().setPoints(
        RoutePoints{RoutePoint::polar(48.85, 2.35), RoutePoint::polar(52.5, 13.4), RoutePoint::polar(41.9, 12.5)});
    const MapRect before = sheet.controller->mapArea().mapRect();
    view->resizeForRouteButton()->click();
    // Taken from the stage area and not the whole picture: a route that only fitted into the room
    // around the stage would fail the check below.
    const MapRect around = sheet.controller->mapArea().stageRect();
    EXPECT_FALSE(SVMacMapAreaView::sameRect(sheet.controller->mapArea().mapRect(), before));
    // Every point of the route lies in the stage area now.
    for (const RoutePoint &point : *sheet.controller->route().points()) {
        const QPointF at = point.mapPoint();
        EXPECT_TRUE(at.x() >= around.minX() && at.x() <= around.maxX() && at.y() >= around.minY() &&
                    at.y() <= around.maxY());
    }
    EXPECT_TRUE(view->resizeToStageButton()->isEnabled());
    view->resizeToStageButton()->click();
    EXPECT_FALSE(view->resizeToStageButton()->isEnabled());
    // Counts every step since the sheet was made, with the route set above included, and comes to
    // two.
    EXPECT_EQ(sheet.undoAll(), 2);
}

TEST_F(MapAreaTools, TheZoomRangeFieldShowsPercentAndHoldsTypedValuesToTheRange)
{
    sheet.controller->setZoomRange(0.1);
    EXPECT_EQ(view->zoomRangeField()->text(), SVNumberFormatter::percent().string(0.1));
    EXPECT_EQ(view->zoomRangeField()->width(), 60);
    struct Case {
        QString typed;
        double zoomRange;
    };
    // The rows share one sheet, so their order matters: "nonsense" is refused and leaves the 0.4
    // that "40" has just set. A number without a sign is read as percent too, so "-250" means -2.5
    // and is held to 0, and "500 %" means 5 and is held to 1.
    const Case cases[] = {
        {QStringLiteral("25 %"), 0.25}, {QStringLiteral("-100 %"), 0.0}, {QStringLiteral("-250"), 0.0},
        {QStringLiteral("500 %"), 1.0}, {QStringLiteral("40"), 0.4},     {QStringLiteral("nonsense"), 0.4},
    };
    for (const Case &c : cases) {
        type(c.typed);
        EXPECT_DOUBLE_EQ(sheet.controller->mapArea().zoomRange(), c.zoomRange) << c.typed.toStdString();
        // The field is rewritten from the value that was kept, so refused or clamped text doesn't
        // stay visible. The expected text comes from the same formatter instead of a fixed string.
        EXPECT_EQ(view->zoomRangeField()->text(), SVNumberFormatter::percent().string(c.zoomRange));
        EXPECT_TRUE(std::isfinite(sheet.controller->renderSize().width()));
        EXPECT_GT(sheet.controller->renderSize().width(), 0);
    }
}

TEST_F(MapAreaTools, ASliderDragIsOneStepAndItsRightEndIsTheWholeRange)
{
    sheet.controller->setZoomRange(0.1);
    // Drops the step left by setting 0.1, so the count at the end covers the drag alone.
    sheet.undo().removeAllActions();
    HVSlider &slider = *view->zoomRangeSlider();
    // The pressed and released signals are emitted by hand because no mouse is involved. They
    // enclose the four values, which must end up as one step, and undoing it leads to 0.1, the
    // value before the press, not to 0.9.
    emit slider.sliderPressed();
    for (const double value : {0.3, 0.6, 0.9, 1.0})
        slider.setDoubleValue(value);
    emit slider.sliderReleased();
    EXPECT_DOUBLE_EQ(sheet.controller->mapArea().zoomRange(), 1.0);
    EXPECT_EQ(view->zoomRangeField()->text(), SVNumberFormatter::percent().string(1.0));
    EXPECT_EQ(sheet.undoAll(), 1);
    EXPECT_DOUBLE_EQ(sheet.controller->mapArea().zoomRange(), 0.1);
    // The slider has to follow the undo as well, although the change now comes from the model.
    EXPECT_DOUBLE_EQ(slider.doubleValue(), 0.1);
}
