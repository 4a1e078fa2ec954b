/*
 * Checks the jumps of a document's transport: which are on offer, where they take the playhead and
 * the selection, and what they ask of the engine during playback. Slides count from 0, and a show
 * of n slides has one more position, n, behind the last slide. In authoring a jump moves the
 * controller's playhead and leaves a discardable undo step; in playback it goes to the engine and
 * the playhead stays. A jump starts from the current position, so tests set that before each one
 * or rely on where the last one ended.
 */
#include "InsertCommandFixtures.h"
#include "MenuFixtures.h"
#include "StoryboardFixtures.h"

#include "controllers/SVSlideObjectsController.h"
#include "controllers/SVVisualObjectsController.h"
#include "slideshow/SVSettings.h"

#include "playback/SVDocumentTransport.h"
#include "stage/SVStageSelectionCommands.h"
#include "storyboard/SVMacStoryboardViewController.h"

#include <QApplication>
#include <QMouseEvent>
#include <functional>
#include <gtest/gtest.h>

namespace {

using menufixtures::Window;

struct Conditions {
    // Filled by position here and in the tables below, so the order of the fields must match the
    // order of the calls in conditions().
    bool first, prevChapter, prevSlide, succSlide, succChapter, last;
};

Conditions conditions(const SVDocumentTransport &transport)
{
    return {transport.canJumpToFirstSlide(), transport.canJumpToPrevChapter(), transport.canJumpToPrevSlide(),
            transport.canJumpToSuccSlide(),  transport.canJumpToSuccChapter(), transport.canJumpToLastSlide()};
}

// Compares field by field, so that a failure names the jump concerned. The reported place is in
// here, which is why loops add a SCOPED_TRACE.
void expectConditions(const Conditions &actual, const Conditions &expected)
{
    EXPECT_EQ(actual.first, expected.first);
    EXPECT_EQ(actual.prevChapter, expected.prevChapter);
    EXPECT_EQ(actual.prevSlide, expected.prevSlide);
    EXPECT_EQ(actual.succSlide, expected.succSlide);
    EXPECT_EQ(actual.succChapter, expected.succChapter);
    EXPECT_EQ(actual.last, expected.last);
}

TEST(Navigation, AnEmptyShowOffersNoJumpButAcceptsTheEndPosition)
{
    Window window;
    expectConditions(conditions(window.transport()), {false, false, false, false, false, false});
    // With no slides the end position is 0, so this jump is valid although there is no slide 0 to
    // select.
    window.transport().jumpToSlide(0);
    EXPECT_EQ(window.controller->playhead(), 0);
    EXPECT_EQ(window.controller->slideObjectsController()->selectedObjectCount(), 0);
}

TEST(Navigation, ConditionsFollowThePlayheadInAuthoring)
{
    Window window({1, 1, 1});
    // The show has no chapters, yet the chapter jumps are on offer wherever they would move: back
    // to the start or on to the end position. On slide 2, the last, the next slide is still on
    // offer because position 3 follows it.
    const struct {
        qint64 playhead;
        Conditions expected;
    } cases[] = {
        {0, {false, false, false, true, true, true}},
        {1, {true, true, true, true, true, true}},
        {2, {true, true, true, true, true, true}},
        // The end position behind the last slide.
        {3, {true, true, true, false, false, false}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.playhead);
        window.controller->setPlayhead(row.playhead, false, false);
        expectConditions(conditions(window.transport()), row.expected);
    }
}

TEST(Navigation, SlideStepsAndEndsMoveThePlayheadWithTheSelection)
{
    Window window({1, 1, 1});
    window.controller->setPlayhead(2, false, false);
    window.transport().jumpToSuccSlide();
    EXPECT_EQ(window.controller->playhead(), 3);
    // No slide lies at the end position, so the jump there empties the selection; stepping back
    // selects the last slide again.
    EXPECT_EQ(window.controller->slideObjectsController()->selectedObjectCount(), 0);
    window.transport().jumpToPrevSlide();
    EXPECT_EQ(window.controller->playhead(), 2);
    ASSERT_EQ(window.controller->slideObjectsController()->selectedObjectCount(), 1);
    EXPECT_EQ(window.controller->slideObjectsController()->selectedObjects().front(), window.slide(2));
    window.transport().jumpToFirstSlide();
    EXPECT_EQ(window.controller->playhead(), 0);
    window.transport().jumpToLastSlide();
    // In authoring the last-slide jump goes to the end position 3 and not to slide 2.
    EXPECT_EQ(window.controller->playhead(), 3);
    // The two values just outside the valid range 0 to 3. They are ignored and not clamped:
    // clamping -1 would have moved the playhead to 0.
    for (const qint64 outside : {qint64(-1), qint64(4)}) {
        window.transport().jumpToSlide(outside);
        EXPECT_EQ(window.controller->playhead(), 3);
    }
}

TEST(Navigation, JumpsKeepASelectionOfSeveralSlides)
{
    Window window({1, 1, 1, 1});
    // With one slide or none selected the selection follows a jump. Here three are selected, and
    // slide 3, the target, is not among them.
    window.controller->select({window.slide(0), window.slide(1), window.slide(2)}, {}, {}, false);
    window.transport().jumpToSlide(3);
    EXPECT_EQ(window.controller->playhead(), 3);
    EXPECT_EQ(window.controller->slideObjectsController()->selectedObjectCount(), 3);
}

TEST(Navigation, ChapterJumpsGoToChapterStarts)
{
    // Chapters start on slides 0, 3 and 6 of nine.
    Window window({1, 1, 1, 1, 1, 1, 1, 1, 1}, {0, 3, 6});
    // From inside a chapter, previous goes to that chapter's own start (4 to 3); from a start it
    // goes to the one before (3 to 0). With no later chapter, next goes to the end position 9.
    const struct {
        qint64 from;
        qint64 prev;
        qint64 succ;
    } cases[] = {
        {1, 0, 3},
        {3, 0, 6},
        {4, 3, 6},
        {6, 3, 9},
        {8, 6, 9},
        // From the end position the slide before the last one is the reference.
        {9, 6, 9},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.from);
        window.controller->setPlayhead(row.from, false, false);
        window.transport().jumpToPrevChapter();
        EXPECT_EQ(window.controller->playhead(), row.prev);
        // The jump back has moved the playhead, so it is set again before the jump forward.
        window.controller->setPlayhead(row.from, false, false);
        window.transport().jumpToSuccChapter();
        EXPECT_EQ(window.controller->playhead(), row.from == 9 ? 9 : row.succ);
    }
}

TEST(Navigation, PreviousChapterFromTheFirstSlideStaysThere)
{
    // The only chapters start after the first slide; "previous" must not go forward to them.
    Window window({1, 1, 1, 1, 1, 1}, {2, 4});
    // The playhead of a new window is on slide 0, with both chapter starts, 2 and 4, ahead of it.
    window.transport().jumpToPrevChapter();
    EXPECT_EQ(window.controller->playhead(), 0);
}

TEST(Navigation, NextChapterIsEnabledExactlyWhenItMovesInAuthoring)
{
    // Without chapters the command goes to the end position, looping or not; the condition must agree,
    // also on the first slide of a looping show.
    for (const bool loops : {false, true}) {
        SCOPED_TRACE(loops);
        Window window({1, 1, 1});
        window.document->settings()->setLoops(loops);
        for (const qint64 playhead : {0, 1, 2}) {
            window.controller->setPlayhead(playhead, false, false);
            // Condition and effect are checked from the same playhead, since a jump on offer that
            // did not move would be as wrong as one withheld.
            ASSERT_TRUE(window.transport().canJumpToSuccChapter());
            window.transport().jumpToSuccChapter();
            EXPECT_EQ(window.controller->playhead(), 3);
        }
        // Looping does not let the previous chapter wrap round: from the start the playhead stays
        // at 0.
        window.controller->setPlayhead(0, false, false);
        window.transport().jumpToPrevChapter();
        EXPECT_EQ(window.controller->playhead(), 0);
    }
}

TEST(Navigation, EveryJumpAndLayerStepIsADiscardableSelectionStep)
{
    // The first slide has two layers, so that the layer step from index 0 has a neighbour to go
    // to.
    Window window({2, 1, 1, 1}, {0, 2});
    const auto slide = window.slide(0);
    // The steps run on one window, each from where the last one ended. The playhead goes from 0 to
    // 1, to the chapter start 2, back to 0 and on to the end position 4, so each jump has
    // somewhere to go.
    const struct {
        const char *what;
        std::function<void()> step;
    } steps[] = {
        {"slide jump", [&] { window.transport().jumpToSlide(1); }},
        {"next chapter", [&] { window.transport().jumpToSuccChapter(); }},
        {"previous chapter", [&] { window.transport().jumpToPrevChapter(); }},
        {"last slide", [&] { window.transport().jumpToLastSlide(); }},
        {"layer step",
         [&] {
             window.controller->select({slide}, {slide->objectInVisualObjectsAtIndex(0)}, {}, false);
             window.transport().selectLayer(1);
         }},
        {"select all", [&] { stagecommands::selectAll(window.document->windowController()->paneContext()); }},
        {"deselect all", [&] { stagecommands::deselectAll(window.document->windowController()->paneContext()); }},
    };
    // As it is once opened.
    window.document->updateChangeCount(SVMacDocument::ChangeType::cleared);
    for (const auto &row : steps) {
        SCOPED_TRACE(row.what);
        // Emptied before each step, so that the action examined below belongs to this row.
        window.undo().removeAllActions();
        row.step();
        ASSERT_TRUE(window.undo().canUndo());
        EXPECT_TRUE(window.undo().undoActionIsDiscardable());
        EXPECT_EQ(window.undo().undoActionName(), QStringLiteral("Selection"));
        // Discardable steps can be undone but do not count as changes to the document.
        EXPECT_FALSE(window.document->isDocumentEdited());
    }
    EXPECT_EQ(window.controller->playhead(), 0) << "deselect all goes back to the start";
}

TEST(Navigation, LookingThroughAShowByClickingItsSlidesLeavesItUnedited)
{
    commandfixtures::CommandShow window({1, 1, 1});
    // As the program does: a click's registrations form one step, and the show is unedited once opened.
    window.undo().setGroupsByEvent(true);
    window.document->updateChangeCount(SVMacDocument::ChangeType::cleared);
    const auto storyboard = window.document->windowController()->storyboardViewController();
    ASSERT_TRUE(storyboard);
    storyboardfixtures::settle(*storyboard);
    for (const int row : {1, 2, 0, 2}) {
        storyboardfixtures::click(*storyboard, storyboard->slideView(window.slide(row))->frame().center());
        // Lets the work of the click finish, so that the jump that follows is registered as a step
        // of its own.
        testsupport::drainMainQueue();
        EXPECT_EQ(window.controller->playhead(), row);
        window.document->windowController()->transport().jumpToSuccSlide();
        testsupport::drainMainQueue();
    }
    EXPECT_FALSE(window.document->isDocumentEdited());

    // A real change still counts, and Undo names it rather than the selection steps around it.
    window.slide(0)->setAnimated(!window.slide(0)->animated());
    testsupport::drainMainQueue();
    window.document->windowController()->transport().jumpToSlide(2);
    testsupport::drainMainQueue();
    EXPECT_TRUE(window.document->isDocumentEdited());
    // One undo takes back the change to the slide although a jump was registered after it, which
    // shows that the selection step on top is passed over.
    window.undo().undo();
    EXPECT_FALSE(window.document->isDocumentEdited());
}

TEST(Navigation, PlaybackAsksTheEngineAndLeavesThePlayheadAlone)
{
    Window window({1, 1, 1, 1, 1}, {0, 3});
    // The playhead is on slide 1 and the engine on slide 4, so the results show which of the two a
    // jump starts from.
    window.controller->setPlayhead(1, false, false);
    window.playOn(4);
    auto &engine = *window.document->engine;
    // On the last slide, after the last chapter of a show that does not loop: the engine would refuse
    // the end, so next chapter is disabled like next slide.
    expectConditions(conditions(window.transport()), {true, true, true, false, false, true});
    window.transport().jumpToPrevSlide();
    window.transport().jumpToSuccSlide(); // refused by the engine: dropped
    window.transport().jumpToLastSlide();
    window.transport().jumpToFirstSlide();
    window.transport().jumpToPrevChapter(); // reference slide 3 starts the second chapter
    window.transport().jumpToSlide(2);
    // The step back is sent as a relative jump of -1.
    EXPECT_EQ(engine.jumpsBy, (std::vector<int>{-1}));
    // The other jumps are sent as slide numbers. In playback the last-slide jump asks for slide 4
    // and not for the end position 5. The engine in this test only records: its current slide
    // stays 4, so the previous chapter is still 3 after the jump to 0.
    EXPECT_EQ(engine.jumpsTo, (std::vector<int>{4, 0, 3, 2}));
    EXPECT_EQ(window.controller->playhead(), 1);

    engine.values.currentSlideIndex = 3;
    engine.jumpsTo.clear();
    window.transport().jumpToPrevChapter();
    window.document->settings()->setLoops(true);
    window.transport().jumpToSuccChapter(); // after the last chapter a looping show starts over
    // The first 0 is the previous chapter seen from slide 3, itself a chapter start; the second is
    // the looping show starting over.
    EXPECT_EQ(engine.jumpsTo, (std::vector<int>{0, 0}));

    window.document->settings()->setLoops(false);
    engine.values.currentSlideIndex = 1;
    // From slide 1 the chapter at slide 3 is still ahead, so the jump is on offer without looping.
    EXPECT_TRUE(window.transport().canJumpToSuccChapter());

    engine.refuseJumps = true;
    // With the engine refusing, the previous chapter is the one jump still on offer; the other
    // five conditions turn false.
    expectConditions(conditions(window.transport()), {false, true, false, false, false, false});
    // A refusal must not reach the caller as an exception.
    EXPECT_NO_THROW(window.transport().jumpToSlide(1));
}

TEST(Navigation, LayerStepsStayOnTheSlide)
{
    Window window({3});
    const auto slide = window.slide(0);
    const auto layer = [&](int index) { return slide->objectInVisualObjectsAtIndex(index); };
    const auto selectedLayers = [&] { return window.controller->visualObjectsController()->selectedObjects(); };
    // The offset counts layers from the selected one. At either end of the slide the selection
    // stays as it is, and so does a selection of several layers.
    const struct {
        std::vector<int> selected;
        int offset;
        std::vector<int> expected;
    } cases[] = {
        {{1}, 1, {2}}, {{1}, -1, {0}}, {{2}, 1, {2}}, {{0}, -1, {0}}, {{0, 1}, 1, {0, 1}},
    };
    for (const auto &row : cases) {
        std::vector<std::shared_ptr<SVVisualObject>> layers;
        for (const int index : row.selected)
            layers.push_back(layer(index));
        window.controller->select({slide}, layers, {}, false);
        window.transport().selectLayer(row.offset);
        platform::ObjectList expected;
        for (const int index : row.expected)
            expected.push_back(layer(index));
        EXPECT_EQ(selectedLayers(), expected);
    }
    window.undo().removeAllActions();
    window.controller->select({slide}, {layer(0)}, {}, false);
    // An offset, not an index: from layer 0 of three, 2 leads to the last layer.
    window.transport().selectLayer(2);
    EXPECT_EQ(window.undo().undoActionName(), QStringLiteral("Selection"));
}

} // namespace
