/*
 * Drives the storyboard of a document's window with clicks, menu commands, notifications and
 * direct setters, then compares the cells on show with the controller's selection, playhead and
 * undo state. Each test builds its own CommandShow, whose list gives the number of layers on each
 * slide, and takes the storyboard from the document's window controller. Changes go in through the
 * controller, the slides or the storyboard itself, and cell frames are first read after a call to
 * settle. Several tests walk a table of cases, and in some of these each row starts from the state
 * the row before it left.
 */
#include "InsertCommandFixtures.h"
#include "StoryboardFixtures.h"

#include "mediabrowser/SVMacMediaBrowserCells.h"
#include "storyboard/SVMacStoryboardLayerView.h"
#include "storyboard/SVMacStoryboardPlayheadView.h"
#include "storyboard/SVMacStoryboardViewController.h"
#include "theme/SVColorTheme.h"

#include "platform/foundation/UndoManager.h"
#include "platform/widgets/HVColorTheme.h"

#include <QApplication>
#include <map>

namespace {

using commandfixtures::choose;
using commandfixtures::CommandShow;
using commandfixtures::isEnabled;
using storyboardfixtures::click;
using storyboardfixtures::settle;
using storyboardfixtures::tiles;

// The centre of the slide's tile, halfway down its column.
QPointF tileCentre(const SVMacStoryboardViewController &storyboard, const std::shared_ptr<SVSlideObject> &slide)
{
    // A slide without a tile gives the point (-1, -1) instead of a dereference of null; callers do
    // not test for that value.
    auto *tile = storyboard.slideView(slide);
    return tile ? tile->frame().center() : QPointF(-1, -1);
}

TEST(Storyboard, ShowsTheSlidesInOrderWithThePlayheadMarkedAndFollowsTheShow)
{
    // The third slide has no layers and must still get a tile, hence three tiles below.
    CommandShow show({1, 2, 0});
    const auto storyboard = show.document->windowController()->storyboardViewController();
    ASSERT_TRUE(storyboard);
    settle(*storyboard);
    ASSERT_EQ(tiles(*storyboard).size(), 3u);
    // The tile and the playhead are looked up on each call, so the same lambda stays right after
    // slides are inserted. The column is half open: a playhead exactly on the border of two
    // adjoining columns counts for the right one only.
    const auto playheadOver = [&](qsizetype index) {
        const QRectF column = storyboard->slideView(show.slide(index))->frame();
        const double x = storyboard->playheadView()->frame().center().x();
        return column.left() <= x && x < column.right();
    };
    EXPECT_TRUE(playheadOver(0));
    // Compares neighbours, 0 with 1 and 1 with 2; the bound index + 1 < 3 keeps the right-hand
    // slide in range.
    for (qsizetype index = 0; index + 1 < 3; ++index)
        EXPECT_LT(storyboard->slideView(show.slide(index))->frame().left(),
                  storyboard->slideView(show.slide(index + 1))->frame().left());

    // Inserting at index 3 appends, so slides 0 to 2 keep their indexes. Playhead and selection
    // are then put on different slides, 2 and 1, so that one being drawn from the other would
    // show.
    show.controller->insertBlankSlide(3);
    show.controller->setPlayhead(2, false, false);
    show.controller->select({show.slide(1)}, {}, {}, false);
    settle(*storyboard, 400);
    ASSERT_EQ(tiles(*storyboard).size(), 4u);
    EXPECT_TRUE(playheadOver(2));
    EXPECT_FALSE(playheadOver(0));
    EXPECT_TRUE(storyboard->slideView(show.slide(1))->isSelected());
    EXPECT_FALSE(storyboard->slideView(show.slide(0))->isSelected());
}

TEST(Storyboard, ClickingASlideMovesThePlayheadThereAndSelectsIt)
{
    CommandShow show({1, 1, 1});
    const auto storyboard = show.document->windowController()->storyboardViewController();
    settle(*storyboard);
    // The show opens with the playhead over slide 0, so reaching slide 2 takes a real move.
    click(*storyboard, tileCentre(*storyboard, show.slide(2)));

    EXPECT_EQ(show.controller->playhead(), 2);
    EXPECT_TRUE(show.controller->isSelected(show.slide(2)));
    EXPECT_FALSE(show.controller->isSelected(show.slide(0)));
    settle(*storyboard);
    // Only the left edge is checked, which is enough here because slide 2 is the last and no
    // column follows it.
    const double x = storyboard->playheadView()->frame().center().x();
    EXPECT_GE(x, storyboard->slideView(show.slide(2))->frame().left());
}

TEST(Storyboard, AClickSelectsItsSlideAloneCtrlToggledAndShiftExtendsTheRange)
{
    CommandShow show({1, 1, 1, 1, 1});
    const auto storyboard = show.document->windowController()->storyboardViewController();
    settle(*storyboard);
    // The centre is worked out afresh for each click, since the tiles may have moved since the
    // last one.
    const auto at = [&](int row) { return tileCentre(*storyboard, show.slide(row)); };
    const Qt::KeyboardModifiers plain = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    // As an insert of several photos leaves it: every slide selected.
    show.controller->select({show.slide(0), show.slide(1), show.slide(2), show.slide(3), show.slide(4)}, {}, {}, false);
    // The rows run in order on one show, and each starts from the selection and the last clicked
    // slide of the row before, so they cannot be reordered or dropped singly. For example, Shift
    // on 4 after the range 1 to 3 gives 1 to 4, not 3 to 4, while Shift on 1 after Ctrl on 0 gives
    // only 0 and 1 and drops 3 and 4. A negative row is no slide but picks a special point: -2 the
    // gap, -1 the space past the end. The playhead value 5 there is one past the last index.
    const struct Step {
        const char *what;
        int row;
        Qt::KeyboardModifiers modifiers;
        std::vector<int> selected;
        qint64 playhead;
    } steps[] = {
        {"a click on a selected slide narrows the selection to it", 3, plain, {3}, 3},
        {"Shift extends from the last click", 1, shift, {1, 2, 3}, 1},
        {"Shift again spans the last range and the slide", 4, shift, {1, 2, 3, 4}, 4},
        {"Ctrl takes a selected slide out", 2, ctrl, {1, 3, 4}, 2},
        {"Ctrl adds an unselected one", 0, ctrl, {0, 1, 3, 4}, 0},
        {"Shift extends from the Ctrl-clicked slide", 1, shift, {0, 1}, 1},
        {"a click on an unselected slide selects it alone", 4, plain, {4}, 4},
        {"a click in the gap after a cell belongs to the cell's column", -2, plain, {2}, 2},
        {"a click beyond the last slide clears the selection", -1, plain, {}, 5},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        const QRectF third = storyboard->slideView(show.slide(2))->frame();
        // The point past the end lies one whole column width to the right of this frame, at the
        // same height as the tile centres.
        const QRectF last = storyboard->slideView(show.slide(4))->frame();
        // The gap: between the third slide's layer cell and the fourth slide's.
        const QPointF point = step.row >= 0    ? at(step.row)
                              : step.row == -2 ? QPointF(third.right() - 2, third.center().y())
                                               : QPointF(last.right() + last.width(), last.center().y());
        // Guards the premise of the gap step: if the layer cell reached the point two units inside
        // the column's right edge, the click would land on the cell and the step would prove
        // nothing about the gap.
        if (step.row == -2) {
            ASSERT_GT(point.x(), storyboard->layerView(show.layer(2, 0))->frame().right());
        }
        click(*storyboard, point, step.modifiers);
        // Collected in rising index order, which is why the lists in the table must be sorted too.
        std::vector<int> selected;
        for (int index = 0; index < 5; ++index)
            if (show.controller->isSelected(show.slide(index)))
                selected.push_back(index);
        EXPECT_EQ(selected, step.selected);
        EXPECT_EQ(show.controller->playhead(), step.playhead);
        // Looking is not editing: each click is one discardable step of its own.
        EXPECT_EQ(show.undo().undoActionName(), QStringLiteral("Selection"));
        EXPECT_TRUE(show.undo().undoActionIsDiscardable());
    }
    // Shift with no click before it is a plain click.
    CommandShow fresh({1, 1, 1});
    // A second show is needed because the first one already has a last clicked slide to extend
    // from.
    const auto other = fresh.document->windowController()->storyboardViewController();
    settle(*other);
    // Confirms that no range exists yet. The Shift click must then select slide 2 alone and not
    // the range from slide 0.
    EXPECT_FALSE(other->selection().lastShiftSelectRange());
    click(*other, tileCentre(*other, fresh.slide(2)), shift);
    EXPECT_TRUE(fresh.controller->isSelected(fresh.slide(2)));
    EXPECT_FALSE(fresh.controller->isSelected(fresh.slide(0)));
    EXPECT_FALSE(fresh.controller->isSelected(fresh.slide(1)));
}

TEST(Storyboard, CellsArePanelsInTheWindowsThemeAndTheSelectedOnesInItsHighlight)
{
    CommandShow show({1, 1});
    const auto storyboard = show.document->windowController()->storyboardViewController();
    // Only slide 1 and its layer are selected, which leaves the layer cell of slide 0 as the
    // unselected sample.
    show.controller->select({show.slide(1)}, {show.layer(1, 0)}, {}, false);
    storyboardfixtures::showScene(show.document, *storyboard, QSize(400, 260));
    settle(*storyboard);
    QWidget *viewport = storyboard->scrollView()->viewport();
    // Both schemes are set in turn on the same scroll view, so the second pass also shows that
    // cells already drawn take on a changed scheme.
    for (const HVColorScheme scheme : {HVColorScheme::dark, HVColorScheme::light}) {
        SCOPED_TRACE(scheme == HVColorScheme::dark ? "dark" : "light");
        const HVColorTheme theme = SVColorTheme::slidovia();
        HVColorTheme::install(storyboard->scrollView(), theme);
        HVColorTheme::setColorScheme(storyboard->scrollView(), scheme);
        const QImage image = viewport->grab().toImage();
        const QColor background = theme.backgroundColor(scheme);
        // Allows a difference of 3 in each channel: 30 and 33 match, 30 and 34 do not.
        const auto near = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
                   std::abs(a.blue() - b.blue()) <= 3;
        };
        // The grabbed image is measured in device pixels while frames are in logical units. At a
        // ratio of 2 the viewport point (100, 50) is read from image pixel (200, 100).
        const double ratio = image.devicePixelRatio();
        const auto pixel = [&](QPointF rootPoint) {
            const QPoint at = storyboardfixtures::inViewport(*storyboard, rootPoint) * ratio;
            return image.pixelColor(at);
        };
        // Read five image pixels from the right edge at half height, so the two columns must leave
        // that end of the view free.
        const QColor strip = image.pixelColor(image.width() - 5, image.height() / 2);
        EXPECT_TRUE(near(strip, background)) << "the strip is the window's background, not a white sheet";
        // Inside each cell, away from its title.
        const QRectF unselected = storyboard->layerView(show.layer(0, 0))->frame();
        const QRectF selected = storyboard->layerView(show.layer(1, 0))->frame();
        const QColor cell = pixel(unselected.topLeft() + QPointF(8, 8));
        const QColor highlighted = pixel(selected.topLeft() + QPointF(8, 8));
        EXPECT_FALSE(near(cell, background)) << "an unselected cell is a panel of its own";
        EXPECT_TRUE(near(highlighted, theme.hiliteColor(scheme, true, 1.0)));
        // Lightness runs from 0 to 255 and is split at its middle. Comparing the two booleans
        // checks both directions: dark cells in the dark scheme and light ones in the light
        // scheme.
        EXPECT_EQ(cell.lightness() < 128, scheme == HVColorScheme::dark) << "the cell's shade follows the scheme";
        // The selected slide's number band is in the highlight too.
        const QRectF column = storyboard->slideView(show.slide(1))->frame();
        EXPECT_TRUE(near(pixel(QPointF(column.center().x(), column.top() + 3)), theme.hiliteColor(scheme, true, 1.0)));
    }
}

TEST(Storyboard, DeleteRemovesTheSelectionAsOneStepAndWithNothingSelectedTheEditCommandsAreOff)
{
    CommandShow show({1, 2, 1});
    const auto storyboard = show.document->windowController()->storyboardViewController();
    // Fetched once and asked again after the selection changes, so the handlers must work out
    // whether a command is enabled when asked, not when they are made.
    const auto handlers = storyboard->menuItemHandlers();
    for (const char *identifier : {"edit.cut", "edit.copy", "edit.paste"})
        EXPECT_FALSE(isEnabled(handlers, identifier)) << identifier;
    EXPECT_FALSE(isEnabled(handlers, QStringLiteral("edit.delete")));
    EXPECT_FALSE(storyboard->canDelete());

    // Held before the deletion so that the survivor can be compared by identity; a count of one
    // would not tell which of the two layers went.
    const auto kept = show.layer(1, 0);
    show.selectLayers({show.layer(1, 1)});
    EXPECT_TRUE(isEnabled(handlers, QStringLiteral("edit.delete")));
    choose(handlers, QStringLiteral("edit.delete"));
    // Stops the test here if the count is wrong, because the next line indexes into the slide's
    // layers.
    ASSERT_EQ(show.slide(1)->countOfVisualObjects(), 1);
    EXPECT_EQ(show.layer(1, 0), kept);
    // Deleting a layer must leave its slide in place, so there are still three slides.
    EXPECT_EQ(show.controller->countOfSlideObjects(), 3);
    show.undoTheOneStep(QStringLiteral("Delete"));
    EXPECT_EQ(show.slide(1)->countOfVisualObjects(), 2);
}

TEST(Storyboard, ScalesModeAndLoadingWheelKeepWhatTheyAreGiven)
{
    CommandShow show({1});
    const auto storyboard = show.document->windowController()->storyboardViewController();
    int zooms = 0;
    // Set before the handler is installed, so this change is not counted, and it differs from 1.0,
    // so the first row below is a real change.
    storyboard->setStoryboardScale(0.3);
    storyboard->didZoomHandler = [&zooms] { ++zooms; };
    // The third number is the running total of handler calls, not the calls of that row. The
    // second 2.0 clamps to the 1.0 already held and leaves the total at 1, and -1.0 clamps to the
    // 0.25 already held and leaves it at 2.
    const struct {
        double value;
        double kept;
        int zooms;
        // Clamped to 0.25 … 1; a value that is not finite changes nothing.
    } scales[] = {{2.0, 1.0, 1}, {2.0, 1.0, 1}, {0.0, 0.25, 2}, {-1.0, 0.25, 2}, {qQNaN(), 0.25, 2}, {0.5, 0.5, 3}};
    for (const auto &c : scales) {
        storyboard->setStoryboardScale(c.value);
        // Exact comparison works because 0.25, 0.5 and 1.0 have exact binary values.
        EXPECT_EQ(storyboard->storyboardScale(), c.kept) << c.value;
        EXPECT_EQ(zooms, c.zooms) << c.value;
    }
    EXPECT_EQ(storyboard->viewMode(), SVMacStoryboardViewController::ViewMode::storyboard);
    storyboard->setViewMode(SVMacStoryboardViewController::ViewMode::timeline);
    EXPECT_EQ(storyboard->viewMode(), SVMacStoryboardViewController::ViewMode::timeline);
    // Pins the number behind the enumerator, so reordering the enum fails here.
    EXPECT_EQ(int(SVMacStoryboardViewController::ViewMode::timeline), 1);
    // On the timeline a longer slide takes more room.
    show.slide(0)->setDuration(10.0);
    settle(*storyboard, 400);
    // The width is copied out as a number before the duration changes, because the tile's frame
    // follows the slide.
    const double tenSeconds = storyboard->slideView(show.slide(0))->frame().width();
    show.slide(0)->setDuration(5.0);
    settle(*storyboard, 400);
    EXPECT_GT(tenSeconds, storyboard->slideView(show.slide(0))->frame().width());

    storyboard->showLoadingWheel();
    EXPECT_TRUE(storyboard->isLoadingWheelVisible());
    storyboard->hideLoadingWheel();
    EXPECT_FALSE(storyboard->isLoadingWheelVisible());

    // A fraction beyond the end is held at 1.0, so 1.5 is kept as 1.0.
    storyboard->movePlayheadToPlaybackPosition(0, 1.5);
    EXPECT_EQ(storyboard->playhead().playheadFraction(), 1.0);
}

// The media browser's "Reveal in Slideshow", as the storyboard hears it: the items whose medium has the
// identifier are selected, slide by slide, and the playhead goes to the first slide among them.
TEST(Storyboard, RevealInSlideshowSelectsWhatUsesTheMediumAndMovesThePlayheadToItsFirstSlide)
{
    struct Case {
        const char *what;
        const char *identifier;
        std::vector<std::pair<qsizetype, bool>> selected; // slide, and whether the audio item there or the layer
        qint64 playhead;
    };
    // The playhead is placed on slide 3 before each reveal, so 2 and 1 prove a move and 3 proves
    // that an unused medium leaves it alone. In the first case the layer is listed before the
    // audio, yet the lower slide, 2, wins.
    const Case cases[] = {
        {"a layer on slide 4 and audio from slide 2", "sunset", {{4, false}, {2, true}}, 2},
        {"a layer and audio on one slide", "harbour", {{1, false}, {1, true}}, 1},
        {"a medium nothing uses", "unused", {}, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CommandShow show({1, 1, 1, 1, 1});
        const auto storyboard = show.document->windowController()->storyboardViewController();
        // Keyed by slide index; only slides 1 and 2 get an entry.
        std::map<qsizetype, std::shared_ptr<SVAudioObject>> audio;
        for (const auto &[slide, identifier] : {std::pair<qsizetype, const char *>{2, "sunset"}, {1, "harbour"}}) {
            audio[slide] = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
            audio[slide]->setMediaFileIdentifier(QString::fromLatin1(identifier));
            show.controller->insert(audio[slide], show.slide(slide), 0);
        }
        show.layer(4, 0)->setMediaFileIdentifier(QStringLiteral("sunset"));
        show.layer(1, 0)->setMediaFileIdentifier(QStringLiteral("harbour"));
        show.controller->setPlayhead(3, false, false);
        // Something unrelated is selected first, so the reveal has to replace it, and with an
        // unused medium has to clear it.
        show.selectLayers({show.layer(0, 0)});
        settle(*storyboard);

        // Only the identifier travels with the notification and the sender is null, so the
        // storyboard has to find the matching items itself.
        platform::NotificationCenter::defaultCenter().post(
            SVMacImageObjectCell::revealUseNotification, nullptr,
            {{QStringLiteral("identifier"), QString::fromLatin1(c.identifier)}});
        settle(*storyboard);
        std::vector<std::shared_ptr<SVModelObject>> expected;
        for (const auto &[slide, isAudio] : c.selected)
            expected.push_back(isAudio ? std::shared_ptr<SVModelObject>(audio[slide]) : show.layer(slide, 0));
        // Checks the layer and the audio of all five slides, so an item selected by mistake fails
        // as well as one that was missed.
        for (qsizetype slide = 0; slide < 5; ++slide) {
            // The map is asked with count first, because indexing it with a slide that has no
            // audio would insert an empty entry. Such slides give null, which is skipped.
            for (const std::shared_ptr<SVModelObject> &object :
                 {std::shared_ptr<SVModelObject>(show.layer(slide, 0)),
                  audio.count(slide) ? std::shared_ptr<SVModelObject>(audio[slide]) : nullptr}) {
                if (!object)
                    continue;
                EXPECT_EQ(show.controller->isSelected(object),
                          std::find(expected.begin(), expected.end(), object) != expected.end())
                    << "slide " << slide;
            }
        }
        EXPECT_EQ(show.controller->playhead(), c.playhead);
        // The new selection is a step of its own, also when it is empty.
        EXPECT_TRUE(show.undo().canUndo());
    }
}

} // namespace
