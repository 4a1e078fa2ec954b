/*
 * Checks the stage area of a shown document window: its control bar with the zoom and rotation
 * wheels, the start and finish stage side by side, and the minimum sizes. The tests change the
 * selection, the slides or the transforms, or send input events to the widgets, and then read the
 * widgets and the model. Much of what they look at is animated or queued, so they drain the main
 * queue and spin until a fade or width change has reached its end value. The undo history is
 * emptied before the steps whose undo is checked.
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

#include "theme/SVColorTheme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

using playbackfixtures::WindowShow;
using Container = SVMacAuthoringStageContainerViewController;

// A shown window on a show of two slides with one photo each; the playhead on the first slide.
struct ShownStage {
    WindowShow show{2};
    std::shared_ptr<Container> container = show.document->windowController()->authoringStageContainerViewController();

    // The window is shown and sized before the playhead is set, and the queue is drained last, so
    // a test starts with the stages on slide 0. Nothing is selected yet, so the bar is gone. The
    // change to two stages may still be running, which is why tests that depend on the width wait
    // for factor 0.5 first.
    ShownStage()
    {
        show.document->showWindows();
        show.document->windowController()->window()->resize(1280, 800);
        show.controller().setPlayhead(0, false, false);
        testsupport::drainMainQueue();
    }
    // The show gives each slide one photo, so the front layer is that photo. The index is not
    // checked: with two slides only 0 and 1 are valid, and a slide without layers would have no
    // front.
    std::shared_ptr<SVVisualObject> layer(size_t slide) const
    {
        return show.controller().slideObjects()[slide]->visualObjects().front();
    }
    QWidget *bar() const { return container->controlsHostingView(); }
    // Shown and gone are the two end states and not opposites: in the middle of a fade, at alpha
    // 0.4 say, both are false. Waiting for one of them therefore waits for the fade to end.
    // Without a bar both are false too.
    bool barShown() const { return bar() && bar()->isVisible() && container->controlsAlpha() == 1.0; }
    bool barGone() const { return bar() && bar()->isHidden() && container->controlsAlpha() == 0.0; }
};

TEST(StageContainerLayout, TheControlBarFadesInWithATargetAndIsHiddenOnceItFadedOutWithout)
{
    ShownStage stage;
    QWidget *bar = stage.bar();
    ASSERT_TRUE(bar) << "made with the container";
    EXPECT_TRUE(stage.barGone()) << "no target yet";
    QWidget *area = stage.container->containerView();
    EXPECT_EQ(bar->parentWidget(), area);
    EXPECT_TRUE(stage.container->controlsView()->undoManager() == stage.show.document->sharedUndoManager());

    stage.show.selectLayers({stage.layer(0)});
    EXPECT_TRUE(bar->isVisible()) << "shown as soon as the fade starts";
    // Read without letting the event loop run, so the fade has only begun and its end value cannot
    // have been reached yet.
    EXPECT_LT(stage.container->controlsAlpha(), 1.0) << "it fades in, it does not appear";
    ASSERT_TRUE(testsupport::spinUntil([&] { return stage.barShown(); }));
    EXPECT_EQ(bar->size(), QSize(600, 60));
    EXPECT_EQ(bar->geometry().center().x(), area->rect().center().x());
    EXPECT_EQ(bar->geometry().bottom(), area->rect().bottom());

    stage.show.selectLayers({});
    EXPECT_TRUE(bar->isVisible()) << "still fading out";
    ASSERT_TRUE(testsupport::spinUntil([&] { return stage.barGone(); }));

    // A fade out turned around by a new target leaves the bar shown.
    stage.show.selectLayers({stage.layer(0)});
    ASSERT_TRUE(testsupport::spinUntil([&] { return stage.barShown(); }));
    // The two selections follow each other with no turn of the event loop between them, so the
    // second one meets a fade out that has just begun.
    stage.show.selectLayers({});
    stage.show.selectLayers({stage.layer(0)});
    // This waits for the alpha alone and leaves visibility out, so that a bar hidden by the
    // abandoned fade out is caught by the check below. The drain gives a late end of that fade its
    // chance to act first.
    ASSERT_TRUE(testsupport::spinUntil([&] { return stage.container->controlsAlpha() == 1.0; }));
    testsupport::drainMainQueue();
    EXPECT_TRUE(bar->isVisible());

    bar->window()->resize(1000, 700);
    testsupport::drainMainQueue();
    EXPECT_EQ(bar->geometry().center().x(), area->rect().center().x()) << "the bar follows the area";
    EXPECT_EQ(bar->geometry().bottom(), area->rect().bottom());

    stage.container->setDocument(nullptr);
    EXPECT_FALSE(stage.container->controlsHostingView()) << "removed by the cleanup";
    stage.container->setDocument(stage.show.document);
    EXPECT_TRUE(stage.container->controlsHostingView()) << "and made again with the next document";
}

TEST(StageContainerLayout, TheBarOffersTheLayerMaskSwitchExactlyForAnEnabledMaskAndSwitchesTheTarget)
{
    ShownStage stage;
    const auto layer = stage.layer(0);
    const auto mask = layer->effectMask();
    ASSERT_TRUE(mask);
    mask->setEnabled(false);
    stage.show.selectLayers({layer});
    SVMacAuthoringStageControlsView *controls = stage.container->controlsView();
    ASSERT_TRUE(controls);
    EXPECT_TRUE(controls->maskSwitch()->isHidden());

    mask->setEnabled(true);
    testsupport::drainMainQueue();
    EXPECT_FALSE(controls->maskSwitch()->isHidden()) << "the bar follows the mask being turned on";
    EXPECT_TRUE(controls->layerButton()->isChecked());

    controls->maskButton()->click();
    testsupport::drainMainQueue();
    EXPECT_TRUE(stage.container->isEditingMask());
    EXPECT_EQ(stage.container->targetTransform(), mask->objectInTransformsAtIndex(0));
    EXPECT_TRUE(controls->maskButton()->isChecked());

    controls->layerButton()->click();
    testsupport::drainMainQueue();
    EXPECT_FALSE(stage.container->isEditingMask());
    EXPECT_EQ(stage.container->targetTransform(), layer->objectInTransformsAtIndex(0));

    stage.show.selectLayers({});
    EXPECT_TRUE(controls->maskSwitch()->isHidden()) << "no target, no mask";
}

TEST(StageContainerLayout, TheInstalledBarsWheelsDriveTheTargetBetweenBeginAndEndOfTheJogWheel)
{
    ShownStage stage;
    const auto layer = stage.layer(0);
    const auto mask = layer->effectMask();
    // The opacity serves as a probe for a running turn: it reads 0.5 once a turn has begun and 0.8
    // again once it has ended. A starting value other than 0.5 is needed to tell the two apart.
    mask->setOpacity(0.8);
    stage.show.selectLayers({layer});
    stage.show.document->undoManager()->removeAllActions();
    const auto transform = stage.container->targetTransform();
    SVMacAuthoringStageControlsView *controls = stage.container->controlsView();
    int zoomReports = 0;
    int rotationReports = 0;
    auto &center = platform::NotificationCenter::defaultCenter();
    const auto zoomObserver = platform::Cancellable::holding(
        center.addObserver(Container::didChangeZoom, nullptr, [&](const auto &...) { ++zoomReports; }));
    const auto rotationObserver = platform::Cancellable::holding(
        center.addObserver(Container::didChangeRotation, nullptr, [&](const auto &...) { ++rotationReports; }));

    // One turn of a wheel by a distance in pixels, and what must hold after it. A strip moves by
    // 0.01 per pixel; zoom is 2 to the power of the value, so 100 pixels give 1.0 and zoom 2.0,
    // and rotation is the value times -50, so 51 pixels give 0.51 and -25.5 degrees. The report
    // counts are running totals, not counts for the single turn.
    struct Turn {
        SVJogWheelStrip *strip;
        double distance;
        double value;
        double zoom;
        double rotation;
        const char *actionName;
        int zoomReports;
        int rotationReports;
    };
    for (const Turn &turn : {Turn{controls->zoomWheel()->strip(), 100, 1.0, 2.0, 0.0, "Zoom", 1, 0},
                             Turn{controls->rotationWheel()->strip(), 51, 0.51, 2.0, -25.5, "Rotation", 1, 1}}) {
        jogwheelevents::press(turn.strip, 10);
        EXPECT_DOUBLE_EQ(mask->opacity(), 0.5) << "the turn began";
        jogwheelevents::moveTo(turn.strip, 10 + turn.distance / 2);
        jogwheelevents::moveTo(turn.strip, 10 + turn.distance);
        testsupport::drainMainQueue();
        EXPECT_NEAR(turn.strip->value(), turn.value, 1e-9) << "a held strip reads the value it drove";
        // The totals include the report of this turn, which comes with the release: before it, the
        // first turn expects 1 + 0 - 1 = 0 and the second 1 + 1 - 1 = 1.
        EXPECT_EQ(zoomReports + rotationReports, turn.zoomReports + turn.rotationReports - 1)
            << "nothing is reported before the release";
        jogwheelevents::release(turn.strip, 10 + turn.distance);
        EXPECT_DOUBLE_EQ(mask->opacity(), 0.8) << "the turn ended";
        EXPECT_DOUBLE_EQ(transform->zoom(), turn.zoom);
        EXPECT_NEAR(transform->rotation(), turn.rotation, 1e-9);
        EXPECT_EQ(zoomReports, turn.zoomReports);
        EXPECT_EQ(rotationReports, turn.rotationReports);
        EXPECT_EQ(stage.show.document->undoManager()->undoActionName(), QString::fromLatin1(turn.actionName));
    }
    // One undo takes back the rotation turn with both of its moves, from -25.5 to 0, and leaves
    // the zoom turn alone.
    stage.show.document->undoManager()->undo();
    EXPECT_NEAR(transform->rotation(), 0.0, 1e-9) << "each turn is one step";
    EXPECT_DOUBLE_EQ(transform->zoom(), 2.0);

    // A change made elsewhere shows on the wheels.
    transform->setZoom(0.5);
    testsupport::drainMainQueue();
    // The strip shows the base-2 logarithm of the zoom, so half size reads -1.0, while the field
    // shows the same zoom in percent.
    EXPECT_DOUBLE_EQ(controls->zoomWheel()->strip()->value(), -1.0);
    EXPECT_EQ(controls->zoomWheel()->textField()->text(), QStringLiteral("50 %"));
}

TEST(StageContainerLayout, ADragsRotationIsStoredToItsNearestTenthOfADegree)
{
    ShownStage stage;
    stage.show.selectLayers({stage.layer(0)});
    const auto transform = stage.container->targetTransform();
    SVJogWheelStrip *strip = stage.container->controlsView()->rotationWheel()->strip();
    // A distance of -24.69 is -0.2469 on the strip and, times -50, 12.345 degrees, stored as 12.3.
    // At -24.7 it is 12.35 degrees, which goes up to 12.4. The middle case is the first one
    // mirrored.
    const struct {
        double distance;
        double stored;
    } cases[] = {{-24.69, 12.3}, {24.69, -12.3}, {-24.7, 12.4}};
    for (const auto &c : cases) {
        transform->setRotation(0.0);
        jogwheelevents::drag(strip, 30, {30 + c.distance});
        EXPECT_NEAR(transform->rotation(), c.stored, 1e-9) << c.distance;
    }
}

TEST(StageContainerLayout, EachWheelIsCaptionedNamedAndItsFieldShowsAndTakesTheValueAsOneStep)
{
    ShownStage stage;
    const auto layer = stage.layer(0);
    stage.show.selectLayers({layer});
    stage.show.document->undoManager()->removeAllActions();
    const auto transform = stage.container->targetTransform();
    transform->setZoom(1.5);
    transform->setRotation(-30);
    testsupport::drainMainQueue();
    SVMacAuthoringStageControlsView *controls = stage.container->controlsView();
    QWidget *window = stage.container->containerView()->window();
    EXPECT_EQ(window->findChild<QWidget *>(QStringLiteral("SVMacAuthoringDocument.stage.zoom")), controls->zoomWheel());
    EXPECT_EQ(window->findChild<QWidget *>(QStringLiteral("SVMacAuthoringDocument.stage.rotation")),
              controls->rotationWheel());
    EXPECT_EQ(controls->zoomWheel()->label()->text(), QStringLiteral("Zoom"));
    EXPECT_EQ(controls->rotationWheel()->label()->text(), QStringLiteral("Rotation"));
    SVNumericTextField *zoomField = controls->zoomWheel()->textField();
    SVNumericTextField *rotationField = controls->rotationWheel()->textField();
    EXPECT_EQ(zoomField->text(), QStringLiteral("150 %"));
    EXPECT_EQ(rotationField->text(), QStringLiteral("30.0\u00B0")) << "the rotation with its sign turned";

    // A committed field writes the target; the strip follows.
    stage.show.document->undoManager()->removeAllActions();
    jogwheelevents::commit(zoomField, QStringLiteral("400 %"));
    testsupport::drainMainQueue();
    EXPECT_DOUBLE_EQ(transform->zoom(), 4.0);
    EXPECT_DOUBLE_EQ(controls->zoomWheel()->strip()->value(), 2.0);
    jogwheelevents::commit(zoomField, QStringLiteral("50"));
    EXPECT_DOUBLE_EQ(transform->zoom(), 0.5) << "the unit may be left out";
    EXPECT_EQ(zoomField->text(), QStringLiteral("50 %"));
    // A typed 90 is stored as -90 degrees, and the strip, which stands for -50 degrees per unit,
    // reads 1.8.
    jogwheelevents::commit(rotationField, QStringLiteral("90"));
    testsupport::drainMainQueue();
    EXPECT_DOUBLE_EQ(transform->rotation(), -90.0);
    EXPECT_DOUBLE_EQ(controls->rotationWheel()->strip()->value(), 1.8);
    EXPECT_EQ(stage.show.document->undoManager()->undoActionName(), QStringLiteral("Rotation"));
    // The undo returns to -30, the angle set before the commits, and the next step on the stack is
    // the zoom commit: the two fields do not share a step.
    stage.show.document->undoManager()->undo();
    EXPECT_DOUBLE_EQ(transform->rotation(), -30.0) << "each field change is one step";
    EXPECT_DOUBLE_EQ(transform->zoom(), 0.5);
    EXPECT_EQ(stage.show.document->undoManager()->undoActionName(), QStringLiteral("Zoom"));

    // The space key types nothing into a field.
    zoomField->setText(QStringLiteral("40"));
    zoomField->setCursorPosition(2);
    // The 5 is sent as a control: with the cursor behind "40" it makes "405", which proves that
    // key events reach the field and that the missing space is the field's own doing.
    for (const auto &[key, text] : {std::pair{Qt::Key_5, "5"}, std::pair{Qt::Key_Space, " "}}) {
        QKeyEvent typed(QEvent::KeyPress, key, Qt::NoModifier, QString::fromLatin1(text));
        QApplication::sendEvent(zoomField, &typed);
    }
    EXPECT_EQ(zoomField->text(), QStringLiteral("405")) << "digits are typed, the space is not";

    // Text that is no number puts the value back.
    testsupport::drainMainQueue();
    jogwheelevents::commit(zoomField, QStringLiteral("a lot"));
    EXPECT_DOUBLE_EQ(transform->zoom(), 0.5);
    EXPECT_EQ(zoomField->text(), QStringLiteral("50 %"));
}

TEST(StageContainerLayout, NeitherStripNorFieldChangesALockedLayer)
{
    ShownStage stage;
    const auto layer = stage.layer(0);
    stage.show.selectLayers({layer});
    const auto transform = stage.container->targetTransform();
    // The layer is locked with its target already in place, and the history is emptied after it,
    // so that locking itself does not count as an undo step below.
    layer->setLocked(true);
    stage.show.document->undoManager()->removeAllActions();
    SVMacAuthoringStageControlsView *controls = stage.container->controlsView();
    for (SVStageJogWheel *wheel : {controls->zoomWheel(), controls->rotationWheel()}) {
        // Without the lock the input would leave a trace: a drag from 10 to 70 is 0.6 on the
        // strip, a zoom of about 1.52 or -30 degrees, and the committed 45 is a zoom of 0.45 or
        // -45 degrees.
        jogwheelevents::drag(wheel->strip(), 10, {40, 70});
        jogwheelevents::commit(wheel->textField(), QStringLiteral("45"));
        testsupport::drainMainQueue();
        EXPECT_EQ(transform->values().zoom, 1.0) << wheel->objectName().toStdString();
        EXPECT_EQ(transform->values().rotation, 0.0) << wheel->objectName().toStdString();
    }
    EXPECT_FALSE(stage.show.document->undoManager()->canUndo());
    EXPECT_EQ(controls->zoomWheel()->textField()->text(), QStringLiteral("100 %")) << "the field shows the value kept";
}

TEST(StageContainerLayout, AFieldShowsItsBorderAndBackgroundOnlyWhileEnabledAndHoveredOrEdited)
{
    ShownStage stage;
    stage.show.selectLayers({stage.layer(0)});
    SVNumericTextField *field = stage.container->controlsView()->zoomWheel()->textField();
    // The rule behind the table is enabled and (hovered or edited). A disabled field stays plain
    // even under the pointer or with the focus.
    const struct {
        bool enabled, hovered, edited;
        bool emphasized;
    } cases[] = {
        {true, false, false, false}, {true, true, false, true},   {true, false, true, true},
        {true, true, true, true},    {false, true, false, false}, {false, false, true, false},
    };
    for (const auto &c : cases) {
        // The cases share one field, so each begins by taking the hover and focus of the previous
        // one away, with the field enabled.
        field->setEnabled(true);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(field, &leave);
        // Focus events are sent straight to the field, which does not move the application's real
        // focus. The emphasis thus has to follow the events and not a query for the focus widget.
        QFocusEvent focusOut(QEvent::FocusOut);
        QApplication::sendEvent(field, &focusOut);
        if (c.hovered) {
            QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), field->mapToGlobal(QPointF(2, 2)));
            QApplication::sendEvent(field, &enter);
        }
        if (c.edited) {
            QFocusEvent focusIn(QEvent::FocusIn);
            QApplication::sendEvent(field, &focusIn);
        }
        // Disabling comes after hover and focus, so the disabled cases check that an emphasis
        // already shown is taken away again.
        field->setEnabled(c.enabled);
        const std::string name = std::to_string(c.enabled) + std::to_string(c.hovered) + std::to_string(c.edited);
        EXPECT_EQ(field->drawsBackground(), c.emphasized) << name;
        EXPECT_EQ(field->borderWidth(), c.emphasized ? 0.5 : 0.0) << name;
        if (c.emphasized) {
            // White, faint, on the dark appearance: the theme's text colour at 7 % and at 33 %.
            for (const auto &[colour, alpha] :
                 {std::pair{field->backgroundColor(), 0.07}, std::pair{field->borderColor(), 0.33}}) {
                EXPECT_GT(colour.lightnessF(), 0.99) << name;
                EXPECT_NEAR(colour.alphaF(), alpha, 0.005) << name;
            }
        }
    }
}

TEST(StageContainerLayout, AClickOnTheBarBetweenItsControlsStaysOnTheBar)
{
    ShownStage stage;
    stage.show.selectLayers({stage.layer(0)});
    ASSERT_TRUE(testsupport::spinUntil([&] { return stage.barShown(); }));
    SVMacAuthoringStageControlsView *controls = stage.container->controlsView();
    int pressesBeneath = 0;
    struct Counter : QObject {
        int *count;
        explicit Counter(int *count) : count(count) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::MouseButtonPress)
                ++*count;
            return false;
        }
    } counter(&pressesBeneath);
    // Qt hands an ignored mouse press on to the parent widgets. Watching the hosting view and the
    // stage area beneath it shows whether the press got past the bar.
    stage.bar()->installEventFilter(&counter);
    stage.container->containerView()->installEventFilter(&counter);
    // The bar's left margin, beside its first control.
    const QPointF blank(3, controls->height() / 2.0);
    // Guards the premise: if a control lay at this point, the press would test that control and
    // not the bar's blank margin.
    ASSERT_EQ(controls->childAt(blank.toPoint()), nullptr);
    QMouseEvent press(QEvent::MouseButtonPress, blank, controls->mapToGlobal(blank), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(controls, &press);
    EXPECT_TRUE(press.isAccepted());
    EXPECT_EQ(pressesBeneath, 0);
    stage.bar()->removeEventFilter(&counter);
    stage.container->containerView()->removeEventFilter(&counter);
}

TEST(StageContainerLayout, TheChangeBetweenOneStageAndTwoIsAnimatedAndEndsAtHalfOrFullWidth)
{
    ShownStage stage;
    const auto slides = stage.show.controller().slideObjects();
    QWidget *area = stage.container->containerView();
    QWidget *left = stage.container->leftStageViewController()->view();
    QWidget *right = stage.container->rightStageViewController()->view();
    QLabel *captions[] = {stage.container->leftStageViewController()->label(),
                          stage.container->rightStageViewController()->label()};
    ASSERT_TRUE(slides[0]->animated()) << "a new slide is animated";
    ASSERT_TRUE(testsupport::spinUntil([&] { return stage.container->stageWidthFactor() == 0.5; }));

    struct Step {
        bool animated;
        double factor;
        double captionAlpha;
    };
    // Each step must differ from the state before it, starting from 0.5, or there would be no
    // animation to observe. The order therefore goes to one stage, to two and back to one.
    for (const Step &step : {Step{false, 1.0, 0.0}, Step{true, 0.5, 0.25}, Step{false, 1.0, 0.0}}) {
        SCOPED_TRACE(step.animated);
        slides[0]->setAnimated(step.animated);
        QElapsedTimer drained;
        drained.start();
        testsupport::drainMainQueue();
        // The caption's alpha has its final value right after the drain, while the width is still
        // on its way.
        EXPECT_DOUBLE_EQ(stage.container->captionAlpha(), step.captionAlpha);
        // The change takes a quarter of a second; a drain as long (a sanitizer build on a loaded machine)
        // may already have seen it end.
        if (drained.elapsed() < SVMacAuthoringStageContainerViewController::animationMilliseconds) {
            EXPECT_NE(stage.container->stageWidthFactor(), step.factor) << "not at once";
        }
        EXPECT_FALSE(right->isHidden()) << "the finish stage is seen coming and going";
        ASSERT_TRUE(testsupport::spinUntil([&] { return stage.container->stageWidthFactor() == step.factor; }));
        // In an area 800 wide, factor 0.5 gives the left stage 0 to 400 and the right one 400 to
        // 800. With factor 1.0 the right stage keeps the full width but starts at 800, past the
        // area's edge, and is hidden.
        const int width = qRound(area->width() * step.factor);
        EXPECT_EQ(left->geometry(), QRect(0, 0, width, area->height()));
        EXPECT_EQ(right->geometry(), QRect(width, 0, width, area->height()));
        EXPECT_EQ(right->isHidden(), !step.animated);
        // A native window cannot be see-through: the caption is faint through its own colours, and legible.
        for (QLabel *caption : captions) {
            EXPECT_EQ(caption->isHidden(), !step.animated);
            const QPalette colours = caption->palette();
            EXPECT_TRUE(caption->autoFillBackground());
            EXPECT_EQ(colours.color(QPalette::WindowText).alphaF(), 1.0);
            EXPECT_GE(SVColorTheme::contrastRatio(colours.color(QPalette::WindowText), colours.color(QPalette::Window)),
                      4.5);
        }
    }
}

// The first slide of an empty show comes without a move of the playhead: once it is there, its start and
// finish stand side by side all the same, since it is animated.
TEST(StageContainerLayout, TheFirstSlideOfAnEmptyShowShowsItsStartAndFinish)
{
    WindowShow show{0};
    show.document->showWindows();
    show.document->windowController()->window()->resize(1280, 800);
    testsupport::drainMainQueue();
    const auto container = show.document->windowController()->authoringStageContainerViewController();
    EXPECT_EQ(container->stageWidthFactor(), 1.0) << "an empty show has one stage";
    show.controller().insert(authoringfixtures::slidesWithLayers({1}), 0, SVAuthoringInsertOptions::none);
    ASSERT_TRUE(show.controller().slideObjects()[0]->animated());
    EXPECT_TRUE(testsupport::spinUntil([&] { return container->stageWidthFactor() == 0.5; }))
        << "the stage stays whole for the animated slide";
    EXPECT_FALSE(container->rightStageViewController()->view()->isHidden());
}

// A slide removed at the playhead, and put back there by an undo, comes to the shown index without a move of
// the playhead: the stages follow the slide shown then, one stage or two, and watch its animation flag.
TEST(StageContainerLayout, TheStagesFollowTheSlideThatComesToTheShownIndexWithoutAMoveOfThePlayhead)
{
    ShownStage stage;
    // This copy of the list keeps its order and holds the deleted slide alive, so slides[0] still
    // names the first slide while it is out of the show.
    const auto slides = stage.show.controller().slideObjects();
    // One slide still and one animated makes the width tell which of them is shown: 0.5 for
    // slides[0], 1.0 for slides[1].
    slides[1]->setAnimated(false);
    ASSERT_TRUE(testsupport::spinUntil([&] { return stage.container->stageWidthFactor() == 0.5; }));
    stage.show.document->undoManager()->removeAllActions();
    QWidget *right = stage.container->rightStageViewController()->view();

    // Checks the playhead first, since a moved playhead would explain the change by itself. A
    // failed ASSERT leaves only this lambda, and the test goes on after the call.
    const auto expectShown = [&](const std::shared_ptr<SVSlideObject> &slide) {
        ASSERT_EQ(stage.show.controller().playhead(), 0);
        EXPECT_TRUE(testsupport::spinUntil([&] {
            return stage.container->stageWidthFactor() == (slide->animated() ? 0.5 : 1.0);
        })) << (slide->animated() ? "the animated slide shows on one stage" : "the still slide shows on two stages");
        EXPECT_EQ(right->isHidden(), !slide->animated());
        EXPECT_EQ(stage.container->slideObject(), slide);
    };
    stage.show.controller().deleteObject(slides[0]);
    expectShown(slides[1]);
    stage.show.document->undoManager()->undo();
    ASSERT_EQ(stage.show.controller().slideObjects().front(), slides[0]);
    expectShown(slides[0]);
    stage.show.document->undoManager()->redo();
    expectShown(slides[1]);
    slides[1]->setAnimated(true);
    EXPECT_TRUE(testsupport::spinUntil([&] { return stage.container->stageWidthFactor() == 0.5; }))
        << "the stages do not watch the slide shown";
}

TEST(StageContainerLayout, TheDocumentWindowKeepsTheStageAreaAndTheToolbarAtTheirMinimumSizes)
{
    ShownStage stage;
    QWidget *window = stage.show.document->windowController()->window();
    QWidget *area = stage.container->containerView();
    EXPECT_LT(window->minimumWidth(), 1280) << "the window's first size stays allowed";
    EXPECT_LT(window->minimumHeight(), 800);
    // Asks for far less than the content needs, so the size the window ends up with is its
    // minimum.
    window->resize(300, 150);
    testsupport::drainMainQueue();
    EXPECT_GE(area->width(), Container::minimumWidth);
    EXPECT_GE(area->height(), Container::minimumHeight);
    // So are the other panes: the toolbar's items need its whole width.
    EXPECT_GE(window->width(), 1200);
}

} // namespace
