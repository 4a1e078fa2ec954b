/*
 * Drives an SVMacToolbarViewController on its own and then against documents, checking what it
 * announces, when it hosts its toolbar view and what closing leaves behind. The tests connect its
 * remote values by assigning get and set closures, usually over local variables, so each call can
 * be followed into the test. The two lists returned by flags() and actions() name the same ten
 * commands in the same order, which lets one loop cover them. Announcements are counted as soon as
 * a setter returns, whereas hosting is deferred, so the tests that set a document themselves drain
 * the main queue before judging it.
 */
#include "toolbar/SVMacToolbarView.h"
#include "toolbar/SVMacToolbarViewController.h"

#include "AppFixtures.h"

#include "SVAuthoringSlideshowController.h"
#include "controllers/SVSlideObjectsController.h"
#include "slideshow/SVSlideObject.h"

#include <gtest/gtest.h>

namespace {

using Controller = SVMacToolbarViewController;

// Counts the controller's change announcements while it lives.
struct WillChangeCount {
    // The sink keeps this object's address, so an instance must not be copied or moved while it is
    // subscribed.
    explicit WillChangeCount(Controller &controller) : token(controller.objectWillChange().sink([this] { ++count; })) {}
    // Declared before the token: it is zero before the subscription starts and, as members are
    // destroyed in reverse order, still exists while the token is destroyed.
    int count = 0;
    platform::Cancellable token;
};

// The pointers lead into the controller and are valid only while it lives. A flag missing here is
// skipped by the loops without any test failing.
std::vector<HVRemoteValue<bool> *> flags(Controller &c)
{
    return {&c.canInsertBlankSlide, &c.canAddText,        &c.canInsertMap, &c.canJumpToFirstSlide,
            &c.canJumpToPrevSlide,  &c.canPlay,           &c.canPause,     &c.canStop,
            &c.canJumpToSuccSlide,  &c.canJumpToLastSlide};
}

std::vector<Controller::Action *> actions(Controller &c)
{
    return {&c.insertBlankSlideAction, &c.addTextAction,        &c.insertMapAction, &c.jumpToFirstSlideAction,
            &c.jumpToPrevSlideAction,  &c.playAction,           &c.pauseAction,     &c.stopAction,
            &c.jumpToSuccSlideAction,  &c.jumpToLastSlideAction};
}

TEST(ToolbarViewController, AFreshControllerHasItsInitialValuesAndInertActions)
{
    auto controller = std::make_shared<Controller>();
    EXPECT_DOUBLE_EQ(controller->stageViewWidth(), 300.0);
    EXPECT_EQ(controller->state(), SVEngineState::initializing);
    EXPECT_FALSE(controller->isPaused());
    EXPECT_EQ(controller->mode(), SVControllerMode::authoring);
    EXPECT_EQ(controller->pauseIcon(), QStringLiteral("toolbar-pause"));
    EXPECT_FALSE(controller->playbackProgressSource());
    EXPECT_EQ(controller->toolbarView(), nullptr);
    for (auto *flag : flags(*controller))
        EXPECT_FALSE(flag->isConnected());
    // An unconnected flag reads as disabled, so a router that bound nothing leaves its buttons inert.
    EXPECT_FALSE(Controller::flag(controller->canPlay));
    // Actions must be callable before anything is assigned to them; an exception thrown here would
    // fail the test.
    for (auto *action : actions(*controller))
        (*action)();

    // The icon shows what a click would do next, so pausing swaps the pause symbol for play.
    controller->setIsPaused(true);
    EXPECT_EQ(controller->pauseIcon(), QStringLiteral("toolbar-play"));
}

TEST(ToolbarViewController, SelectionsAnnounceBeforeTheirSetterRunsFlagsNever)
{
    auto controller = std::make_shared<Controller>();
    WillChangeCount changes(*controller);
    std::vector<QString> order;
    // This sink and the setter below write into the same vector, which makes their relative order
    // visible; a count alone could not tell which ran first.
    auto announce = controller->objectWillChange().sink([&order] { order.push_back(QStringLiteral("will change")); });
    auto mode = Controller::StoryboardViewMode::storyboard;
    controller->storyboardViewModeValue().get = [&mode] { return mode; };
    controller->storyboardViewModeValue().set = [&](const Controller::StoryboardViewMode &value) {
        order.push_back(QStringLiteral("set"));
        mode = value;
    };

    controller->setStoryboardViewMode(Controller::StoryboardViewMode::timeline);
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("will change"), QStringLiteral("set")}));
    EXPECT_EQ(controller->storyboardViewMode(), Controller::StoryboardViewMode::timeline);

    // The empty optional means that no tab is selected.
    std::optional<Controller::SidebarTab> tab;
    controller->selectedSidebarTabValue().get = [&tab] { return tab; };
    controller->selectedSidebarTabValue().set = [&tab](const std::optional<Controller::SidebarTab> &v) { tab = v; };
    controller->setSelectedSidebarTab(Controller::SidebarTab::audio);
    EXPECT_EQ(changes.count, 2);
    EXPECT_EQ(controller->selectedSidebarTab(), Controller::SidebarTab::audio);

    bool played = false;
    controller->canPlay.set = [&played](const bool &value) { played = value; };
    // Setting a flag goes straight to its closure, so the count stays at the 2 reached by the two
    // selections.
    controller->canPlay.setWrappedValue(true);
    EXPECT_TRUE(played);
    EXPECT_EQ(changes.count, 2);

    // The mode is stored before it is announced.
    auto seen = controller->objectWillChange().sink([&] { EXPECT_EQ(controller->mode(), SVControllerMode::playback); });
    // The sink runs inside setMode. Were the announcement made first, as it is for the selections
    // above, it would still read authoring and fail.
    controller->setMode(SVControllerMode::playback);
    EXPECT_EQ(changes.count, 3);
    seen.cancel();

    // Three setters with values that differ from the initial ones, each announcing once: 3 + 3 =
    // 6.
    controller->setStageViewWidth(640);
    controller->setState(SVEngineState::waiting);
    controller->setIsPaused(true);
    EXPECT_EQ(changes.count, 6);
}

TEST(ToolbarViewController, ADocumentWithoutSlideshowControllerIsServedButHostsNothing)
{
    auto document = SVMacDocument::create<SVMacDocument>();
    document->removeController(*document->slideshowController());
    ASSERT_FALSE(document->slideshowController());
    auto controller = std::make_shared<Controller>();
    // With the view requested beforehand, the toolbar missing below is due to the missing
    // slideshow controller and not to a view that was never asked for.
    controller->view();
    controller->setDocument(document);
    EXPECT_EQ(controller->document(), document);
    // Hosting waits for a later turn, so without draining a null toolbar view would prove nothing.
    testsupport::drainMainQueue();
    EXPECT_EQ(controller->toolbarView(), nullptr);
    EXPECT_NE(controller->view()->objectName(), QString::fromLatin1(Controller::viewIdentifier));

    controller->setDocument(nullptr);
    EXPECT_FALSE(controller->document());
}

TEST(ToolbarViewController, TheViewIsHostedALaterTurnAndFollowsPlayheadAndSelection)
{
    auto document = SVMacDocument::create<SVMacWindowedAuthoringDocument>();
    const auto slideshow = std::dynamic_pointer_cast<SVAuthoringSlideshowController>(document->slideshowController());
    ASSERT_TRUE(slideshow);
    slideshow->insertBlankSlide(0);
    slideshow->insertBlankSlide(1);

    auto controller = std::make_shared<Controller>();
    controller->setDocument(document);
    // Named at once, for the tutorials; hosted only once the routers had their turn.
    EXPECT_EQ(controller->view()->objectName(), QString::fromLatin1(Controller::viewIdentifier));
    EXPECT_EQ(controller->toolbarView(), nullptr);
    testsupport::drainMainQueue();
    ASSERT_NE(controller->toolbarView(), nullptr);
    EXPECT_EQ(controller->toolbarView()->parentWidget(), controller->view());
    EXPECT_GE(controller->view()->minimumWidth(), 1024);

    // Counting starts after hosting, which keeps announcements made during set-up out of the
    // numbers below.
    WillChangeCount changes(*controller);
    // The qualified name calls the base class's function without virtual dispatch, so no override
    // in SVAuthoringSlideshowController takes part.
    slideshow->SVSlideshowController::setPlayhead(1);
    EXPECT_EQ(changes.count, 1);
    slideshow->slideObjectsController()->setSelectedObjects({slideshow->slideObjects().at(0)}, false);
    EXPECT_EQ(changes.count, 2);

    // A document set again observes once, not twice.
    controller->setDocument(document);
    testsupport::drainMainQueue();
    slideshow->SVSlideshowController::setPlayhead(0);
    // From 2, a second observer would have brought the count to 4. Exactly 3 also shows that
    // setting the same document again announced nothing.
    EXPECT_EQ(changes.count, 3);

    // Once the controller is gone, changes reach nothing.
    changes.token.cancel();
    controller->setDocument(nullptr);
    controller.reset();
    // No expectation follows: the test holds if both calls return normally although the observing
    // controller no longer exists.
    slideshow->SVSlideshowController::setPlayhead(2);
    slideshow->slideObjectsController()->setSelectedObjects({}, false);
}

TEST(ToolbarViewController, ClosingTiesEveryValueToAConstantAndEveryActionToNothing)
{
    auto document = appfixtures::documentWithWindow();
    // Kept in a local because it is still read after the document has been closed and released.
    const auto controller = document->windowController()->toolbarViewController();
    ASSERT_TRUE(controller);
    ASSERT_NE(controller->toolbarView(), nullptr);

    auto calls = std::make_shared<int>(0);
    // Captured by copy below, this strong pointer forms a cycle: the document's controller holds
    // closures that hold the document. Ten flags, ten actions, the storyboard mode and the
    // progress source make 22 such closures, and a single one left in place would keep the weak
    // pointer from expiring.
    auto holdsDocument = std::shared_ptr<SVMacAuthoringDocument>(document);
    std::weak_ptr<SVMacAuthoringDocument> weakDocument = holdsDocument;
    for (auto *flag : flags(*controller)) {
        flag->get = [holdsDocument] { return true; };
        flag->set = [](const bool &) {};
    }
    for (auto *action : actions(*controller))
        *action = [calls, holdsDocument] { ++*calls; };
    controller->storyboardViewModeValue().get = [holdsDocument] { return Controller::StoryboardViewMode::timeline; };
    controller->selectedSidebarTabValue().get = [] { return std::optional<Controller::SidebarTab>(); };
    controller->playbackProgressSource = [holdsDocument] { return std::optional<SVMacToolbarProgressSource>(); };
    // Drops the test's own extra reference, leaving the variable document and the closures as the
    // holders it knows of.
    holdsDocument.reset();

    appfixtures::closeWithoutAsking(*document);
    document.reset();
    // No closure of the closed document remains: nothing keeps it alive.
    EXPECT_TRUE(weakDocument.expired());

    EXPECT_EQ(controller->toolbarView(), nullptr);
    // The closures gave timeline and no tab, so storyboard and options can only come from the
    // constants put in their place.
    EXPECT_EQ(controller->storyboardViewMode(), Controller::StoryboardViewMode::storyboard);
    EXPECT_EQ(controller->selectedSidebarTab(), Controller::SidebarTab::options);
    for (auto *flag : flags(*controller)) {
        // Unlike the flags of a fresh controller, these are connected, but to a constant: writing
        // true is accepted and has no effect.
        ASSERT_TRUE(flag->isConnected());
        EXPECT_FALSE(flag->wrappedValue());
        flag->setWrappedValue(true);
        EXPECT_FALSE(flag->wrappedValue());
    }
    controller->setStoryboardViewMode(Controller::StoryboardViewMode::timeline);
    EXPECT_EQ(controller->storyboardViewMode(), Controller::StoryboardViewMode::storyboard);
    for (auto *action : actions(*controller))
        (*action)();
    // The counter is shared with the closures, so an old action surviving the close would show up
    // here.
    EXPECT_EQ(*calls, 0);
}

} // namespace
