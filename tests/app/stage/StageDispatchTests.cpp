// How the editing stage hands its input to gestures: one gesture per interaction, a single click as one
// undo step and a double click as none, the trackpad's phases, the first context menu and the events that
// no gesture takes.

#include "StageDragFixture.h"

#include "stage/SVMacAuthoringStageView.h"
#include "stage/SVMacAuthoringStageViewController.h"
#include "stage/SVMacStageGesture.h"

#include "engine/SVLayerRendererProtocol.h"

#include "platform/foundation/UndoManager.h"
#include "window/SVMacDocumentWindowController.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QStringList>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <memory>

namespace {

using stagefixtures::DragStage;
using Phase = SVMacAuthoringStageView::Phase;

// Sends synthetic mouse, wheel and trackpad events to the editing stage and checks which gesture
// handlers run, in which order and inside how many undo groups. Most tests build a DragStage, put
// a Probe's gesture on the top layer's renderer and drive it with send(), which turns an Input
// value into a Qt event and then drains the event loop. The handlers write into the probe's log,
// which is compared as one string along with the undo manager's state and the layer's x. The
// gestures point back to the probe and the probe to the fixture, so both must be alive while
// events are sent.
enum class Input {
    press,
    move,
    release,
    doubleClick,
    rightPress,
    rightRelease,
    wheel,
    momentum,
    scrollBegin,
    scrollUpdate,
    scrollEnd,
    pinchBegin,
    pinch,
    pinchEnd,
};

// A gesture that takes whatever it is offered and writes down what reaches it; each change moves the top
// layer 10 units to the right, an undoable edit.
struct Probe {
    explicit Probe(DragStage &stage) : fixture(stage) {}

    // Borrowed, not owned: the tests declare the DragStage before the Probe, so it is destroyed
    // after it.
    DragStage &fixture;
    QStringList log;
    // Counted apart from the log, so that a gesture which begins again without being asked again
    // can be told from one that was newly recognized.
    int recognized = 0;

    // The handlers capture this, so every gesture made by one probe writes to the same log, and
    // the probe must stay where it is while they are in use. Without withCancel, onCancelled stays
    // empty, the case in which a cancelled interaction has to finish through onEnded.
    SVMacGesture gesture(bool withCancel = false)
    {
        SVMacGesture probe;
        probe.name = QStringLiteral("probe");
        probe.recognize = [this](const QSinglePointEvent &) {
            ++recognized;
            return true;
        };
        probe.onBegan = [this](const QSinglePointEvent &) {
            // The level tells whether an undo group was already open when the gesture began:
            // "began@1" means one was, "began@0" that none was.
            log << QStringLiteral("began@%1").arg(fixture.undo()->groupingLevel());
        };
        probe.onChanged = [this](const QSinglePointEvent &) {
            log << QStringLiteral("changed");
            // The fixture puts the layer at x 500, so two changes leave it at 520 and undoing them
            // must bring back 500.
            fixture.transform()->setX(fixture.transform()->x() + 10);
        };
        probe.onEnded = [this](const QSinglePointEvent &) { log << QStringLiteral("ended"); };
        if (withCancel)
            probe.onCancelled = [this](const QSinglePointEvent &) { log << QStringLiteral("cancelled"); };
        return probe;
    }
};

// The gesture list of the top layer's renderer, which the stage tries before the layers below.
SVMacGestureMixin &topGestures(const DragStage &fixture)
{
    // The entries hold their layer weakly; one whose layer is gone locks to null and cannot match
    // the top layer. The cast is checked because a renderer need not have the gesture mixin. The
    // reference returned belongs to the renderer and is valid only as long as that lives.
    for (const auto &entry : fixture.stage->layerRenderers())
        if (entry.layer.lock() == fixture.top)
            if (auto *mixin = dynamic_cast<SVMacGestureMixin *>(entry.renderer.get()))
                return *mixin;
    // The function returns a reference, so it has no null to answer with; throwing fails the
    // calling test at once.
    throw std::runtime_error("the top layer has no renderer with gestures");
}

// The stage's only gestures, before the deselection: those given, on the top layer.
void onlyOnTop(const DragStage &fixture, std::vector<SVMacGesture> gestures)
{
    // Clearing comes first because it covers the top layer's renderer too: done after the
    // assignment below, it would wipe the new list.
    for (const auto &entry : fixture.stage->layerRenderers())
        if (auto *mixin = dynamic_cast<SVMacGestureMixin *>(entry.renderer.get()))
            mixin->removePotentialGestures();
    topGestures(fixture).setPotentialAuthoringGestures(std::move(gestures));
}

// Sends the input to the stage window as the window system would, and answers whether it was taken.
bool send(const DragStage &fixture, Input input)
{
    SVMacAuthoringStageView *view = fixture.stage->stageView().get();
    // Stage x 500 is where the fixture places the top photo, so the events land on the layer that
    // carries the probe.
    const QPointF at = fixture.stage->viewPoint(QPointF(500, 0));
    // A Qt mouse event is constructed as accepted, so the answer turns false when a handler
    // ignores it. The flag is read here because the event lives only until the lambda returns.
    const auto mouse = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, at, at, button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
        return event.isAccepted();
    };
    const auto wheel = [&](Qt::ScrollPhase phase) {
        // The deltas are the same for every wheel input, so only the phase can make the stage
        // treat them differently.
        QWheelEvent event(at, at, QPoint(0, 4), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, phase, false);
        QCoreApplication::sendEvent(view, &event);
        return event.isAccepted();
    };
    const auto native = [&](Qt::NativeGestureType type) {
        // Begin, zoom and end all carry two fingers and the value 0.1; the type alone tells them
        // apart.
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, at, at, at, 0.1, QPointF());
        QCoreApplication::sendEvent(view, &event);
        return event.isAccepted();
    };
    bool accepted = false;
    // There is no default: a new Input value without a case would send nothing and answer false.
    switch (input) {
    case Input::press:
        accepted = mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
        break;
    case Input::move:
        // A move has no button of its own; the held left button is what makes it part of a drag.
        accepted = mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
        break;
    case Input::release:
        // The held buttons are those after the event, so a release names the left button but
        // reports none as held.
        accepted = mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
        break;
    case Input::doubleClick:
        // This stands in for a second press, so the inputs still need a release after it to end
        // the interaction.
        accepted = mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton);
        break;
    case Input::rightPress:
        accepted = mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton);
        break;
    case Input::rightRelease:
        accepted = mouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton);
        break;
    case Input::wheel:
        accepted = wheel(Qt::NoScrollPhase);
        break;
    case Input::momentum:
        accepted = wheel(Qt::ScrollMomentum);
        break;
    case Input::scrollBegin:
        accepted = wheel(Qt::ScrollBegin);
        break;
    case Input::scrollUpdate:
        accepted = wheel(Qt::ScrollUpdate);
        break;
    case Input::scrollEnd:
        accepted = wheel(Qt::ScrollEnd);
        break;
    case Input::pinchBegin:
        accepted = native(Qt::BeginNativeGesture);
        break;
    case Input::pinch:
        accepted = native(Qt::ZoomNativeGesture);
        break;
    case Input::pinchEnd:
        accepted = native(Qt::EndNativeGesture);
        break;
    }
    // Each event in an event-loop turn of its own, as they come from the window system.
    testsupport::drainMainQueue();
    // The answer was read before the queue was drained, so work done in that turn cannot change
    // it.
    return accepted;
}

// Each row runs its inputs against a probe, compares the log, then undoes the expected number of
// steps. For the pinch without its end, the two changes take x from 500 to 520; the first undo
// must return it to 510, the second to 500, and nothing may remain to undo.
TEST(StageDispatch, EachInteractionGoesToOneGestureAndASingleClickIsOneUndoStep)
{
    using I = Input;
    const struct {
        const char *what;
        std::vector<Input> inputs;
        QString log;
        // Undo steps the inputs leave, each undone on its own; -1 where the count is not the point.
        int steps;
    } cases[] = {
        {"a drag", {I::press, I::move, I::move, I::release}, "began@1 changed changed ended", 1},
        // The double-click event is the second press: its gesture runs, no group is opened for it.
        {"a double click",
         {I::press, I::release, I::doubleClick, I::move, I::release},
         "began@1 ended began@0 changed ended",
         -1},
        {"a release without a press", {I::release}, "", 0},
        {"a wheel without phase", {I::wheel, I::momentum}, "", 0},
        {"a scroll", {I::scrollBegin, I::scrollUpdate, I::scrollEnd}, "began@1 changed ended", 1},
        // The first step of a pinch tells its kind: it begins the interaction and carries a change.
        {"a pinch", {I::pinchBegin, I::pinch, I::pinch, I::pinchEnd}, "began@1 changed changed ended", 1},
        // The pinch's end never came: the click ends it and its group before opening its own.
        {"a pinch without its end, then a click",
         {I::pinchBegin, I::pinch, I::press, I::move, I::release},
         "began@1 changed ended began@1 changed ended",
         2},
        {"a scroll without its end, then a pinch",
         {I::scrollBegin, I::scrollUpdate, I::pinchBegin, I::pinch, I::pinchEnd},
         "began@1 changed ended began@1 changed ended",
         2},
        // The mouse does not reach a pinch in progress.
        {"a mouse move during a pinch", {I::pinchBegin, I::pinch, I::move, I::pinchEnd}, "began@1 changed ended", 1},
    };
    for (const auto &row : cases) {
        // A new fixture for each row gives it x 500 and an empty undo stack, so no row depends on
        // the ones before.
        DragStage fixture;
        Probe probe(fixture);
        topGestures(fixture).setPotentialAuthoringGestures({probe.gesture()});
        const double x = fixture.transform()->x();
        for (const Input input : row.inputs)
            EXPECT_TRUE(send(fixture, input)) << row.what << ": the stage takes every event, none goes on";
        EXPECT_EQ(probe.log.join(QLatin1Char(' ')), row.log) << row.what;
        const auto &view = *fixture.stage->stageView();
        EXPECT_FALSE(view.activeGesture()) << row.what;
        EXPECT_FALSE(view.isSingleClick()) << row.what;
        EXPECT_EQ(fixture.undo()->groupingLevel(), 0) << row.what << ": no group is left open";
        // This skips the check of x as well, since the double click's change is made without a
        // group of its own.
        if (row.steps < 0)
            continue;
        // Both directions are caught: with too few steps canUndo fails inside the loop, with too
        // many the last check finds one left. Rows with 0 steps skip the loop and only show that x
        // did not move and nothing was recorded.
        for (int step = 0; step < row.steps; ++step) {
            ASSERT_TRUE(fixture.undo()->canUndo()) << row.what;
            fixture.undo()->undo();
        }
        EXPECT_DOUBLE_EQ(fixture.transform()->x(), x) << row.what;
        EXPECT_FALSE(fixture.undo()->canUndo()) << row.what;
    }
}

// Input has no value for a cancelled phase, so the phases are handed to the view directly instead
// of through send().
TEST(StageDispatch, ACancelledTrackpadInteractionEndsThroughItsCancelHandlerElseItsEnd)
{
    const struct {
        bool withCancel;
        QString log;
    } cases[] = {{true, "began@1 cancelled"}, {false, "began@1 ended"}};
    for (const auto &row : cases) {
        DragStage fixture;
        Probe probe(fixture);
        topGestures(fixture).setPotentialAuthoringGestures({probe.gesture(row.withCancel)});
        auto &view = *fixture.stage->stageView();
        const QPointF at = fixture.stage->viewPoint(QPointF(500, 0));
        const QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, at, at, at,
                                        0.1, QPointF());
        // A begun phase alone runs onBegan and no change, so the expected logs hold no "changed"
        // although the event is a zoom.
        view.trackpadPhase(Phase::began, pinch);
        view.trackpadPhase(Phase::cancelled, pinch);
        EXPECT_EQ(probe.log.join(QLatin1Char(' ')), row.log);
        EXPECT_FALSE(view.activeGesture());
        EXPECT_EQ(fixture.undo()->groupingLevel(), 0);
        // A begun phase finds a gesture still active: its group closes and the same gesture begins again.
        view.trackpadPhase(Phase::began, pinch);
        view.trackpadPhase(Phase::began, pinch);
        // The first begun phase asked once and the one after the cancellation a second time; the
        // third found a gesture active and did not ask, so the count stays at 2.
        EXPECT_EQ(probe.recognized, 2) << "the gesture still active is kept";
        EXPECT_EQ(fixture.undo()->groupingLevel(), 1) << "one group, never two";
        // One ended phase is enough to return to level 0, although two begun phases came before
        // it.
        view.trackpadPhase(Phase::ended, pinch);
        EXPECT_EQ(fixture.undo()->groupingLevel(), 0);
    }
}

TEST(StageDispatch, TheFirstGestureWithAMenuShowsItAndRecognizeIsNotAsked)
{
    DragStage fixture;
    Probe probe(fixture);
    QStringList asked;
    // The menus stay empty, as they are only told apart by address.
    QMenu first, second;
    const auto withMenu = [&](const QString &name, QMenu *menu) {
        SVMacGesture gesture = probe.gesture();
        gesture.name = name;
        // The name and the menu pointer are copied because the handler outlives this helper call;
        // asked is a local of the test and is shared by reference.
        gesture.contextMenu = [&asked, name, menu](const QSinglePointEvent &) {
            asked << name;
            return menu;
        };
        return gesture;
    };
    // This gesture has no menu handler at all, while "none" below has one that returns null. The
    // search must pass over both.
    SVMacGesture plain = probe.gesture();
    plain.contextMenu = nullptr;
    onlyOnTop(fixture, {plain, withMenu(QStringLiteral("none"), nullptr), withMenu(QStringLiteral("first"), &first),
                        withMenu(QStringLiteral("second"), &second)});
    auto &view = *fixture.stage->stageView();
    const QPointF at = fixture.stage->viewPoint(QPointF(500, 0));
    const QMouseEvent right(QEvent::MouseButtonPress, at, at, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    EXPECT_EQ(view.menu(right), &first);
    // The plain gesture has nothing to write a name with, and "second" is missing because the
    // search stopped at the first menu found.
    EXPECT_EQ(asked, QStringList({QStringLiteral("none"), QStringLiteral("first")}));
    EXPECT_EQ(probe.recognized, 0);

    // Where no gesture offers a menu none shows, and the right press starts nothing.
    onlyOnTop(fixture, {plain, withMenu(QStringLiteral("none"), nullptr)});
    EXPECT_EQ(view.menu(right), nullptr);
    // This goes through the event path rather than menu(): the press is still taken, yet the
    // probe, which would accept any event, is not asked.
    EXPECT_TRUE(send(fixture, Input::rightPress));
    EXPECT_TRUE(send(fixture, Input::rightRelease));
    EXPECT_EQ(probe.recognized, 0);
    EXPECT_TRUE(probe.log.isEmpty());
    EXPECT_FALSE(view.activeGesture());
}

TEST(StageDispatch, DiscardedGesturesAndOtherModesLeaveTheEventsToNobody)
{
    DragStage fixture;
    Probe probe(fixture);
    SVMacGestureMixin &gestures = topGestures(fixture);
    // Both lists are filled, so the playback part would notice a gesture taken from either one.
    gestures.setPotentialAuthoringGestures({probe.gesture()});
    gestures.setPotentialPlaybackGestures({probe.gesture()});

    fixture.stage->setMode(SVControllerMode::playback);
    for (const Input input : {Input::press, Input::move, Input::release, Input::scrollBegin, Input::scrollEnd})
        EXPECT_TRUE(send(fixture, input));
    // Authoring has to be back before the drag below, or the bottom layer would not move either.
    fixture.stage->setMode(SVControllerMode::authoring);
    EXPECT_EQ(probe.recognized, 0) << "no gesture applies while the stage does not author";

    gestures.removePotentialGestures();
    EXPECT_TRUE(gestures.potentialAuthoringGestures().empty());
    EXPECT_TRUE(gestures.potentialPlaybackGestures().empty());
    // Only the top layer's lists were emptied. The drag covers 560 - 500 = 60 units, which is the
    // x expected of the bottom photo, while the top one stays at 500.
    fixture.drag({{500, 0}, {560, 0}});
    EXPECT_EQ(probe.recognized, 0);
    EXPECT_DOUBLE_EQ(fixture.transform()->x(), 500) << "the top layer no longer has its move";
    EXPECT_DOUBLE_EQ(fixture.bottom->objectInTransformsAtIndex(0)->x(), 60) << "the press went to the layer below";
}

TEST(StageDispatch, AGestureValueRecognizesNothingUntilToldAndOnlyTheNameIsNeeded)
{
    const SVMacGesture bare{QStringLiteral("bare")};
    const QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                            Qt::NoModifier);
    // An ASSERT, because the next line calls it and an empty handler cannot be called.
    ASSERT_TRUE(bare.recognize);
    EXPECT_FALSE(bare.recognize(press));
    // The optional handlers start out empty, so whoever runs a gesture must test each one before
    // calling it.
    EXPECT_FALSE(bare.onBegan || bare.onChanged || bare.onEnded || bare.onCancelled || bare.onKeyDown ||
                 bare.contextMenu || bare.cursorRects);
}

TEST(StageDispatch, AClickOnEmptyStageIsTakenByTheDeselectionWhichComesLast)
{
    DragStage fixture;
    // This gives the deselection a target to clear and empties the undo stack, so the action name
    // checked below comes from the click.
    fixture.selectTop();
    const auto gestures = fixture.stage->orderedGestures();
    ASSERT_FALSE(gestures.empty());
    EXPECT_EQ(gestures.back().name, QStringLiteral("deselectLayerMouseGesture(for:)"));
    // Compared with its earlier value rather than with false, since the fixture's own setup may
    // already have marked the document as edited.
    const bool wasEdited = fixture.show.document->isDocumentEdited();
    // Outside both photos: the deselection takes the click as one step of navigation.
    fixture.drag({{5000, 0}});
    EXPECT_FALSE(fixture.container()->targetVisualObject());
    EXPECT_EQ(fixture.undo()->undoActionName(), QStringLiteral("Selection"));
    EXPECT_TRUE(fixture.undo()->undoActionIsDiscardable());
    EXPECT_EQ(fixture.show.document->isDocumentEdited(), wasEdited);
    EXPECT_EQ(fixture.undo()->groupingLevel(), 0);
}

TEST(StageDispatch, APressTakesTheKeyboardFromAFieldBeingEdited)
{
    DragStage fixture;
    QWidget *window = fixture.show.document->windowController()->window();
    // The window is the parent and would delete the field if the ASSERT below ended the test
    // early.
    auto *field = new QLineEdit(window);
    window->show();
    field->setFocus();
    // Without this the later check could pass simply because the field had not received the focus
    // in the first place.
    ASSERT_EQ(window->focusWidget(), field);
    field->setText(QStringLiteral("12"));
    fixture.drag({{5000, 0}});
    EXPECT_NE(window->focusWidget(), field) << "the field gave up the keyboard before the gesture began";
    // Giving up the field does not swallow the click: the deselection still records its step and
    // closes its group.
    EXPECT_EQ(fixture.undo()->undoActionName(), QStringLiteral("Selection"));
    EXPECT_EQ(fixture.undo()->groupingLevel(), 0);
    // Deleting the field also detaches it from the document's window, so it is gone before the
    // fixture is torn down.
    delete field;
}

} // namespace
