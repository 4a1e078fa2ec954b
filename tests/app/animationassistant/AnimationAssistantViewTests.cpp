/*
 * Drives the animation assistant's view through its pickers, slider, buttons and keys, and checks
 * what is stored in the preferences and what the cells then show. A Sheet builds a view over the
 * shared preferences, and a test finds a control by picture kind and column. Data is checked both
 * ways: a choice in a menu must reach the stored keys, and a key written from outside must show in
 * the open sheet. As the preferences outlive a sheet, the table tests that look at stored values
 * clear or write the keys before each case.
 */
#include "AnimationAssistantFixture.h"

#include "platform/widgets/HVPicker.h"
#include "platform/widgets/HVSlider.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <cmath>
#include <limits>

using namespace animationassistant;

namespace {

// A view with no actions, or with counting ones.
struct Sheet {
    // Count the calls of the two callbacks, so that a test can tell one call from two and
    // confirming from cancelling.
    int oks = 0;
    int cancels = 0;
    // Declared after the counters, which are therefore initialised before the view gets the
    // callbacks that change them.
    View view;
    // The cancel callback comes before the confirm one; swapped, the counters would be swapped
    // too. Both capture this, so they count in the Sheet at the address where it was built.
    explicit Sheet(bool apply = true)
        : view(
              apply, [this] { ++cancels; }, [this] { ++oks; }, SVPrefs::shared(), SVImageAI::prefs())
    {
    }
    // Gives null where the cell holds a label or any other widget, so it also answers whether a
    // cell has a menu, as the focus test uses it.
    HVPicker *picker(Kind kind, Column column) const { return dynamic_cast<HVPicker *>(view.shownCell(kind, column)); }
    // What the cell says where it offers no menu: its text, "Automatic" for the automatic pan.
    QString cellText(Kind kind, Column column) const
    {
        // Asked anew on each call, since the widget shown in a cell can change with the
        // preferences while the sheet is open.
        QWidget *cell = view.shownCell(kind, column);
        // Tested before the label cast, so the automatic cell is known by its object name whatever
        // class of widget it is.
        if (cell->objectName() == QStringLiteral("SVMacAnimationAssistantView.automatic"))
            return QStringLiteral("Automatic");
        if (auto *label = qobject_cast<QLabel *>(cell))
            return label->text();
        // A picker gives the fixed word and not its chosen entry. A widget of an unexpected sort
        // gives a question mark, so the comparison fails with a readable text.
        return dynamic_cast<HVPicker *>(cell) ? QStringLiteral("menu") : QStringLiteral("?");
    }
};

// The entries of a menu as "title=value", separators as "-".
QStringList entries(const HVMenuItemSpecs &items)
{
    QStringList list;
    // Separators go into the list too, so a comparison covers the order and grouping of the
    // entries and not just their values.
    for (const HVMenuItemSpec &item : items)
        list << (item.isSeparator ? QStringLiteral("-") : QStringLiteral("%1=%2").arg(item.title).arg(item.value));
    return list;
}

using AnimationAssistantView = PrefsTest;

// Choosing an entry stores its value, so a renumbered entry would change the meaning of settings
// already saved. Off is 99 in the zoom and pan menus, outside their directions 0 to 2, because the
// flag and the direction are separate keys. The scroll menu has a flag alone, and there Off is 0.
TEST_F(AnimationAssistantView, MenusOfferTheValuesTheSettingsStore)
{
    struct Case {
        const char *menu;
        HVMenuItemSpecs items;
        QStringList expected;
    };
    // The zoom target menu has no entry for 1, though that number may still be stored; a later
    // test checks what the picker shows then.
    const Case cases[] = {
        {"scale", View::scaleMenuItems(), {"Fill Stage=0", "Fit to Stage=1"}},
        {"zoom", View::zoomMenuItems(), {"Off=99", "-", "In=0", "Out=1", "Alternating=2"}},
        {"pan up/down", View::panUpDownMenuItems(), {"Off=99", "-", "Up=0", "Down=1", "Alternating=2"}},
        {"pan right/left", View::panRightLeftMenuItems(), {"Off=99", "-", "Right=0", "Left=1", "Alternating=2"}},
        {"scroll", View::scrollMenuItems(), {"Off=0", "-", "Scroll=1"}},
        {"zoom target", View::zoomTargetMenuItems(), {"Image Center=0", "Point of Interest=2"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(entries(c.items), c.expected) << c.menu;
    // Ties the 99 written out in the texts above to the constant the other tests use, at compile
    // time.
    static_assert(View::offValue == 99);
}

// A zoom or pan menu edits a flag and a direction: "Off" only clears the flag.
TEST_F(AnimationAssistantView, ZoomAndPanMenusStoreTheirFlagAndDirection)
{
    struct Case {
        Kind kind;
        Column column;
        Key flag;
        Key direction;
    };
    // The vertical pan menu is not in this table: its cell turns to "Automatic" while vertical
    // pictures zoom to the point of interest, so it gets a test of its own below.
    const Case menus[] = {
        {Kind::horizontalImages, Column::zoomAnimation, Key::imageHorizontalZoomEnabled,
         Key::imageHorizontalZoomDirection},
        {Kind::verticalImages, Column::zoomAnimation, Key::imageVerticalZoomEnabled, Key::imageVerticalZoomDirection},
        {Kind::squareImages, Column::zoomAnimation, Key::imageSquareZoomEnabled, Key::imageSquareZoomDirection},
        {Kind::videos, Column::zoomAnimation, Key::videoZoomEnabled, Key::videoZoomDirection},
        {Kind::text, Column::zoomAnimation, Key::textZoomEnabled, Key::textZoomDirection},
        {Kind::panoramaImages, Column::panAnimation, Key::imagePanoramaPanEnabled, Key::imagePanoramaPanDirection},
    };
    for (const Case &c : menus) {
        SCOPED_TRACE(keyOf(c.flag).toStdString());
        // Comes before the Sheet, so that the view is not built over what the row before has
        // stored.
        clear();
        Sheet sheet;
        HVPicker *menu = sheet.picker(c.kind, c.column);
        ASSERT_NE(menu, nullptr);
        // Traced through: 1 gives flag true and direction 1, Off gives flag false with direction
        // still 1, and 2 gives flag true and direction 2. Starting with 1 makes a direction
        // wrongly reset to 0 by Off show up.
        ASSERT_TRUE(menu->choose(1));
        EXPECT_EQ(stored(c.flag), QVariant(true));
        EXPECT_EQ(stored(c.direction).toLongLong(), 1);
        ASSERT_TRUE(menu->choose(View::offValue));
        EXPECT_EQ(stored(c.flag), QVariant(false));
        EXPECT_EQ(stored(c.direction).toLongLong(), 1) << "Off keeps the direction";
        EXPECT_EQ(menu->shownValue(), View::offValue);
        ASSERT_TRUE(menu->choose(2));
        EXPECT_EQ(stored(c.flag), QVariant(true));
        EXPECT_EQ(stored(c.direction).toLongLong(), 2);
        EXPECT_EQ(menu->shownValue(), 2);
    }
}

// The flag wins over the direction: false with 1 stored shows 99. Once the flag is true, the 1
// that nobody touched shows again.
TEST_F(AnimationAssistantView, AMenuWithItsFlagOffShowsOffWhateverDirectionIsStored)
{
    store(Key::imageHorizontalZoomEnabled, false);
    store(Key::imageHorizontalZoomDirection, qint64(1));
    Sheet sheet;
    EXPECT_EQ(sheet.picker(Kind::horizontalImages, Column::zoomAnimation)->shownValue(), View::offValue);
    // Written elsewhere while the sheet shows: the menu follows at once.
    store(Key::imageHorizontalZoomEnabled, true);
    EXPECT_EQ(sheet.picker(Kind::horizontalImages, Column::zoomAnimation)->shownValue(), 1);
}

// A number that names no direction, as a binding may be handed, only turns the animation off.
TEST_F(AnimationAssistantView, ABindingGivenNoDirectionTurnsTheFlagOffAndKeepsTheDirection)
{
    store(Key::videoZoomEnabled, true);
    store(Key::videoZoomDirection, qint64(1));
    // Made without a view: the first part reads and writes the flag, the second the direction, and
    // zoomBinding joins them into one menu value.
    const auto binding = View::zoomBinding(View::flagBinding(SVPrefs::shared(), Key::videoZoomEnabled),
                                           SVPrefs::shared().videoZoomDirection);
    // Neighbours of the valid values: 3 and -1 lie just outside the directions 0 to 2, 98 and 100
    // on either side of Off.
    for (const int value : {3, -1, 98, 100}) {
        SCOPED_TRACE(value);
        // Turned on again for each value; otherwise the flag left off by the round before would
        // satisfy the check even if the binding did nothing.
        store(Key::videoZoomEnabled, true);
        binding.setValue(value);
        EXPECT_EQ(stored(Key::videoZoomEnabled), QVariant(false));
        EXPECT_EQ(stored(Key::videoZoomDirection).toLongLong(), 1);
        EXPECT_EQ(binding.value(), View::offValue);
    }
}

TEST_F(AnimationAssistantView, UpAndDownStoreTheValuesOfRightAndLeft)
{
    Sheet sheet;
    // Both stores are needed before the vertical pan menu can be used. With the zoom off the cell
    // holds a menu instead of "Automatic", and with keep visible off the pictures fill the stage,
    // which enables that menu.
    store(Key::imageVerticalZoomEnabled, false);
    store(Key::imageVerticalKeepVisible, false);
    HVPicker *upDown = sheet.picker(Kind::verticalImages, Column::panAnimation);
    HVPicker *rightLeft = sheet.picker(Kind::panoramaImages, Column::panAnimation);
    ASSERT_NE(upDown, nullptr);
    ASSERT_NE(rightLeft, nullptr);
    // Looked up by value and not by row, since Off and a separator stand ahead of the directions.
    EXPECT_EQ(upDown->itemText(upDown->findData(0)), QStringLiteral("Up"));
    EXPECT_EQ(upDown->itemText(upDown->findData(1)), QStringLiteral("Down"));
    ASSERT_TRUE(upDown->choose(1));
    ASSERT_TRUE(rightLeft->choose(1));
    // One number under two titles: 1 is "Down" in the vertical menu and "Left" in the panorama
    // menu, and both keys must hold the same.
    EXPECT_EQ(stored(Key::imageVerticalPanDirection), stored(Key::imagePanoramaPanDirection));
    EXPECT_EQ(stored(Key::imageVerticalPanDirection).toLongLong(), qint64(SVPrefs::PanDirection::down));
    ASSERT_TRUE(upDown->choose(0));
    EXPECT_EQ(stored(Key::imageVerticalPanDirection).toLongLong(), qint64(SVPrefs::PanDirection::up));
    // Direction 0 must not be taken for Off: choosing "Up" leaves the flag on.
    EXPECT_EQ(stored(Key::imageVerticalPanEnabled), QVariant(true));
}

TEST_F(AnimationAssistantView, PlacementAndScrollMenusStoreTheirFlag)
{
    struct Case {
        Kind kind;
        Column column;
        Key flag;
        int choice;
        bool expected;
    };
    // In the placement menus 1 is "Fit to Stage" and stores keep visible as true, while 0 is "Fill
    // Stage" and stores false. The scroll menu sits in the pan column of the text row and is tried
    // both ways.
    const Case cases[] = {
        {Kind::horizontalImages, Column::layerZoom, Key::imageHorizontalKeepVisible, 1, true},
        {Kind::verticalImages, Column::layerZoom, Key::imageVerticalKeepVisible, 0, false},
        {Kind::squareImages, Column::layerZoom, Key::imageSquareKeepVisible, 0, false},
        {Kind::panoramaImages, Column::layerZoom, Key::imagePanoramaKeepVisible, 1, true},
        {Kind::videos, Column::layerZoom, Key::videoKeepVisible, 0, false},
        {Kind::text, Column::panAnimation, Key::textScrollEnabled, 0, false},
        {Kind::text, Column::panAnimation, Key::textScrollEnabled, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(keyOf(c.flag).toStdString() + " " + std::to_string(c.choice));
        clear();
        // Stores the opposite of the expected flag first, so a menu that writes nothing fails.
        store(c.flag, !c.expected);
        Sheet sheet;
        ASSERT_TRUE(sheet.picker(c.kind, c.column)->choose(c.choice));
        EXPECT_EQ(stored(c.flag), QVariant(c.expected));
    }
}

// What the pan column shows follows the zoom flags and the zoom target, as soon as either changes.
TEST_F(AnimationAssistantView, ThePanOfZoomedPicturesIsAutomaticWhileTheyZoomToThePointOfInterest)
{
    const QString na = QStringLiteral("Not applicable");
    const QString automatic = QStringLiteral("Automatic");
    const QString menu = QStringLiteral("menu");
    struct Case {
        const char *what;
        Strategy strategy;
        bool horizontalZoom, verticalZoom, squareZoom;
        QString horizontal, vertical, square;
    };
    // How a row is derived: pictures that zoom to a point of interest pan automatically. Otherwise
    // vertical pictures get a menu, and horizontal and square ones get "Not applicable". In the
    // last row the vertical zoom is off, hence a menu, while the square zoom is on, hence
    // "Automatic".
    const Case cases[] = {
        {"defaults", Strategy::attentionBased, true, true, false, automatic, automatic, na},
        {"image centre", Strategy::imageCenter, true, true, false, na, menu, na},
        {"faces only counts as interest", Strategy::facesOnly, true, true, true, automatic, automatic, automatic},
        {"vertical zoom off", Strategy::attentionBased, false, false, true, na, menu, automatic},
    };
    // One sheet lives through all the cases, so each row tests that an open view follows the
    // change, not just how a new one is built.
    Sheet sheet;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        platform::prefs().setValue(strategyKey(), qint64(c.strategy));
        store(Key::imageHorizontalZoomEnabled, c.horizontalZoom);
        store(Key::imageVerticalZoomEnabled, c.verticalZoom);
        store(Key::imageSquareZoomEnabled, c.squareZoom);
        EXPECT_EQ(sheet.cellText(Kind::horizontalImages, Column::panAnimation), c.horizontal);
        EXPECT_EQ(sheet.cellText(Kind::verticalImages, Column::panAnimation), c.vertical);
        EXPECT_EQ(sheet.cellText(Kind::squareImages, Column::panAnimation), c.square);
    }
    // Checked once, under the settings the last case left behind: no zoom for panoramas, no pan
    // for videos, no placement for text.
    EXPECT_EQ(sheet.cellText(Kind::panoramaImages, Column::zoomAnimation), na);
    EXPECT_EQ(sheet.cellText(Kind::videos, Column::panAnimation), na);
    EXPECT_EQ(sheet.cellText(Kind::text, Column::layerZoom), QStringLiteral("Remains unchanged"));
}

TEST_F(AnimationAssistantView, ChoosingTheZoomTargetInTheSheetTurnsTheAutomaticPanOnAndOff)
{
    Sheet sheet;
    HVPicker *target = sheet.view.zoomTargetPicker();
    // Relies on the horizontal zoom being on by default. With it off, the cell would say "Not
    // applicable" for both targets and the test could see no switch.
    ASSERT_TRUE(target->choose(0));
    EXPECT_EQ(platform::prefs().value(strategyKey()).toLongLong(), 0);
    EXPECT_EQ(sheet.cellText(Kind::horizontalImages, Column::panAnimation), QStringLiteral("Not applicable"));
    ASSERT_TRUE(target->choose(2));
    EXPECT_EQ(platform::prefs().value(strategyKey()).toLongLong(), 2);
    EXPECT_EQ(sheet.cellText(Kind::horizontalImages, Column::panAnimation), QStringLiteral("Automatic"));
    // A target no entry offers shows no entry; a junk one reads as the point of interest.
    platform::prefs().setValue(strategyKey(), qint64(1));
    EXPECT_EQ(target->shownValue(), std::nullopt);
    platform::prefs().setValue(strategyKey(), QStringLiteral("junk"));
    EXPECT_EQ(target->shownValue(), 2);
}

TEST_F(AnimationAssistantView, PanMenusAreOffWhileTheirPicturesFitTheStage)
{
    // Puts a menu into the vertical pan cell; with the zoom on it would say "Automatic" and there
    // would be no picker to fetch.
    store(Key::imageVerticalZoomEnabled, false);
    Sheet sheet;
    // Both pointers are fetched once and used again after the placement changes, so the view has
    // to enable and disable these menus in place and not replace them.
    HVPicker *vertical = sheet.picker(Kind::verticalImages, Column::panAnimation);
    HVPicker *panorama = sheet.picker(Kind::panoramaImages, Column::panAnimation);
    EXPECT_FALSE(vertical->isEnabled()) << "vertical pictures fit by default";
    EXPECT_TRUE(panorama->isEnabled()) << "panoramas fill by default";
    // 0 is "Fill Stage", where a picture may reach past the stage and can be panned; 1 is "Fit to
    // Stage", where all of it shows and there is nothing to pan.
    ASSERT_TRUE(sheet.picker(Kind::verticalImages, Column::layerZoom)->choose(0));
    ASSERT_TRUE(sheet.picker(Kind::panoramaImages, Column::layerZoom)->choose(1));
    EXPECT_TRUE(vertical->isEnabled());
    EXPECT_FALSE(panorama->isEnabled());
    EXPECT_EQ(panorama->shownValue(), 0) << "a disabled menu still shows the stored pan";
}

TEST_F(AnimationAssistantView, TheSpeedSliderSpansSlowToFast)
{
    Sheet sheet;
    HVSlider *speed = sheet.view.speedSlider();
    // Between the ends of the slider values are compared within 1e-4, while the two ends must be
    // stored as exactly 1.005 and 1.15.
    EXPECT_NEAR(speed->doubleValue(), 1.02, 1e-4);
    speed->setDoubleValue(speed->minimumValue());
    EXPECT_DOUBLE_EQ(stored(Key::animationFactorPerSecond).toDouble(), 1.005);
    // Far beyond the maximum, so the slider has to hold the value at its upper end before it is
    // stored.
    speed->setDoubleValue(10.0);
    EXPECT_DOUBLE_EQ(stored(Key::animationFactorPerSecond).toDouble(), 1.15);
    speed->setDoubleValue(1.1);
    EXPECT_NEAR(stored(Key::animationFactorPerSecond).toDouble(), 1.1, 1e-4);
}

// Preferences edited outside the program read as their registered defaults, and stay stored as they are.
TEST_F(AnimationAssistantView, JunkStoredSettingsShowTheirDefaults)
{
    // A different sort of junk for each key: a factor that is no number, a direction outside 0 to
    // 2, text for a direction, text for a flag, and a number for a flag.
    store(Key::animationFactorPerSecond, std::numeric_limits<double>::quiet_NaN());
    store(Key::imageHorizontalZoomDirection, qint64(7));
    store(Key::imagePanoramaPanDirection, QStringLiteral("sideways"));
    store(Key::imageVerticalKeepVisible, QStringLiteral("perhaps"));
    store(Key::videoZoomEnabled, qint64(3));
    Sheet sheet;
    EXPECT_NEAR(sheet.view.speedSlider()->doubleValue(), 1.02, 1e-4);
    EXPECT_DOUBLE_EQ(SVPrefs::shared().animationFactorPerSecond(), 1.02);
    // Shows 2 and not Off, because the zoom flag itself is not junk here and is on by default;
    // only the direction falls back.
    EXPECT_EQ(sheet.picker(Kind::horizontalImages, Column::zoomAnimation)->shownValue(), 2);
    EXPECT_EQ(sheet.picker(Kind::panoramaImages, Column::panAnimation)->shownValue(), 0);
    EXPECT_EQ(sheet.picker(Kind::verticalImages, Column::layerZoom)->shownValue(), 1);
    // The 3 is not taken for true although it is not zero: the flag reads as its default, which is
    // off.
    EXPECT_EQ(sheet.picker(Kind::videos, Column::zoomAnimation)->shownValue(), View::offValue);
    // Showing a default must not write it back, so the raw 7 and the NaN are still there. The NaN
    // needs isnan, as it compares unequal even to itself.
    EXPECT_EQ(stored(Key::imageHorizontalZoomDirection).toLongLong(), 7);
    EXPECT_TRUE(std::isnan(stored(Key::animationFactorPerSecond).toDouble()));
}

TEST_F(AnimationAssistantView, TheConfirmButtonSaysWhetherItApplies)
{
    // Each temporary Sheet lives until the end of its statement, long enough for the button's text
    // to be read.
    EXPECT_EQ(Sheet(true).view.okButton()->text(), QStringLiteral("Apply"));
    EXPECT_EQ(Sheet(false).view.okButton()->text(), QStringLiteral("Save"));
    EXPECT_EQ(Sheet().view.cancelButton()->text(), QStringLiteral("Cancel"));
}

// Keys pressed in the sheet, on whichever control has the keyboard.
TEST_F(AnimationAssistantView, ReturnAndEnterConfirmEscapeCancelsAndTheHighlightFollowsTheLastKey)
{
    // The counts expected from the second key alone; the escape sent before it is added where the
    // cancels are compared.
    struct Case {
        Qt::Key key;
        int oks;
        int cancels;
        bool cancelHighlighted;
    };
    const Case cases[] = {
        {Qt::Key_Return, 1, 0, false},
        {Qt::Key_Enter, 1, 0, false},
        {Qt::Key_Escape, 0, 1, true},
        {Qt::Key_A, 0, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        Sheet sheet;
        EXPECT_TRUE(sheet.view.okButton()->isDefault());
        EXPECT_FALSE(sheet.view.cancelButton()->isDefault());
        // This first escape moves the highlight to Cancel, so a row that expects it on the confirm
        // button proves that its own key moved it back. It also counts one cancel in each case.
        // The two keys go to different controls, since the view must notice them on either.
        pressKey(sheet.view.speedSlider(), Qt::Key_Escape);
        pressKey(sheet.picker(Kind::videos, Column::layerZoom), c.key);
        EXPECT_EQ(sheet.oks, c.oks);
        EXPECT_EQ(sheet.cancels, 1 + c.cancels);
        // The A row confirms and cancels nothing, yet it still takes the highlight away from
        // Cancel.
        EXPECT_EQ(sheet.view.cancelButton()->isDefault(), c.cancelHighlighted);
        EXPECT_EQ(sheet.view.okButton()->isDefault(), !c.cancelHighlighted);
        EXPECT_EQ(sheet.view.keyCode(), c.key);
    }
}

// Tab goes through the controls as they are read: the speed, the zoom target, the menus row by row, the buttons.
TEST_F(AnimationAssistantView, TheKeyboardGoesThroughTheControlsRowByRow)
{
    Sheet sheet;
    std::vector<QWidget *> expected{sheet.view.speedSlider(), sheet.view.zoomTargetPicker()};
    // Done while the sheet is open: the vertical pan cell now shows a menu, which must have its
    // place in the order as well.
    store(Key::imageVerticalZoomEnabled, false);
    for (const Kind kind : {Kind::horizontalImages, Kind::verticalImages, Kind::squareImages, Kind::panoramaImages,
                            Kind::videos, Kind::text}) {
        for (const Column column : {Column::layerZoom, Column::zoomAnimation, Column::panAnimation}) {
            // Cells without a menu give null and are left out, so the list matches what the
            // current settings show.
            if (QWidget *menu = sheet.picker(kind, column))
                expected.push_back(menu);
        }
    }
    expected.push_back(sheet.view.cancelButton());
    expected.push_back(sheet.view.okButton());
    ASSERT_EQ(sheet.view.firstControl(), expected.front());
    QWidget *widget = expected.front();
    for (std::size_t index = 1; index < expected.size(); ++index) {
        // Qt's focus chain is a ring that also holds widgets which are not in the list, so those
        // are passed over. The loop ends at the latest when the ring comes back to the widget it
        // started from.
        do {
            widget = widget->nextInFocusChain();
        } while (std::find(expected.begin(), expected.end(), widget) == expected.end());
        EXPECT_EQ(widget, expected[index]) << index;
    }
}

TEST_F(AnimationAssistantView, MenusAreAsWideAsTheColumn)
{
    Sheet sheet;
    for (const Kind kind : {Kind::horizontalImages, Kind::videos, Kind::text}) {
        HVPicker *menu = sheet.picker(kind, Column::zoomAnimation);
        // An equal minimum and maximum fix the width, however long a menu's entries are.
        EXPECT_EQ(menu->minimumWidth(), View::columnWidth);
        EXPECT_EQ(menu->maximumWidth(), View::columnWidth);
    }
    // QGridLayout counts empty rows and columns too, so a cell placed beyond the present extent
    // changes these numbers.
    EXPECT_EQ(sheet.view.grid()->columnCount(), 4);
    EXPECT_EQ(sheet.view.grid()->rowCount(), 10);
}

} // namespace
