/*
 * Checks the toolbar view through its widgets: which buttons each mode shows, what a click runs,
 * when buttons pulse and where everything stands. Most tests use the Toolbar struct, which ties
 * the controller's closures to plain members; a test changes a member or the controller, lets the
 * main queue run and reads the widgets. Clicks travel the other way, through the view into the
 * controller's closures and on into those members. Refreshing is deferred, so a widget read before
 * the queue is drained still shows the old state. The tests of text focus and divider dragging
 * open a real document window instead, since they depend on what surrounds the toolbar.
 */
#include "toolbar/SVMacToolbarProgressView.h"
#include "toolbar/SVMacToolbarRectButton.h"
#include "toolbar/SVMacToolbarRoundButton.h"
#include "toolbar/SVMacToolbarView.h"

#include "AppFixtures.h"
#include "support/ToolbarTestEvents.h"

#include "window/SVMacDocumentRootSplitView.h"
#include "window/SVMacDocumentRootViewController.h"

#include "platform/widgets/HVButtonGroup.h"
#include "platform/widgets/HVModifierKeys.h"

#include <QLineEdit>
#include <gtest/gtest.h>
#include <map>

namespace {

using namespace toolbartests;
using Controller = SVMacToolbarViewController;
using Tab = Controller::SidebarTab;
using ViewMode = Controller::StoryboardViewMode;

// A toolbar over a controller whose remote values are plain variables of the test, as the routers would
// connect them to the document.
struct Toolbar {
    // The closures capture this, so a Toolbar must stay where it was built. Member initialisers
    // have already run when the body starts, so the closures refer to finished members.
    Toolbar()
    {
        controller->storyboardViewModeValue().get = [this] { return viewMode; };
        controller->storyboardViewModeValue().set = [this](const ViewMode &value) { viewMode = value; };
        controller->selectedSidebarTabValue().get = [this] { return tab; };
        controller->selectedSidebarTabValue().set = [this](const std::optional<Tab> &value) { tab = value; };
        // The names are the test's own keys. The action table below uses the same ones, so
        // enabled["play"] and an entry "play" in ran belong to the same button.
        const std::pair<const char *, HVRemoteValue<bool> *> holders[] = {
            {"blank", &controller->canInsertBlankSlide},
            {"text", &controller->canAddText},
            {"map", &controller->canInsertMap},
            {"first", &controller->canJumpToFirstSlide},
            {"prev", &controller->canJumpToPrevSlide},
            {"play", &controller->canPlay},
            {"pause", &controller->canPause},
            {"stop", &controller->canStop},
            {"succ", &controller->canJumpToSuccSlide},
            {"last", &controller->canJumpToLastSlide},
        };
        for (const auto &[name, holder] : holders) {
            // A copy for the closure to own; C++17 does not allow a structured binding to be
            // captured by name.
            const std::string key = name;
            // Everything starts enabled, and the entry exists before it is first read: operator[]
            // on a missing key would insert false and dim the button.
            enabled[key] = true;
            holder->get = [this, key] { return enabled[key]; };
        }
        const std::pair<const char *, Controller::Action *> actions[] = {
            {"blank", &controller->insertBlankSlideAction},
            {"text", &controller->addTextAction},
            {"map", &controller->insertMapAction},
            {"first", &controller->jumpToFirstSlideAction},
            {"prev", &controller->jumpToPrevSlideAction},
            {"play", &controller->playAction},
            {"pause", &controller->pauseAction},
            {"stop", &controller->stopAction},
            {"succ", &controller->jumpToSuccSlideAction},
            {"last", &controller->jumpToLastSlideAction},
        };
        for (const auto &[name, action] : actions) {
            const std::string key = name;
            *action = [this, key] { ran.push_back(key); };
        }
        // Built last, when all closures are in place, so the view's first read already finds its
        // values.
        view = std::make_unique<SVMacToolbarView>(controller);
        // 1400 is above the view's minimum width of 1200, and 52 is its fixed height.
        view->resize(1400, 52);
    }

    // As the routers and the engine delegate do: announce, then let the view re-read a turn later.
    void changed()
    {
        // Publishing only schedules the refresh; draining the queue carries it out before the
        // caller looks at a widget.
        controller->publishObjectWillChange();
        testsupport::drainMainQueue();
    }

    std::vector<QString> playbackIdentifiers() const
    {
        std::vector<QString> names;
        // Four slots whose meaning depends on the mode. The part after the last dot names the
        // button, so "SVMacAuthoringDocument.toolbar.playback.play" gives "play".
        for (int i = 0; i < 4; ++i)
            names.push_back(view->playbackButton(i)->objectName().section(u'.', -1));
        return names;
    }

    std::shared_ptr<Controller> controller = std::make_shared<Controller>();
    ViewMode viewMode = ViewMode::storyboard;
    // Empty while no sidebar tab is selected.
    std::optional<Tab> tab;
    std::map<std::string, bool> enabled;
    // Keys of the actions that ran, in order; choosing a view mode or a tab goes through the
    // setters and adds nothing.
    std::vector<std::string> ran;
    // The last member, so it is destroyed first, while the controller and the variables its
    // closures read still exist.
    std::unique_ptr<SVMacToolbarView> view;
};

TEST(ToolbarView, EachModeShowsItsToolsAndPlaybackButtons)
{
    struct Row {
        SVControllerMode mode;
        // Two separate facts, because export keeps the tools on view but dimmed, while playback
        // hides them.
        bool toolsShown, toolsEnabled;
        std::vector<QString> buttons;
        std::vector<QString> icons;
    };
    const Row rows[] = {
        {SVControllerMode::authoring,
         true,
         true,
         {"start", "play", "stop", "end"},
         {"toolbar-goto-start", "toolbar-play", "toolbar-stop", "toolbar-goto-end"}},
        {SVControllerMode::playback,
         false,
         false,
         {"prev", "pause", "stop", "succ"},
         {"toolbar-goto-prev", "toolbar-pause", "toolbar-stop", "toolbar-goto-succ"}},
        {SVControllerMode::export_,
         true,
         false,
         {"prev", "pause", "stop", "succ"},
         {"toolbar-goto-prev", "toolbar-pause", "toolbar-stop", "toolbar-goto-succ"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(int(row.mode));
        // A new toolbar for each row, so neither the log of actions nor the mode carries over from
        // the row before.
        Toolbar toolbar;
        toolbar.controller->setMode(row.mode);
        testsupport::drainMainQueue();
        // The toolbar is never shown in this test, so isVisible() would be false throughout;
        // isVisibleTo() tells whether the tools would appear along with it.
        EXPECT_EQ(toolbar.view->authoringTools()->isVisibleTo(toolbar.view.get()), row.toolsShown);
        EXPECT_EQ(toolbar.view->authoringTools()->isEnabled(), row.toolsEnabled);
        EXPECT_EQ(toolbar.playbackIdentifiers(), row.buttons);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(toolbar.view->playbackButton(i)->icon(), row.icons[size_t(i)]);
        // The tabs work in every mode.
        EXPECT_TRUE(toolbar.view->sidebarTabSwitcher()->isEnabled());
        EXPECT_TRUE(toolbar.view->sidebarTabSwitcher()->isVisibleTo(toolbar.view.get()));

        // In export the dimmed authoring buttons ignore clicks.
        click(toolbar.view->authoringButton(2), {10, 10});
        // The log must be empty exactly when the tools are disabled: in authoring the click runs
        // an action, in playback and export it runs none.
        EXPECT_EQ(toolbar.ran.empty(), !row.toolsEnabled);
    }
}

TEST(ToolbarView, EnableFlagsAreReadFromTheStateObjectAtEachRefresh)
{
    Toolbar toolbar;
    SVMacToolbarView &view = *toolbar.view;
    EXPECT_TRUE(view.authoringButton(2)->isEnabled());
    EXPECT_TRUE(view.playbackButton(1)->isEnabled());

    // In authoring, "text" is tool button 3, "play" is playback slot 1 and "last" is playback slot
    // 3.
    toolbar.enabled["text"] = false;
    toolbar.enabled["play"] = false;
    toolbar.enabled["last"] = false;
    // Nothing is cached: the buttons change once the controller announces.
    EXPECT_TRUE(view.authoringButton(3)->isEnabled());
    toolbar.changed();
    // Buttons 2 and 4, on either side of the text button, must keep their own flags.
    EXPECT_TRUE(view.authoringButton(2)->isEnabled());
    EXPECT_FALSE(view.authoringButton(3)->isEnabled());
    EXPECT_TRUE(view.authoringButton(4)->isEnabled());
    EXPECT_FALSE(view.playbackButton(1)->isEnabled());
    EXPECT_FALSE(view.playbackButton(3)->isEnabled());
    // Storyboard and Timeline are always enabled.
    toolbar.enabled["blank"] = toolbar.enabled["map"] = false;
    toolbar.changed();
    EXPECT_TRUE(view.authoringButton(0)->isEnabled());
    EXPECT_TRUE(view.authoringButton(1)->isEnabled());

    // A disabled button ignores clicks; an enabled one runs the controller's action of that moment.
    click(view.playbackButton(1), {16, 16});
    EXPECT_TRUE(toolbar.ran.empty());
    click(view.playbackButton(0), {16, 16});
    // Assigned after the view was built and without an announcement: the view has to look the
    // action up at the click, since a copy taken earlier would log "first" twice.
    toolbar.controller->jumpToFirstSlideAction = [&toolbar] { toolbar.ran.push_back("replaced"); };
    click(view.playbackButton(0), {16, 16});
    EXPECT_EQ(toolbar.ran, (std::vector<std::string>{"first", "replaced"}));

    // The slots change meaning here: 0 becomes "prev", 1 "pause" and 3 "succ". Slot 3 now follows
    // the flag for "succ", so it works although "last" is still false.
    toolbar.controller->setMode(SVControllerMode::playback);
    toolbar.enabled["prev"] = false;
    toolbar.changed();
    EXPECT_FALSE(view.playbackButton(0)->isEnabled());
    click(view.playbackButton(1), {16, 16});
    click(view.playbackButton(3), {16, 16});
    EXPECT_EQ(toolbar.ran.back(), "succ");
    EXPECT_EQ(toolbar.ran.at(toolbar.ran.size() - 2), "pause");
}

TEST(ToolbarView, StoryboardAndTimelineArePairedAndTabsSelectOneOrNone)
{
    Toolbar toolbar;
    SVMacToolbarView &view = *toolbar.view;
    EXPECT_TRUE(view.authoringButton(0)->isSelected());
    EXPECT_FALSE(view.authoringButton(1)->isSelected());
    // The casts rely on the five tabs having the values 0 to 4.
    for (int tab = 0; tab < 5; ++tab)
        EXPECT_FALSE(view.tabButton(Tab(tab))->isSelected());

    click(view.authoringButton(1), {10, 10});
    // The click writes the value at once; only the highlighting waits for the queue, hence the
    // drain before the buttons are read.
    EXPECT_EQ(toolbar.viewMode, ViewMode::timeline);
    testsupport::drainMainQueue();
    EXPECT_FALSE(view.authoringButton(0)->isSelected());
    EXPECT_TRUE(view.authoringButton(1)->isSelected());

    click(view.tabButton(Tab::snippets), {10, 10});
    EXPECT_EQ(toolbar.tab, Tab::snippets);
    testsupport::drainMainQueue();
    // Exactly one tab is selected: the loop checks that the other four are off as well as that
    // snippets is on.
    for (int tab = 0; tab < 5; ++tab)
        EXPECT_EQ(view.tabButton(Tab(tab))->isSelected(), Tab(tab) == Tab::snippets);

    // The tab buttons stay usable during playback.
    toolbar.controller->setMode(SVControllerMode::playback);
    testsupport::drainMainQueue();
    click(view.tabButton(Tab::options), {10, 10});
    EXPECT_EQ(toolbar.tab, Tab::options);
    // View mode and tab are written through their setters, so no action has run in the whole test.
    EXPECT_TRUE(toolbar.ran.empty());
}

TEST(ToolbarView, HoldingOptionTurnsPlayIntoPresentWithTheSameAction)
{
    Toolbar toolbar;
    auto &keys = HVModifierKeys::shared();
    // The modifier state is shared by the whole process. It is put back at the end, as a changed
    // state would reach later tests.
    const auto before = keys.modifierFlags();
    // The press carries no modifier and the release below still carries Alt, so the icon can only
    // come out right if the key and the event type decide, not the event's modifiers.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(toolbar.view.get(), &press);
    testsupport::drainMainQueue();
    EXPECT_EQ(toolbar.view->playbackButton(1)->icon(), QStringLiteral("toolbar-present"));
    click(toolbar.view->playbackButton(1), {16, 16});

    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
    QApplication::sendEvent(toolbar.view.get(), &release);
    testsupport::drainMainQueue();
    EXPECT_EQ(toolbar.view->playbackButton(1)->icon(), QStringLiteral("toolbar-play"));
    click(toolbar.view->playbackButton(1), {16, 16});
    // Both clicks log "play": holding the key changes the icon but not the action.
    EXPECT_EQ(toolbar.ran, (std::vector<std::string>{"play", "play"}));
    keys.setModifierFlags(before);
}

TEST(ToolbarView, PauseAndStopPulseWhilePausedAndNextPulsesYellowWhileWaiting)
{
    Toolbar toolbar;
    toolbar.view->show();
    toolbar.controller->setMode(SVControllerMode::playback);
    // The baseline: running playback with nothing to wait for, where no button pulses.
    toolbar.controller->setState(SVEngineState::playing);
    testsupport::drainMainQueue();
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(toolbar.view->playbackButton(i)->pulsates());

    toolbar.controller->setIsPaused(true);
    testsupport::drainMainQueue();
    // While paused, slot 1 offers to resume, so it shows the play icon although the mode is still
    // playback.
    EXPECT_EQ(toolbar.view->playbackButton(1)->icon(), QStringLiteral("toolbar-play"));
    EXPECT_TRUE(toolbar.view->playbackButton(1)->pulsates());
    EXPECT_TRUE(toolbar.view->playbackButton(2)->pulsates());
    EXPECT_FALSE(toolbar.view->playbackButton(3)->pulsates());
    // pulsates() and isAnimating() are asked separately, so the animation has to be running as
    // well as the button being marked for it.
    EXPECT_TRUE(toolbar.view->playbackButton(1)->isAnimating());

    // Both changes are made before one drain, so the view refreshes from the final state: not
    // paused, but waiting.
    toolbar.controller->setIsPaused(false);
    toolbar.controller->setState(SVEngineState::waiting);
    testsupport::drainMainQueue();
    SVMacToolbarRoundButton *succ = toolbar.view->playbackButton(3);
    EXPECT_FALSE(toolbar.view->playbackButton(1)->pulsates());
    EXPECT_TRUE(succ->pulsates());
    // Bounds instead of exact values: high red, fairly high green and hardly any blue make yellow
    // and leave room for a change of shade.
    EXPECT_GT(succ->currentPulseColor().redF(), 0.9);
    EXPECT_GT(succ->currentPulseColor().greenF(), 0.7);
    EXPECT_LT(succ->currentPulseColor().blueF(), 0.1);

    // Back in authoring, no button pulses.
    toolbar.controller->setMode(SVControllerMode::authoring);
    // The engine state is still waiting here, so the change of mode alone has to stop the
    // animation.
    testsupport::drainMainQueue();
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(toolbar.view->playbackButton(i)->isAnimating());
}

TEST(ToolbarView, GeometryKeepsThePlaybackButtonsCentredOverTheStage)
{
    Toolbar toolbar;
    SVMacToolbarView &view = *toolbar.view;
    EXPECT_EQ(view.minimumWidth(), 1200);
    EXPECT_EQ(view.height(), 52);
    EXPECT_EQ(view.minimumHeight(), 52);
    EXPECT_EQ(view.maximumHeight(), 52);

    // QRect::center() works in whole pixels and takes right as left + width - 1. A band 200 wide
    // at x 450 has its centre at 550, but center().x() gives 549; adding 0.5 makes 549.5, within
    // the tolerance of 1.
    const auto centreOfPlayback = [&view] { return view.playbackButtons()->geometry().center().x() + 0.5; };
    EXPECT_EQ(view.playbackButtons()->width(), 200);
    // The stage begins at the toolbar's left edge, so the band's centre is expected at half the
    // stage width: 1100 / 2 = 550.
    toolbar.controller->setStageViewWidth(1100);
    testsupport::drainMainQueue();
    EXPECT_NEAR(centreOfPlayback(), 550, 1);
    // Over a stage too narrow (or too wide) for the band to be centred without lying over the tools, it
    // stands clear of them: every button stays reachable.
    const struct {
        double stageWidth;
        // The expected x of the band. QRect::right() is the last pixel inside, so + 1 steps just
        // past the tools and 12 is the gap; at the other end the gap and the band's width of 200
        // are taken off the left edge of the tabs.
        int left;
    } clear[] = {
        {300, view.authoringTools()->geometry().right() + 1 + 12},
        {700, view.authoringTools()->geometry().right() + 1 + 12},
        {2400, view.sidebarTabSwitcher()->geometry().left() - 12 - 200},
    };
    // Plain centring would put the band at 300 / 2 - 100 = 50, 700 / 2 - 100 = 250 and 2400 / 2 -
    // 100 = 1100. The first two would lie over the tools and the last over the tabs, so the band
    // stops 12 pixels short of them.
    for (const auto &band : clear) {
        toolbar.controller->setStageViewWidth(band.stageWidth);
        testsupport::drainMainQueue();
        EXPECT_EQ(view.playbackButtons()->x(), band.left) << band.stageWidth;
    }

    // The tabs sit at the right end, the authoring tools at the left.
    EXPECT_LE(view.sidebarTabSwitcher()->geometry().right(), view.width());
    // At a width of 1400, the tabs have to start right of 700.
    EXPECT_GT(view.sidebarTabSwitcher()->x(), view.width() / 2);
    EXPECT_LT(view.authoringTools()->x(), 50);
    EXPECT_EQ(view.authoringButton(0)->size(), QSize(70, 50));
    EXPECT_EQ(view.tabButton(Tab::images)->height(), 50);

    // The fixed identifiers that the tutorials look for.
    for (const char *name :
         {"SVMacAuthoringDocument.toolbar.sidebar-buttons", "SVMacAuthoringDocument.toolbar.images-button",
          "SVMacAuthoringDocument.toolbar.videos-button", "SVMacAuthoringDocument.toolbar.audio-button",
          "SVMacAuthoringDocument.toolbar.snippets-button", "SVMacAuthoringDocument.toolbar.options-button",
          "SVMacAuthoringDocument.toolbar.playback", "SVMacAuthoringDocument.toolbar.playback.play"})
        EXPECT_NE(view.findChild<QWidget *>(QString::fromLatin1(name)), nullptr) << name;
}

TEST(ToolbarView, DuringPlaybackTheProgressViewStandsInForTheToolsWhenAPlaybackRuns)
{
    Toolbar toolbar;
    toolbar.controller->setMode(SVControllerMode::playback);
    testsupport::drainMainQueue();
    // Playback mode alone brings up no progress view; the controller also needs a source that
    // returns a value.
    EXPECT_EQ(toolbar.view->progressView(), nullptr);

    // Only its address matters: it serves as the identity of the running playback.
    int stage = 0;
    // Every call builds a new source object, so the view can recognise the same playback only by
    // its identity.
    toolbar.controller->playbackProgressSource = [&stage] {
        SVMacToolbarProgressSource source;
        source.duration = [] { return 30.0; };
        source.identity = &stage;
        return std::optional<SVMacToolbarProgressSource>(source);
    };
    // The source is assigned directly to a member, so the view has to be told to read it.
    toolbar.changed();
    SVMacToolbarProgressView *progress = toolbar.view->progressView();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->size(), QSize(160, 32));
    EXPECT_FALSE(toolbar.view->authoringTools()->isVisibleTo(toolbar.view.get()));
    // The same playback keeps the same view.
    toolbar.changed();
    // Comparing pointers shows that a refresh with an unchanged identity does not replace the
    // widget.
    EXPECT_EQ(toolbar.view->progressView(), progress);

    toolbar.controller->setMode(SVControllerMode::authoring);
    // The source is still set and would still return a value, so leaving playback is what removes
    // the progress view and brings the tools back.
    testsupport::drainMainQueue();
    EXPECT_EQ(toolbar.view->progressView(), nullptr);
    EXPECT_TRUE(toolbar.view->authoringTools()->isVisibleTo(toolbar.view.get()));
}

TEST(ToolbarView, AClickOnTheToolbarEndsTextEditingInTheWindow)
{
    auto document = appfixtures::documentWithWindow();
    const auto controller = document->windowController()->toolbarViewController();
    ASSERT_TRUE(controller && controller->toolbarView());
    QWidget *window = document->windowController()->window();
    // The window is the parent, so Qt deletes the field together with it.
    auto *field = new QLineEdit(window);
    window->show();
    field->setFocus();
    // The window's focusWidget() remembers which child asked for focus even if the window is not
    // active, so the test does not depend on the desktop activating it.
    ASSERT_EQ(window->focusWidget(), field);

    SVMacToolbarView *view = controller->toolbarView();
    click(view, {600, 4});
    EXPECT_NE(window->focusWidget(), field);

    // Buttons end it too before they act.
    field->setFocus();
    // Focus is given back and checked again, since otherwise the second click would pass on the
    // result of the first.
    ASSERT_EQ(window->focusWidget(), field);
    click(view->tabButton(Tab::audio), {10, 10});
    EXPECT_NE(window->focusWidget(), field);
    appfixtures::closeWithoutAsking(*document);
}

} // namespace

namespace {

TEST(ToolbarView, DraggingAnEmptyPartOfTheStripMovesTheDividerBelowIt)
{
    auto document = appfixtures::documentWithWindow();
    QWidget *window = document->windowController()->window();
    window->resize(1500, 900);
    window->show();
    // The layout has to settle at the new size before the divider's rectangle and position are
    // read below.
    testsupport::drainMainQueue();
    const auto root = document->windowController()->rootViewController();
    const auto controller = document->windowController()->toolbarViewController();
    ASSERT_TRUE(root && controller && controller->toolbarView());
    SVMacToolbarView *view = controller->toolbarView();
    auto *split = root->splitView();

    // The additional area in which divider 1 can be grabbed, in the split view's coordinates. It
    // lies over the toolbar, outside the divider itself.
    const QRectF below = root->additionalEffectiveRectOfDivider(1);
    // An empty rectangle would leave no point to drag from, so the test stops here in that case.
    ASSERT_GT(below.width(), 0);
    const QPointF inSplit = below.center();
    // QWidget::mapFrom() needs an ancestor as its first argument, so this holds only while the
    // toolbar is placed somewhere inside the split view.
    const QPointF start = view->mapFrom(split, inSplit.toPoint());
    // The point is empty toolbar: the strip itself takes the press, not a button.
    ASSERT_EQ(view->childAt(start.toPoint()), nullptr);
    const double before = split->positionOfDivider(1);
    // The whole gesture is sent to the toolbar view and not to the split view, so the strip has to
    // pass the movement on to the divider.
    press(view, start);
    drag(view, start + QPointF(0, -30));
    // Released where the drag ended, so the release adds no movement of its own.
    release(view, start + QPointF(0, -30));
    // y grows downwards, so dragging 30 pixels up lowers the position: a divider at 600 would end
    // at 570. The tolerance of 1 allows for rounding to whole pixels.
    EXPECT_NEAR(split->positionOfDivider(1), before - 30, 1);
    appfixtures::closeWithoutAsking(*document);
}

} // namespace
