/*
 * Tests the commands the stage container applies to its target, the transform of the selected
 * layer: zoom and rotation bindings, zoom steps, nudges, pinning, keyframe switching and jog wheel
 * turns. Most tests build a one-slide show, select its photo layer, change the transform through
 * the container and compare the result with the transform held by the fixture. They then undo once
 * to prove that the change was a single named step. Selection changes reach the container through
 * the main queue, so the queue is drained before the target is read again.
 */
#include "JogWheelEvents.h"
#include "PlaybackFixtures.h"

#include "stage/SVMacAuthoringStageContainerViewController.h"
#include "stage/SVMacAuthoringStageControlsView.h"
#include "stage/SVMacAuthoringStageViewController.h"
#include "stage/SVStageJogWheel.h"

#include "controllers/SVVisualObjectsController.h"
#include "effects/SVMaskEffectObject.h"
#include "layers/SVVisualObject.h"
#include "model/SVTransform.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using playbackfixtures::WindowShow;
using Container = SVMacAuthoringStageContainerViewController;

// A one-slide show whose photo layer is the container's target.
struct Targeted {
    // Members are initialised in the order they are declared, and the container is fetched from
    // this show, so the show has to stay first.
    WindowShow show{1};
    std::shared_ptr<Container> container = show.document->windowController()->authoringStageContainerViewController();
    std::shared_ptr<SVVisualObject> layer;
    std::shared_ptr<SVTransform> transform;

    // The transform can be read only after the layer has been selected, since the selection is
    // what gives the container its target. The history is cleared last, so a test begins with
    // nothing to undo.
    Targeted()
    {
        show.controller().setPlayhead(0, false, false);
        layer = show.controller().slideObjects()[0]->visualObjects().front();
        show.selectLayers({layer});
        transform = container->targetTransform();
        undo().removeAllActions();
    }
    platform::UndoManager &undo() const { return *show.document->undoManager(); }
    // Clears the layer selection and waits until the queued work has run. The fixture keeps its
    // own pointers to the layer and the transform, so a test can still check that neither was
    // touched.
    void untarget() const
    {
        show.controller().visualObjectsController()->setSelectedObjects({}, false);
        testsupport::drainMainQueue();
    }
};

// Finds a binding by the name used in the case tables. A name that matches none of the first three
// gives the fast rotation binding, so a misspelt name does not fail here.
platform::Binding<double> binding(Container &container, const std::string &name)
{
    if (name == "logarithmicZoom")
        return container.logarithmicZoomBinding();
    if (name == "linearZoom")
        return container.linearZoomBinding();
    if (name == "rotation")
        return container.rotationBinding();
    return container.fastRotationBinding();
}

// Returns the first entry that serves the identifier, which may be a pattern:
// "edit.insert-placeholder.*" serves "edit.insert-placeholder.title". The pointer leads into the
// table passed in and is good only as long as that table lives; it is null when nothing matches.
const HVMenuItemHandler *handler(const HVMenuItemHandlers &handlers, const QString &identifier)
{
    for (const auto &entry : handlers)
        if (entry.serves(identifier))
            return &entry;
    return nullptr;
}

TEST(StageCommands, BindingsReadAndWriteTheTargetTransformAsOneNamedStep)
{
    // The logarithmic value is the base-2 logarithm of the zoom: zoom 4 reads as 2, and writing -1
    // gives 0.5. Writing -10 would give about 0.001, so the minimum zoom is stored instead.
    // Rotation is negated on its way through the binding, and the fast one counts in units of 50
    // degrees: 100 reads as -2, and writing 1 stores -50.
    const struct {
        std::string binding;
        double zoom, rotation;
        double read;
        double written;
        double zoomAfter, rotationAfter;
        const char *actionName;
    } cases[] = {
        {"logarithmicZoom", 1.0, 0.0, 0.0, 1.0, 2.0, 0.0, "Zoom"},
        {"logarithmicZoom", 1.0, 0.0, 0.0, -1.0, 0.5, 0.0, "Zoom"},
        {"logarithmicZoom", 4.0, 0.0, 2.0, -10.0, SVTransform::minimumZoom(), 0.0, "Zoom"},
        {"linearZoom", 1.5, 0.0, 1.5, 0.0, SVTransform::minimumZoom(), 0.0, "Zoom"},
        {"linearZoom", 1.0, 0.0, 1.0, 3.0, 3.0, 0.0, "Zoom"},
        {"rotation", 1.0, 100.0, -100.0, 30.0, 1.0, -30.0, "Rotation"},
        {"fastRotation", 1.0, 100.0, -2.0, 1.0, 1.0, -50.0, "Rotation"},
    };
    for (const auto &c : cases) {
        // A new show for each case, so no case inherits the zoom, rotation or undo steps of the
        // one before.
        Targeted target;
        target.transform->setZoom(c.zoom);
        target.transform->setRotation(c.rotation);
        target.undo().removeAllActions();
        const auto value = binding(*target.container, c.binding);
        EXPECT_DOUBLE_EQ(value.value(), c.read) << c.binding;
        value.setValue(c.written);
        EXPECT_DOUBLE_EQ(target.transform->zoom(), c.zoomAfter) << c.binding << " " << c.written;
        EXPECT_DOUBLE_EQ(target.transform->rotation(), c.rotationAfter) << c.binding << " " << c.written;
        EXPECT_EQ(target.undo().undoActionName(), QString::fromLatin1(c.actionName)) << c.binding;
        // A single undo must restore both numbers. Had the write been recorded in two steps, the
        // first undo would leave one of them changed.
        target.undo().undo();
        EXPECT_DOUBLE_EQ(target.transform->zoom(), c.zoom) << "one step undoes the write: " << c.binding;
        EXPECT_DOUBLE_EQ(target.transform->rotation(), c.rotation) << c.binding;
    }
}

TEST(StageCommands, BindingsWithoutTargetLockedOrNonFiniteChangeNothing)
{
    const char *names[] = {"logarithmicZoom", "linearZoom", "rotation", "fastRotation"};
    const double neutral[] = {0.0, 1.0, 0.0, 0.0};
    const double inf = std::numeric_limits<double>::infinity();
    Targeted target;
    // Not-a-number and both infinities must be dropped before they reach the transform. The empty
    // history afterwards shows that no step was recorded for them either.
    for (const double bad : {std::nan(""), inf, -inf})
        for (const char *name : names)
            binding(*target.container, name).setValue(bad);
    EXPECT_EQ(target.transform->values().zoom, 1.0);
    EXPECT_EQ(target.transform->values().rotation, 0.0);
    EXPECT_FALSE(target.undo().canUndo()) << "non-finite values";

    target.layer->setLocked(true);
    // Writing 1 would double the zoom through the logarithmic binding and turn the layer by -1 or
    // -50 degrees through the rotation ones, so a lock that was ignored would show up below.
    for (const char *name : names)
        binding(*target.container, name).setValue(1.0);
    target.container->incrementZoom();
    target.container->zoomToFillStage();
    EXPECT_EQ(target.transform->values().zoom, 1.0) << "a locked layer is left alone";
    EXPECT_EQ(target.transform->values().rotation, 0.0);
    // Unlocked again so that from here on the missing target is the sole reason for nothing to
    // change.
    target.layer->setLocked(false);

    target.untarget();
    target.undo().removeAllActions();
    ASSERT_FALSE(target.container->targetTransform());
    for (size_t index = 0; index < std::size(names); ++index) {
        const auto value = binding(*target.container, names[index]);
        EXPECT_DOUBLE_EQ(value.value(), neutral[index]) << names[index];
        // The value 3 differs from all four neutral readings, so a write that got through would
        // alter the transform or leave an undo step.
        value.setValue(3.0);
    }
    target.container->incrementZoom();
    target.container->decrementZoom();
    target.container->constrainRotation();
    EXPECT_EQ(target.transform->values().zoom, 1.0);
    EXPECT_FALSE(target.undo().canUndo());
}

TEST(StageCommands, ZoomStepsAreHundredthsThatNeverGoBelowTheMinimumZoom)
{
    const double minimum = SVTransform::minimumZoom();
    // Steps are 0.01 of zoom. From 0.055 a step down would reach 0.045, below the minimum, so the
    // minimum is stored. A zoom already below it is not raised by a step down, so 0.005 stays,
    // while a step up from 0.03 lands on the minimum instead of 0.04.
    const struct {
        double zoom;
        bool increment;
        double expected;
    } cases[] = {
        {1.0, true, 1.01}, {1.0, false, 0.99}, {0.055, false, minimum}, {0.005, false, 0.005}, {0.03, true, minimum},
    };
    for (const auto &c : cases) {
        Targeted target;
        target.transform->setZoom(c.zoom);
        target.undo().removeAllActions();
        c.increment ? target.container->incrementZoom() : target.container->decrementZoom();
        EXPECT_DOUBLE_EQ(target.transform->zoom(), c.expected) << c.zoom << (c.increment ? " +" : " -");
        // Where the zoom is expected to stay the same there is no change to undo, so the step's
        // name and its undo are checked just for the cases that move.
        if (c.zoom != c.expected) {
            EXPECT_EQ(target.undo().undoActionName(), QStringLiteral("Zoom"));
            target.undo().undo();
            EXPECT_DOUBLE_EQ(target.transform->zoom(), c.zoom);
        }
    }
    // Without the lower limit, 200 steps of 0.01 from zoom 1 would end at -1, and the logarithmic
    // binding would have no finite value to report.
    Targeted target;
    for (int step = 0; step < 200; ++step)
        target.container->decrementZoom();
    EXPECT_DOUBLE_EQ(target.transform->zoom(), minimum);
    EXPECT_TRUE(std::isfinite(target.container->logarithmicZoomBinding().value()));
}

TEST(StageCommands, ZoomToFillAndFitAreOneZoomStep)
{
    Targeted target;
    // A zoom well away from the default, so that filling the stage has a visible effect and the
    // undo a value to return to.
    target.transform->setZoom(0.3);
    target.undo().removeAllActions();
    target.container->zoomToFillStage();
    const double fill = target.transform->zoom();
    EXPECT_NE(fill, 0.3);
    EXPECT_EQ(target.undo().undoActionName(), QStringLiteral("Zoom"));
    target.undo().undo();
    EXPECT_DOUBLE_EQ(target.transform->zoom(), 0.3);
    // The undo has put the zoom back to 0.3, so fitting starts from the same state as filling did.
    target.container->zoomToFitStage();
    EXPECT_GE(target.transform->zoom(), SVTransform::minimumZoom());
    EXPECT_LE(target.transform->zoom(), fill) << "fit never covers more than fill";
}

TEST(StageCommands, ConstrainRotationRoundsToTenthsHalvesAwayFromZero)
{
    // In tenths, 12.25 is 122.5 and goes to 123, where rounding halves to even would give 12.2.
    // The negative case rules out adding a half and rounding down, which would turn -12.25 into
    // -12.2. The comparison allows a tiny difference because most tenths have no exact binary
    // form.
    const struct {
        double rotation, expected;
    } cases[] = {{12.345, 12.3}, {12.25, 12.3}, {-12.25, -12.3}, {12.35, 12.4}, {-0.04, 0.0}, {90.0, 90.0}};
    Targeted target;
    for (const auto &c : cases) {
        target.transform->setRotation(c.rotation);
        target.container->constrainRotation();
        EXPECT_NEAR(target.transform->rotation(), c.expected, 1e-9) << c.rotation;
    }
}

TEST(StageCommands, MenuItemsNudgeTheTargetAndHideTheMainMenuImageCredits)
{
    Targeted target;
    int windowItems = 0;
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *windowMenu = qobject_cast<QMenu *>(widget))
            for (QAction *item : windowMenu->actions())
                if (item->objectName() == QStringLiteral("edit.insert.image-credits")) {
                    ++windowItems;
                    EXPECT_FALSE(item->isVisible()) << "the window's menu, hidden when it read the table";
                }
    // Without this count the loop would also pass if no menu held such an item at all.
    EXPECT_GT(windowItems, 0);
    QMenu menu;
    QAction *credits = menu.addAction(QStringLiteral("Image Credits"));
    credits->setObjectName(QStringLiteral("edit.insert.image-credits"));
    // Asking for the table also hides the image credits items found at that moment, so the extra
    // menu and its item have to exist and be named before this call.
    const auto handlers = target.container->menuItemHandlers();
    EXPECT_FALSE(credits->isVisible());
    QStringList identifiers;
    for (const auto &entry : handlers)
        identifiers << entry.identifier;
    EXPECT_EQ(identifiers,
              QStringList({"slideshow.layer.move-left", "slideshow.layer.move-right", "slideshow.layer.move-up",
                           "slideshow.layer.move-down", "edit.insert-placeholder.*", "edit.insert.image-credits"}));

    const struct {
        const char *identifier;
        double dx, dy;
    } moves[] = {{"slideshow.layer.move-left", -1, 0},
                 {"slideshow.layer.move-right", 1, 0},
                 {"slideshow.layer.move-up", 0, 1},
                 {"slideshow.layer.move-down", 0, -1}};
    for (const auto &move : moves) {
        QAction item;
        item.setObjectName(QString::fromLatin1(move.identifier));
        const auto *entry = handler(handlers, item.objectName());
        ASSERT_TRUE(entry);
        EXPECT_TRUE(entry->isEnabled(item)) << move.identifier;
        const double x = target.transform->x(), y = target.transform->y();
        entry->action(item);
        EXPECT_EQ(target.transform->x(), x + move.dx) << move.identifier;
        EXPECT_EQ(target.transform->y(), y + move.dy) << move.identifier;
        EXPECT_EQ(target.undo().undoActionName(), QStringLiteral("Position"));
    }
    // The moves up and down cancel out, leaving y at 0. Undoing just the last one must give 1; if
    // the nudges had been merged into one step, y would go back to 0.
    target.undo().undo();
    EXPECT_EQ(target.transform->y(), 1.0) << "each nudge is its own step";

    QAction placeholder;
    placeholder.setObjectName(QStringLiteral("edit.insert-placeholder.title"));
    ASSERT_TRUE(handler(handlers, placeholder.objectName()));
    // The handler serves a whole family of items, so it receives the chosen item and can tell from
    // its name which placeholder is meant. Here it just has to run with a target present.
    handler(handlers, placeholder.objectName())->action(placeholder);

    target.untarget();
    for (const auto &move : moves) {
        QAction item;
        item.setObjectName(QString::fromLatin1(move.identifier));
        EXPECT_FALSE(handler(handlers, item.objectName())->isEnabled(item)) << move.identifier;
    }
}

TEST(StageCommands, MenuItemsOfAReleasedContainerAreDisabledAndDoNothing)
{
    auto container = Container::make();
    const auto handlers = container->menuItemHandlers();
    // Gives up the test's reference while the handlers live on, as a menu may outlast its
    // container. They must neither keep relying on the container nor fail when called.
    container.reset();
    for (const auto &entry : handlers) {
        QAction item;
        // The pattern entry is given a full name, because a real menu item never carries the
        // asterisk.
        item.setObjectName(QString(entry.identifier).replace(u'*', QStringLiteral("title")));
        EXPECT_FALSE(entry.isEnabled(item)) << entry.identifier.toStdString();
        entry.action(item);
    }
}

TEST(StageCommands, PinningHoldsTheTargetLayerWhileTheCaptionShows)
{
    Targeted target;
    QLabel *caption = target.container->pinnedLayerSelectionWarning();
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->text(), QStringLiteral("Pinned Layer Selection"));
    // The check uses isHidden(), which tells whether the label itself was hidden. isVisible()
    // would also be false whenever a parent is not shown and would prove nothing here.
    EXPECT_TRUE(caption->isHidden());
    target.container->togglePinnedVisualObject();
    EXPECT_EQ(target.container->pinnedVisualObject(), target.layer);
    EXPECT_FALSE(caption->isHidden());
    target.container->togglePinnedVisualObject();
    EXPECT_FALSE(target.container->pinnedVisualObject());
    EXPECT_TRUE(caption->isHidden());

    // The pin was released above, so with the selection gone there is neither a pinned layer nor a
    // target to pin.
    target.untarget();
    target.container->togglePinnedVisualObject();
    EXPECT_FALSE(target.container->pinnedVisualObject()) << "no target pins nothing";
    EXPECT_TRUE(caption->isHidden());
}

TEST(StageCommands, ToggleKeyframeSwitchesTheTargetStage)
{
    Targeted target;
    target.show.controller().slideObjects()[0]->setAnimated(true);
    // The queue is drained after the slide becomes animated and after each toggle, so that queued
    // updates have reached the container before its index and target are compared.
    testsupport::drainMainQueue();
    target.container->toggleTargetKeyframeIndex();
    testsupport::drainMainQueue();
    EXPECT_EQ(target.container->targetKeyframeIndex(), 1);
    EXPECT_EQ(target.container->targetTransform(), target.layer->objectInTransformsAtIndex(1));
    target.container->toggleTargetKeyframeIndex();
    testsupport::drainMainQueue();
    EXPECT_EQ(target.container->targetKeyframeIndex(), 0);
    EXPECT_EQ(target.container->targetTransform(), target.layer->objectInTransformsAtIndex(0));
}

TEST(StageCommands, AJogWheelTurnDimsTheMaskIsOneStepAndIsReportedOnRelease)
{
    Targeted target;
    const auto mask = target.layer->effectMask();
    ASSERT_TRUE(mask);
    mask->setOpacity(0.8);
    target.undo().removeAllActions();
    const auto slide = target.container->slideObject();
    int snapEnds = 0, zoomReports = 0, rotationReports = 0;
    auto &center = platform::NotificationCenter::defaultCenter();
    // Makes an observer that counts into the given variable by reference. The counters are
    // declared before the observers and so are destroyed after them, which keeps the references
    // good for as long as notifications can arrive.
    const auto count = [](int &counter) { return [&counter](const auto &...) { ++counter; }; };
    // The snap guide notification is watched for this slide alone, while the two reports below are
    // accepted from any sender. The returned objects hold the registrations, so they must stay in
    // scope for the whole test.
    const auto snapObserver = platform::Cancellable::holding(
        center.addObserver(QStringLiteral("SVSnapGuidesEndNotification"), slide.get(), count(snapEnds)));
    const auto zoomObserver =
        platform::Cancellable::holding(center.addObserver(Container::didChangeZoom, nullptr, count(zoomReports)));
    const auto rotationObserver = platform::Cancellable::holding(
        center.addObserver(Container::didChangeRotation, nullptr, count(rotationReports)));

    SVMacAuthoringStageControlsView controls(target.container);
    SVJogWheelStrip *zoom = controls.zoomWheel()->strip();
    EXPECT_EQ(zoom->value(), 0.0) << "zoom 1 sits at the middle of the logarithmic wheel";
    // Pressing begins the turn: the mask's opacity of 0.8 is put aside and 0.5 is shown until the
    // wheel is let go.
    jogwheelevents::press(zoom, 10);
    EXPECT_DOUBLE_EQ(mask->opacity(), 0.5);
    jogwheelevents::moveTo(zoom, 60);
    // From 10 to 110 is 100 pixels, which moves the logarithmic value from 0 to 1 and so the zoom
    // from 1 to 2. The stop at 60 adds a second write, which must still end up in the same undo
    // step.
    jogwheelevents::moveTo(zoom, 110);
    EXPECT_DOUBLE_EQ(target.transform->zoom(), 2.0);
    jogwheelevents::release(zoom, 110);
    EXPECT_DOUBLE_EQ(mask->opacity(), 0.8);
    EXPECT_EQ(snapEnds, 1);
    EXPECT_EQ(zoomReports, 1);
    EXPECT_EQ(rotationReports, 0);
    EXPECT_EQ(target.undo().undoActionName(), QStringLiteral("Zoom"));
    target.undo().undo();
    EXPECT_DOUBLE_EQ(target.transform->zoom(), 1.0) << "the whole turn is one step";
    EXPECT_DOUBLE_EQ(mask->opacity(), 0.8) << "the dimmed mask was never an edit";
    // With the turn undone the history is empty, so neither dimming the mask nor restoring it was
    // recorded.
    EXPECT_FALSE(target.undo().canUndo());

    SVJogWheelStrip *rotation = controls.rotationWheel()->strip();
    jogwheelevents::press(rotation, 10);
    // The press has already begun a turn. Were the opacity saved again here, the stored value
    // would be the dimmed 0.5, and the release would leave the mask at that.
    target.container->beginUsingJogwheel();
    // The wheel moves 24.6 pixels at half a degree each, which is 12.3, and the binding stores it
    // negated.
    jogwheelevents::moveTo(rotation, 34.6);
    EXPECT_NEAR(target.transform->rotation(), -12.3, 1e-9);
    EXPECT_DOUBLE_EQ(mask->opacity(), 0.5);
    jogwheelevents::release(rotation, 34.6);
    EXPECT_EQ(rotationReports, 1);

    EXPECT_DOUBLE_EQ(mask->opacity(), 0.8) << "a second begin kept the saved opacity";
    // The release has already ended the turn, so this extra call finds nothing saved and must
    // leave the opacity as it is.
    target.container->endUsingJogwheel();
    EXPECT_DOUBLE_EQ(mask->opacity(), 0.8) << "an unpaired end is harmless";
}

TEST(StageCommands, AJogWheelTurnCutShortByTheContainerLeavingItsDocumentClosesItsUndoStep)
{
    Targeted target;
    const auto mask = target.layer->effectMask();
    mask->setOpacity(0.8);
    target.undo().removeAllActions();
    target.container->beginUsingJogwheel();
    target.container->rotationBinding().setValue(10.0);
    // Taking the document away in the middle of a turn has to finish it: the opacity comes back
    // and the open undo group is closed, so the rotation can be undone as one step.
    target.container->setDocument(nullptr);
    EXPECT_DOUBLE_EQ(mask->opacity(), 0.8);
    EXPECT_EQ(target.undo().undoActionName(), QStringLiteral("Rotation"));
    target.undo().undo();
    EXPECT_DOUBLE_EQ(target.transform->rotation(), 0.0);
    EXPECT_FALSE(target.undo().canUndo());
    // Gives the container its document back before the fixture takes the window and the show
    // apart.
    target.container->setDocument(target.show.document);
}

} // namespace
