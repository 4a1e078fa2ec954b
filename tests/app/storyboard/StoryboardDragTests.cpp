/*
 * Plays storyboard drags within one process, without the platform's own drag loop. Mouse events
 * sent to the viewport start a drag. The function held by SVStoryboardObjectDrags::dragRunner(), a
 * hook shared by the process, then stands in for the window system and either refuses the drag or
 * walks a target root view through the drop calls. Most drag tests record the show's shape first,
 * run the drag, and compare the shape again after the refusal or after one undo. The undo stack is
 * often emptied before the drag, so that what it holds afterwards comes from the drag. Points are
 * in root view coordinates until inViewport() converts them.
 */
#include "InsertCommandFixtures.h"
#include "PlaybackFixtures.h"
#include "StoryboardFixtures.h"

#include "document/SVMediaFileRef.h"
#include "import/SVMediaImporter.h"
#include "layers/SVMediaObject.h"
#include "pasteboard/SVPasteboardItem.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVChapterObject.h"
#include "storyboard/SVMacStoryboardAudioView.h"
#include "storyboard/SVMacStoryboardLayerView.h"
#include "storyboard/SVMacStoryboardRootView.h"
#include "storyboard/SVMacStoryboardViewController.h"
#include "storyboard/SVStoryboardEditCommands.h"
#include "storyboard/SVStoryboardObjectDrags.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

namespace {

using commandfixtures::CommandShow;
using storyboardfixtures::settle;

// A show in its window, its storyboard on screen.
struct DragShow : CommandShow {
    // Set in the constructor's body, since it comes from the window controller of the document
    // that the CommandShow base provides.
    std::shared_ptr<SVMacStoryboardViewController> storyboard;

    // A second window stays off screen: its storyboard is laid out all the same.
    explicit DragShow(std::initializer_list<int> layerCounts, bool onScreen = true) : CommandShow(layerCounts)
    {
        storyboard = document->windowController()->storyboardViewController();
        if (onScreen) {
            storyboardfixtures::showScene(document, *storyboard, QSize(1200, 300));
        } else {
            // The scroll view gets the same 1200 by 300 here as on screen, so that cells have
            // frames and drop points can be worked out in a window that is not shown.
            storyboard->scrollView()->setFixedSize(QSize(1200, 300));
            testsupport::drainMainQueue();
        }
        // Tests read view frames right after construction, so the layout has to be settled before
        // the constructor returns.
        settle(*storyboard);
    }
    SVMacStoryboardRootView &root() const { return *storyboard->rootView(); }
    // The frame is read at the time of the call. After an edit that moves tiles, ask again instead
    // of keeping the point.
    QPointF cellCentre(qsizetype slideIndex, qsizetype layerIndex = 0) const
    {
        return storyboard->layerView(layer(slideIndex, layerIndex))->frame().center();
    }
    // A drop point behind the last slide: 40 points right of its frame, at the height of the first
    // slide's first layer. The show needs at least one slide, and slide 0 needs a layer, or there
    // is no frame to read.
    QPointF pastTheEnd() const
    {
        const QRectF last = storyboard->slideView(slide(controller->countOfSlideObjects() - 1))->frame();
        return QPointF(last.right() + 40.0, cellCentre(0).y());
    }
    // Every slide by its uuid with the uuids of its layers: the storyboard exactly, identities included.
    std::vector<std::string> shape() const
    {
        // One string for each slide, its parts joined by spaces: the slide's uuid, its layers in
        // order, its audio items after the word "audio", then "chapter" if a chapter starts there.
        // Two shapes are equal only if the order matches as well. Selection and the chapter
        // object's identity are not part of it, so tests that care about the selection check it
        // separately.
        std::vector<std::string> lines;
        for (qsizetype index = 0; index < controller->countOfSlideObjects(); ++index) {
            QStringList line{slide(index)->uuid()};
            for (const auto &layer : slide(index)->visualObjects())
                line << layer->uuid();
            for (const auto &audio : slide(index)->audioObjects())
                line << QStringLiteral("audio ") + audio->uuid();
            if (slide(index)->chapterObject())
                line << QStringLiteral("chapter");
            lines.push_back(line.join(u' ').toStdString());
        }
        return lines;
    }
    // A press at the point and a drag of 5 points from it: enough to start a drag of the selection.
    void dragFrom(QPointF rootPoint, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        // The modifiers go with the mouse events only. The drop reads DropRunner::modifiers, so a
        // test that drops a copy with Alt has to set both.
        storyboardfixtures::drag(*storyboard, rootPoint, rootPoint + QPointF(5.0, 0.0), modifiers, 2);
    }
    // Sums the layers over the slides, so a move that loses or doubles a layer shows up even when
    // the number of slides is right.
    qsizetype layerCount() const
    {
        qsizetype count = 0;
        for (qsizetype index = 0; index < controller->countOfSlideObjects(); ++index)
            count += slide(index)->countOfVisualObjects();
        return count;
    }
};

// Runs each drag the storyboard starts as a drop on the target storyboard at its point (or nowhere: the
// drag went to another program), as the window system would: enter, move, drop, end.
struct DropRunner {
    // Null means that no one takes the drag. The pointer is not owned: declare the runner after
    // the show it points at, so that it is gone first.
    const DragShow *target = nullptr;
    // In the target's root view coordinates. It is converted to the viewport during the drag, not
    // when it is set.
    QPointF point;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    int runs = 0;
    // Member initializers run before the constructor's body, so this copies the function that was
    // installed before the body replaces it.
    std::function<Qt::DropAction(QDrag &)> saved = SVStoryboardObjectDrags::dragRunner();

    // The lambda captures this and reads target, point and modifiers when a drag runs, so a test
    // may set them after construction. For the same reason the runner must stay where it was
    // built: a copy would leave the hook pointing at the first object.
    DropRunner()
    {
        SVStoryboardObjectDrags::dragRunner() = [this](QDrag &drag) {
            // Counted before the target is looked at, so a refused drag counts too. Tests use the
            // count to prove that a drag really started.
            ++runs;
            if (!target)
                return Qt::IgnoreAction;
            SVMacStoryboardRootView &root = target->root();
            // The drag's source widget is passed on, which marks the drag as one of this program.
            // A null source stands for another program.
            const SVMacDraggingInfo info{drag.mimeData(),
                                         QPointF(storyboardfixtures::inViewport(*target->storyboard, point)), modifiers,
                                         drag.source()};
            // The result of entering is dropped: the later update decides the action, as it is the
            // last answer before the release.
            root.draggingEntered(info);
            const Qt::DropAction action = root.draggingUpdated(info);
            // The order matters: the && chain stops at the first refusal, so nothing is performed
            // for an ignored action or after a failed preparation.
            const bool performed =
                action != Qt::IgnoreAction && root.prepareForDragOperation(info) && root.performDragOperation(info);
            if (performed)
                root.concludeDragOperation(&info);
            // Sent after a refused drop as well, while the conclusion above follows only a
            // performed one.
            root.draggingEnded(&info);
            // The drag's source learns the outcome from this value. An action that was offered but
            // not performed is reported as ignored, so that the source takes it as a refusal.
            return performed ? action : Qt::IgnoreAction;
        };
    }
    // The hook outlives the test, so the earlier function goes back even when an ASSERT leaves the
    // test early.
    ~DropRunner() { SVStoryboardObjectDrags::dragRunner() = saved; }
};

TEST(StoryboardDrag, TheDragImageFadesWithTheItemCountAndAFlatFrameBecomesOnePoint)
{
    // The expected values follow 0.4 times the count to the power of -0.4: four items give 0.4 *
    // 0.5743 = 0.2297. A count of zero gives the same as one item.
    const struct {
        qsizetype items;
        double alpha;
    } fades[] = {{0, 0.4}, {1, 0.4}, {2, 0.3031}, {4, 0.2297}, {10, 0.1592}};
    // The table is rounded to four decimals, so the tolerance is half a unit of the last one.
    for (const auto &fade : fades)
        EXPECT_NEAR(SVStoryboardObjectDrags::draggingImageAlpha(fade.items), fade.alpha, 5e-5) << fade.items;
    // The frame keeps its size and is centred on the point: 100 - 40 / 2 = 80 and 100 - 20 / 2 =
    // 90. Its own position at (10, 10) plays no part.
    EXPECT_EQ(SVStoryboardObjectDrags::draggingFrame(QRectF(10, 10, 40, 20), QPointF(100, 100)),
              QRectF(80, 90, 40, 20));
    // With no width the size becomes 1 by 1, but the corner still comes from the size passed in:
    // 100 - 0 / 2 = 100 and 100 - 20 / 2 = 90.
    EXPECT_EQ(SVStoryboardObjectDrags::draggingFrame(QRectF(10, 10, 0, 20), QPointF(100, 100)), QRectF(100, 90, 1, 1));
}

TEST(StoryboardDrag, ADragStartsAtTwoPointsOfMovementAndARefusedOneRestoresTheStoryboardExactly)
{
    // The two distances lie on either side of the threshold, and 2.0 itself already counts as a
    // drag.
    const struct {
        const char *what;
        double distance;
        bool starts;
    } cases[] = {{"1.9 points start no drag", 1.9, false}, {"2.0 points start one", 2.0, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DragShow show({2, 1, 1});
        const auto before = show.shape();
        DropRunner runner; // to no one of this program
        // Sent as the window system sends them, in fractions of a point.
        QWidget *viewport = show.storyboard->scrollView()->viewport();
        // The second layer of a slide with two: the slide itself stays behind when this layer
        // leaves with the drag.
        const QPointF from(storyboardfixtures::inViewport(*show.storyboard, show.cellCentre(0, 1)));
        // sendEvent delivers the event before it returns, so the three events below are handled in
        // order without an event loop.
        const auto send = [&](QEvent::Type type, QPointF local, Qt::MouseButton button, Qt::MouseButtons buttons) {
            QMouseEvent event(type, local, viewport->mapToGlobal(local), button, buttons, Qt::NoModifier);
            QApplication::sendEvent(viewport, &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        // A move has no button of its own. The held button is in the last argument, and that is
        // what tells a drag from a hover.
        send(QEvent::MouseMove, from + QPointF(c.distance, 0.0), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, from + QPointF(c.distance, 0.0), Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(runner.runs, c.starts ? 1 : 0);
        EXPECT_EQ(show.shape(), before);
        EXPECT_FALSE(show.root().activeGesture());
        // An entry may remain on the undo stack as long as it is discardable. Only one that is not
        // would count as an edit.
        EXPECT_FALSE(show.undo().canUndo() && !show.undo().undoActionIsDiscardable())
            << "a refused drag leaves no edit to undo";
        EXPECT_FALSE(SVStoryboardObjectDrags::outgoingDrag());
    }
}

TEST(StoryboardDrag, ARefusedDragOfAFullySelectedSlideBringsBackItsSelection)
{
    const struct {
        const char *what;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {{"a move", Qt::NoModifier}, {"a copy", Qt::AltModifier}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DragShow show({2, 1, 1});
        const auto slide = show.slide(1);
        show.controller->select({slide}, slide->visualObjects(), {}, false);
        // Done after the selection, so that nothing the setup registered is left for the drag to
        // undo.
        show.undo().removeAllActions();
        ASSERT_TRUE(show.controller->isFullySelected(slide));
        const auto before = show.shape();
        DropRunner runner; // to no one of this program
        show.dragFrom(show.cellCentre(1), c.modifiers);
        ASSERT_EQ(runner.runs, 1);
        // The shape says nothing about the selection, so the checks below cover the slide, its
        // layers and the neighbouring slide one by one.
        EXPECT_EQ(show.shape(), before);
        EXPECT_TRUE(show.controller->isSelected(slide));
        for (const auto &layer : slide->visualObjects())
            EXPECT_TRUE(show.controller->isSelected(layer));
        EXPECT_TRUE(show.controller->isFullySelected(slide));
        EXPECT_FALSE(show.controller->isSelected(show.slide(0)));
    }
}

TEST(StoryboardDrag, ARefusedDragTakesBackWhatItsRunLeftOpenAndLeavesNoGroupOpen)
{
    DragShow show({2, 1, 1});
    show.undo().removeAllActions();
    const auto before = show.shape();
    // Its function is replaced by the one below, but the object is still needed: it keeps the
    // count, and its destructor puts the earlier function back.
    DropRunner runner;
    // What runs while the drag is out opens a group and, failing, leaves it open before the drag is refused.
    SVStoryboardObjectDrags::dragRunner() = [&](QDrag &) {
        ++runner.runs;
        // There is deliberately no matching end here. The level of 0 checked below can be reached
        // only if the refusal closes this group as well.
        show.undo().beginUndoGrouping();
        return Qt::IgnoreAction;
    };
    show.dragFrom(show.cellCentre(0, 1));
    ASSERT_EQ(runner.runs, 1);
    EXPECT_EQ(show.shape(), before) << "the layer that left with the drag is back";
    EXPECT_EQ(show.undo().groupingLevel(), 0);
    EXPECT_FALSE(show.undo().canUndo() && !show.undo().undoActionIsDiscardable())
        << "a refused drag leaves no edit to undo";
}

TEST(StoryboardDrag, AMoveIsOneStepNamedByItsHandlerThatUndoesExactly)
{
    const struct {
        const char *what;
        std::vector<std::pair<int, int>> pressed; // (slide, layer) clicked, the later ones with Ctrl
        bool toEnd;                               // else into the layer row of the first slide
        QString undoName;
        // The show starts with four slides. A layer taken from the slide of two leaves that slide
        // standing, so the count stays at 4. In the last case slide 2 gives up its only layer to
        // slide 0 and disappears, which leaves 3.
        qsizetype slidesAfter;
    } cases[] = {
        {"one layer into another slide", {{1, 1}}, false, "Drag Layer", 4},
        {"a slide of one layer to the end", {{2, 0}}, true, "Drag Layer", 4},
        {"two slides to the end", {{0, 0}, {2, 0}}, true, "Drag Slides", 4},
        {"a layer and a slide into another slide", {{1, 0}, {2, 0}}, false, "Drag Slides", 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DragShow show({1, 2, 1, 1});
        const auto before = show.shape();
        // Click each to select it (a whole slide of one layer selects the slide with it).
        std::vector<QString> dragged;
        for (size_t index = 0; index < c.pressed.size(); ++index) {
            const auto [slide, layer] = c.pressed[index];
            // The first click carries no modifier and starts a new selection. The later ones add
            // to it with Ctrl.
            storyboardfixtures::click(*show.storyboard, show.cellCentre(slide, layer),
                                      index == 0 ? Qt::NoModifier : Qt::ControlModifier);
            // Recorded before the drag, because the indices point at other layers once the slides
            // have moved.
            dragged.push_back(show.layer(slide, layer)->uuid());
        }
        DropRunner runner;
        runner.target = &show;
        const auto pressed = c.pressed.front();
        runner.point = c.toEnd ? show.pastTheEnd() : show.cellCentre(0);
        int posted = 0;
        // The observer names no notification and picks them by prefix in its handler, so an
        // insertion by any of the drop handlers with that prefix is counted. Exactly one must
        // follow a drop, even when two things are dragged.
        const auto token = platform::NotificationCenter::defaultCenter().addObserver(
            QString(), nullptr, [&posted](const platform::Notification &notification) {
                posted += notification.name.startsWith(QStringLiteral("SVMacStoryboardRootView.didInsert"));
            });
        show.dragFrom(show.cellCentre(pressed.first, pressed.second));
        ASSERT_EQ(runner.runs, 1);
        EXPECT_EQ(posted, 1);
        EXPECT_EQ(show.undo().undoActionName(), c.undoName);
        EXPECT_EQ(show.controller->countOfSlideObjects(), c.slidesAfter);
        // 1 + 2 + 1 + 1 layers at the start, and a move changes none of it.
        EXPECT_EQ(show.layerCount(), 5) << "nothing lost, nothing doubled";
        // The moved layers keep their identities.
        std::string after;
        // Joined into one string, since the uuids only have to be somewhere in the show, whichever
        // slide took them.
        for (const std::string &line : show.shape())
            after += line + ' ';
        for (const QString &uuid : dragged)
            EXPECT_NE(after.find(uuid.toStdString()), std::string::npos) << uuid.toStdString();
        // Without this, a drop that did nothing would pass the comparison after the undo.
        EXPECT_NE(show.shape(), before);
        show.undo().undo();
        EXPECT_EQ(show.shape(), before);
    }
}

TEST(StoryboardDrag, AltCopiesWithFreshIdentitiesAndLeavesChaptersAlone)
{
    DragShow show({1, 1, 1});
    show.controller->addChapterObject(show.slide(0));
    show.undo().removeAllActions();
    const auto before = show.shape();
    storyboardfixtures::click(*show.storyboard, show.cellCentre(0));
    DropRunner runner;
    runner.target = &show;
    runner.point = show.pastTheEnd();
    // Alt is set for the drop here and for the mouse events in the drag below. Both sides have to
    // see it.
    runner.modifiers = Qt::AltModifier;
    show.dragFrom(show.cellCentre(0), Qt::AltModifier);
    ASSERT_EQ(runner.runs, 1);
    ASSERT_EQ(show.controller->countOfSlideObjects(), 4);
    EXPECT_TRUE(show.slide(0)->chapterObject()) << "a copy moves no chapter start";
    // The copy is dropped behind the last slide, so the first three lines must match the earlier
    // shape exactly, chapter mark included, and the copy is slide 3.
    const auto after = show.shape();
    EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + 3), before);
    EXPECT_NE(show.layer(3, 0)->uuid(), show.layer(0, 0)->uuid()) << "the copy is an object of its own";
    show.undo().undo();
    EXPECT_EQ(show.shape(), before);
}

TEST(StoryboardDrag, AMoveOfAChapterStartThatNoOneTakesPutsTheChapterBackAlsoInsideAnOpenGroup)
{
    DragShow show({1, 1, 1});
    show.controller->addChapterObject(show.slide(0));
    show.undo().removeAllActions();
    const auto before = show.shape();
    storyboardfixtures::click(*show.storyboard, show.cellCentre(0));
    DropRunner runner; // another program
    // The group stays open during the whole drag. The chapter therefore has to be back while it is
    // still open, and closing it must not change the show again.
    show.undo().beginUndoGrouping();
    show.dragFrom(show.cellCentre(0), Qt::NoModifier);
    EXPECT_EQ(runner.runs, 1);
    EXPECT_EQ(show.shape(), before);
    show.undo().endUndoGrouping();
    EXPECT_EQ(show.shape(), before);
}

TEST(StoryboardDrag, StoryboardItemsAreTakenOnlyFromADragOfThisProgram)
{
    DragShow show({1, 1});
    show.controller->select({show.slide(0)}, show.slide(0)->visualObjects(), {}, false);
    std::vector<SVPasteboardItem> items{*SVPasteboardItem::with(*show.slide(0), 0)};
    QMimeData data;
    SVPasteboardItem::write(items, data);
    QMimeData garbage;
    // The length is given because the bytes contain a zero: 2 bytes and 10 characters make 12.
    // Without it the array would end at the zero.
    garbage.setData(SVPasteboardType::itemList, QByteArray("\xff\x00not a list", 12));
    const struct {
        const char *what;
        const QMimeData *data;
    } cases[] = {{"well-formed items from another program", &data}, {"bytes that are no items", &garbage}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The null source is what makes this a drag from another program. The first case carries
        // well-formed items, so the refusal cannot be due to their content.
        const SVMacDraggingInfo info{c.data,
                                     QPointF(storyboardfixtures::inViewport(*show.storyboard, show.pastTheEnd())),
                                     Qt::NoModifier, nullptr};
        EXPECT_EQ(show.root().draggingEntered(info), Qt::IgnoreAction);
        EXPECT_FALSE(show.root().activeDropHandler());
        // Ends the session on the root view before the next case enters it with other data.
        show.root().draggingEnded(&info);
    }
    EXPECT_EQ(show.controller->countOfSlideObjects(), 2);
}

TEST(StoryboardDrag, ASlideMovedToAnotherWindowLeavesItsShowAndEachWindowUndoesItsOwn)
{
    DragShow source({1, 2});
    // Not shown on screen, yet it has frames to drop on, as the constructor sizes and settles it
    // too.
    DragShow target({1}, false);
    const auto sourceBefore = source.shape(), targetBefore = target.shape();
    const QString moved = source.layer(0, 0)->uuid();
    storyboardfixtures::click(*source.storyboard, source.cellCentre(0));
    DropRunner runner;
    runner.target = &target;
    runner.point = target.pastTheEnd();
    source.dragFrom(source.cellCentre(0), Qt::NoModifier);
    ASSERT_EQ(runner.runs, 1);
    // One of the source's two slides has left, and the target's single slide has become two. The
    // uuid goes along, so this is a move and not a copy.
    ASSERT_EQ(source.controller->countOfSlideObjects(), 1);
    ASSERT_EQ(target.controller->countOfSlideObjects(), 2);
    EXPECT_EQ(target.layer(1, 0)->uuid(), moved);
    EXPECT_EQ(target.layer(1, 0)->document(), target.document) << "the layer is the target's own";
    EXPECT_EQ(target.undo().undoActionName(), QStringLiteral("Drag Layer"));
    // The target is undone first, to show that its step does not reach into the source. The source
    // then takes back its own removal, with the slide's identity.
    target.undo().undo();
    EXPECT_EQ(target.shape(), targetBefore);
    EXPECT_EQ(source.controller->countOfSlideObjects(), 1) << "the target's undo leaves the source alone";
    source.undo().undo();
    EXPECT_EQ(source.shape(), sourceBefore);
}

TEST(StoryboardDrag, AnAudioItemMovedToAnotherSlideOfItsTrackKeepsItselfAndUndoesAsOneStep)
{
    const struct {
        const char *what;
        Qt::KeyboardModifiers modifiers;
        bool keepsIdentity;
    } cases[] = {{"a move", Qt::NoModifier, true}, {"a copy with Alt", Qt::AltModifier, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DragShow show({1, 1, 1, 1});
        auto audio = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
        show.controller->insert(audio, show.slide(0), 0);
        audio->setLifetime(1);
        show.undo().removeAllActions();
        // The item was inserted directly into the model. Its view is looked up next and has to be
        // there by then.
        settle(*show.storyboard);
        auto *view = show.storyboard->audioObjectView(audio);
        ASSERT_TRUE(view);
        const auto before = show.shape();
        DropRunner runner;
        runner.target = &show;
        // The horizontal place comes from slide 2 and the height from the item's own view, so the
        // drop changes the slide but stays in the same track.
        runner.point = QPointF(show.storyboard->layoutRect(2).center().x(), view->frame().center().y());
        runner.modifiers = c.modifiers;
        show.dragFrom(view->frame().center(), c.modifiers);
        ASSERT_EQ(runner.runs, 1);
        EXPECT_EQ(show.undo().undoActionName(), QStringLiteral("Drag Audio"));
        const auto moved = show.slide(2)->audioObjectWithTrackIndex(0);
        ASSERT_TRUE(moved);
        EXPECT_EQ(moved->uuid() == audio->uuid(), c.keepsIdentity);
        // After a move the first slide's track is empty, after a copy it still holds the item. One
        // comparison covers both cases.
        EXPECT_EQ(bool(show.slide(0)->audioObjectWithTrackIndex(0)), !c.keepsIdentity);
        EXPECT_TRUE(show.controller->isSelected(moved));
        show.undo().undo();
        EXPECT_EQ(show.shape(), before);
    }
}

TEST(StoryboardDrag, APhotoSlideMovedKeepsItsPictureAndInAnotherWindowItIsTheTargetsOwnCopy)
{
    const QString photo = playbackfixtures::colouredPhoto(QStringLiteral("moved.png"), Qt::yellow);
    for (const bool otherWindow : {false, true}) {
        SCOPED_TRACE(otherWindow ? "to another window" : "within the show");
        // The first slide starts without layers, so the photo becomes its only one, and a click on
        // it selects the slide with it.
        DragShow source({0, 1});
        const auto layer =
            source.document->windowController()->mediaImporter()->visualObject(QUrl::fromLocalFile(photo));
        ASSERT_TRUE(layer);
        source.controller->insert(layer, source.slide(0), 0);
        source.undo().removeAllActions();
        settle(*source.storyboard);
        // The second show is built only for the case that needs it, and stays alive until the end
        // of this round because the target below may refer to it.
        std::optional<DragShow> other;
        if (otherWindow)
            other.emplace(std::initializer_list<int>{1}, false);
        // Both branches are lvalues of the same type, so this binds to one of the shows and copies
        // neither.
        const DragShow &target = otherWindow ? *other : source;
        storyboardfixtures::click(*source.storyboard, source.cellCentre(0));
        DropRunner runner;
        runner.target = &target;
        runner.point = target.pastTheEnd();
        source.dragFrom(source.cellCentre(0));
        ASSERT_EQ(runner.runs, 1);
        EXPECT_TRUE(source.problems.isEmpty() && target.problems.isEmpty())
            << (source.problems + target.problems).join(u'\n').toStdString();
        const auto last = target.slide(target.controller->countOfSlideObjects() - 1);
        ASSERT_EQ(last->countOfVisualObjects(), 1);
        const auto media = std::dynamic_pointer_cast<SVMediaObject>(last->visualObjects().front());
        ASSERT_TRUE(media && media->workingFileRef());
        // An address is there only if the file reference has a copy of its own. The existence
        // check below makes sure that it leads to a real file.
        const auto own = media->workingFileRef()->urlOfOwnCopy();
        ASSERT_TRUE(own) << "the picture is not a file of the receiving show";
        EXPECT_TRUE(QFileInfo::exists(own->toLocalFile()));
    }
}

TEST(StoryboardDrag, AContextClickOnEmptySpaceClearsTheSelectionAndItsPasteGoesAfterTheLastSlide)
{
    DragShow show({1, 2});
    show.controller->select({show.slide(0)}, show.slide(0)->visualObjects(), {}, false);
    // The copy takes slide 0 with its single layer. The selection then moves to another layer, so
    // that the context click has something to clear.
    show.storyboard->selection().editCommands().copy();
    show.controller->select({}, {show.layer(1, 1)}, {}, false);
    auto &root = show.root();
    const QPointF empty = show.pastTheEnd() + QPointF(100.0, 0.0);
    const QMouseEvent click(QEvent::MouseButtonPress, empty, empty, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    // The test owns the menu it gets and deletes it at the end.
    std::unique_ptr<QMenu> menu(root.menuFor(click));
    ASSERT_TRUE(menu);
    EXPECT_FALSE(show.controller->isSelected(show.layer(1, 1)));
    // The show has two slides, so 2 is the position behind the last one, where the paste is to go.
    EXPECT_EQ(show.controller->playhead(), 2);
    QStringList shown;
    for (QAction *action : menu->actions())
        shown << action->text() + (action->isEnabled() ? QStringLiteral(" on") : QStringLiteral(" off"));
    // With the selection cleared there is nothing to cut, copy or delete, while the slide on the
    // clipboard keeps Paste enabled.
    EXPECT_EQ(shown, (QStringList{"Cut off", "Copy off", "Paste on", "Delete off"}));
    menu->actions().at(2)->trigger();
    ASSERT_EQ(show.controller->countOfSlideObjects(), 3);
    // One layer shows that the pasted slide is the copy of slide 0. Slide 1 has two.
    EXPECT_EQ(show.slide(2)->countOfVisualObjects(), 1);
    EXPECT_EQ(show.undo().undoActionName(), QStringLiteral("Paste"));
    const QMouseEvent left(QEvent::MouseButtonPress, empty, empty, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_FALSE(root.menuFor(left)) << "a left click opens no menu";
    // The clipboard is the process's: the tests after this one start without the copy.
    QGuiApplication::clipboard()->clear();
}

TEST(StoryboardDrag, TheCursorFollowsTheGesturesRectanglesAndStaysAsItWasWhileAGestureRuns)
{
    DragShow show({1, 1});
    auto &root = show.root();
    SVMacGesture shaped(QStringLiteral("shaped"));
    // A square of 20 points around the middle of the second slide's cell, so its centre lies over
    // a layer and the other cell lies outside it.
    const QRectF handle(show.cellCentre(1) - QPointF(10.0, 10.0), QSizeF(20.0, 20.0));
    shaped.cursorRects = [handle] { return std::vector<SVMacGesture::CursorRect>{{handle, Qt::SizeHorCursor}}; };
    // The list is read, extended and set again, which keeps the root view's own gestures next to
    // the added one.
    auto gestures = root.potentialAuthoringGestures();
    gestures.push_back(shaped);
    root.setPotentialAuthoringGestures(gestures);
    QWidget *viewport = show.storyboard->scrollView()->viewport();
    // Sends a move to the viewport and returns the cursor it has afterwards. The held buttons
    // decide whether it counts as a hover or as part of a press.
    const auto hover = [&](QPointF rootPoint, Qt::MouseButtons buttons = Qt::NoButton) {
        const QPointF local(storyboardfixtures::inViewport(*show.storyboard, rootPoint));
        QMouseEvent moved(QEvent::MouseMove, local, viewport->mapToGlobal(local), Qt::NoButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport, &moved);
        return viewport->cursor().shape();
    };
    EXPECT_EQ(hover(handle.center()), Qt::SizeHorCursor);
    EXPECT_EQ(hover(show.cellCentre(0)), Qt::ArrowCursor);
    // Pressed outside, the cursor keeps its arrow over the rectangle until the release.
    const QPointF empty = show.pastTheEnd() + QPointF(60.0, 0.0);
    const QPointF local(storyboardfixtures::inViewport(*show.storyboard, empty));
    QMouseEvent press(QEvent::MouseButtonPress, local, viewport->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    EXPECT_EQ(hover(handle.center(), Qt::LeftButton), Qt::ArrowCursor);
    // Released over the rectangle, where the cursor still has to be the arrow up to this point.
    // The next hover at the same place may change it again.
    const QPointF over(storyboardfixtures::inViewport(*show.storyboard, handle.center()));
    QMouseEvent release(QEvent::MouseButtonRelease, over, viewport->mapToGlobal(over), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
    EXPECT_FALSE(root.lockedCursor());
    EXPECT_EQ(hover(handle.center()), Qt::SizeHorCursor);
}

TEST(StoryboardDrag, ASlideDraggedWithAnAudioItemInsertsEachOnceAsOneStep)
{
    DragShow show({1, 1, 1, 1});
    auto audio = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
    // The audio item belongs to slide 1 and the dragged slide is number 2, so the item does not
    // simply travel along with its own slide.
    show.controller->insert(audio, show.slide(1), 0);
    audio->setLifetime(1);
    show.undo().removeAllActions();
    settle(*show.storyboard);
    const auto before = show.shape();
    const QString movedLayer = show.layer(2, 0)->uuid();
    storyboardfixtures::click(*show.storyboard, show.cellCentre(2));
    // Ctrl adds the item to the selection that the click on the slide has made. The drag below
    // starts on the slide and has to take both.
    storyboardfixtures::click(*show.storyboard, show.storyboard->audioObjectView(audio)->frame().center(),
                              Qt::ControlModifier);
    ASSERT_TRUE(show.controller->isSelected(audio));
    DropRunner runner;
    runner.target = &show;
    runner.point = show.pastTheEnd();
    show.dragFrom(show.cellCentre(2));
    ASSERT_EQ(runner.runs, 1);
    EXPECT_EQ(show.undo().undoActionName(), QStringLiteral("Drag Slides"));
    ASSERT_EQ(show.controller->countOfSlideObjects(), 4);
    EXPECT_EQ(show.layer(3, 0)->uuid(), movedLayer) << "the slide went to the end";
    qsizetype audioItems = 0;
    // Summed over the four slides, as the test fixes only how often the item is inserted and not
    // where it lands.
    for (qsizetype index = 0; index < 4; ++index)
        audioItems += show.slide(index)->countOfAudioObjects();
    EXPECT_EQ(audioItems, 1) << "the audio item is inserted once";
    // A single undo has to bring back both the slide and the audio item, since they were dropped
    // together.
    show.undo().undo();
    EXPECT_EQ(show.shape(), before);
}

} // namespace
