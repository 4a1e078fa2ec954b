/*
 * Exercises the shared onboarding window controller with scripted pages: which buttons it offers,
 * how a step asks the page first and tells it afterwards, and what errors, finish requests, keys
 * and the close bar lead to. The controller outlives a single test, so each test starts with a
 * CleanOnboarding and each table resets before every row; otherwise pages of an earlier case would
 * still be in the list. Pages get their wishes and answers first, go in through showPages(), and
 * are then moved by controller calls, key events or clicks. Results are read from the controller,
 * from the view it built and from the calls a page recorded.
 */
#include "OnboardingFixtures.h"

#include "onboarding/SVMacErrorPageController.h"
#include "onboarding/SVMacFinishPageController.h"
#include "onboarding/SVMacOnboardingSidebarView.h"
#include "tutorial/SVGettingsStartedTutorial.h"

#include "HVScriptWindowController.h"

#include "platform/foundation/NotificationCenter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

// This file's own names, apart from those of the test files compiled with it.
namespace onboarding_window_tests {

namespace {

using onboardingfixtures::CleanOnboarding;
using onboardingfixtures::page;
using onboardingfixtures::TestPage;

// Returns the shared instance by reference, so the page list, the current index and the window
// carry over from one call to the next until a reset or a close changes them.
SVMacOnboardingWindowController &controller()
{
    return SVMacOnboardingWindowController::shared();
}

// Adds to whatever list the controller already holds and does not clear it, so a caller that wants
// exactly these pages resets first.
void showPages(const std::vector<std::shared_ptr<TestPage>> &pages)
{
    for (const auto &one : pages)
        controller().addPageController(one);
    // Comes after the pages are in: adding alone selects none of them, and show() on an empty list
    // leaves the window without a current page.
    controller().show();
}

// Has-values tell whether a button is offered at all, can-values whether it works on the current
// page. The two differ on the first of two pages: back is offered but disabled, so hasBack is true
// and canBack false.
TEST(OnboardingWindow, ButtonRulesFollowThePagesWishesAndTheCurrentPage)
{
    CleanOnboarding clean;
    struct Wish {
        // The rows fill these by position, so {false, true, true} is a page that wants no cancel
        // button but wants back and forward.
        bool cancel, back, forward;
    };
    const struct {
        const char *what;
        // One entry per page, in list order. A cancel wish counts even from a page that is not
        // current: in "a cancel wish anywhere" only the second page has it, yet the button works
        // on the first. Back is stricter: in "one back wish of two" the first page wants it, but
        // the button is gone on the second, which does not.
        std::vector<Wish> wishes;
        int steps; // forward steps taken before the values are read
        bool hasCancel, canCancel, hasBack, canBack, hasForward, canForward;
        // The title depends on the position, not on the wishes: "Continue" while a page follows,
        // "Done" on the last one, even where no forward button is offered.
        const char *title;
    } cases[] = {
        {"one page of defaults", {{false, true, true}}, 0, false, false, false, false, true, true, "Done"},
        {"two pages, first",
         {{false, true, true}, {false, true, true}},
         0,
         false,
         false,
         true,
         false,
         true,
         true,
         "Continue"},
        {"two pages, second",
         {{false, true, true}, {false, true, true}},
         1,
         false,
         false,
         true,
         true,
         true,
         true,
         "Done"},
        {"one back wish of two",
         {{false, true, true}, {false, false, true}},
         1,
         false,
         false,
         false,
         false,
         true,
         true,
         "Done"},
        {"a cancel wish anywhere",
         {{false, true, true}, {true, true, true}},
         0,
         true,
         true,
         true,
         false,
         true,
         true,
         "Continue"},
        {"no forward wish", {{false, false, false}}, 0, false, false, false, false, false, false, "Done"},
    };
    for (const auto &row : cases) {
        // The rows share one controller. With the pages of the row before still in the list, a
        // single page would no longer be the last one and the expected titles and back values
        // would be wrong.
        CleanOnboarding::reset();
        std::vector<std::shared_ptr<TestPage>> pages;
        for (const Wish &wish : row.wishes) {
            auto one = page();
            one->wantsCancel = wish.cancel;
            one->wantsBack = wish.back;
            one->wantsForward = wish.forward;
            pages.push_back(one);
        }
        showPages(pages);
        // These pages answer at once, so a step is complete when goForward() returns and the next
        // one can start from the new page.
        for (int step = 0; step < row.steps; ++step)
            controller().goForward();
        EXPECT_EQ(controller().hasCancelButton(), row.hasCancel) << row.what;
        EXPECT_EQ(controller().canCancel(), row.canCancel) << row.what;
        EXPECT_EQ(controller().hasGoBackButton(), row.hasBack) << row.what;
        EXPECT_EQ(controller().canGoBack(), row.canBack) << row.what;
        EXPECT_EQ(controller().hasGoForwardButton(), row.hasForward) << row.what;
        EXPECT_EQ(controller().canGoForward(), row.canForward) << row.what;
        EXPECT_EQ(controller().goForwardButtonTitle(), QString::fromLatin1(row.title)) << row.what;
        // The button row shows what the values say.
        const auto *view = controller().assistantView();
        // Stops the whole test, not just this row, because the checks below would go through a
        // null pointer.
        ASSERT_TRUE(view);
        // isHidden() reports the button's own flag. isVisible() would also depend on whether the
        // parents are on the screen.
        EXPECT_EQ(!view->cancelButton()->isHidden(), row.hasCancel) << row.what;
        EXPECT_EQ(!view->backButton()->isHidden(), row.hasBack) << row.what;
        EXPECT_EQ(view->backButton()->isEnabled(), row.canBack) << row.what;
        EXPECT_EQ(view->forwardButton()->isEnabled(), row.canForward) << row.what;
        EXPECT_EQ(view->forwardButton()->text(), QString::fromLatin1(row.title)) << row.what;
    }
}

// The second page is the last, so its title would be "Done" by position; its own "Skip" takes
// precedence. Refusing to go back blocks the step although the page before it exists.
TEST(OnboardingWindow, APagesOwnForwardTitleWinsAndARefusalDisablesTheStep)
{
    CleanOnboarding clean;
    auto first = page(), last = page();
    last->forwardTitle = QStringLiteral("Skip");
    last->mayGoBack = false;
    showPages({first, last});
    controller().goForward();
    EXPECT_EQ(controller().goForwardButtonTitle(), QStringLiteral("Skip"));
    EXPECT_FALSE(controller().canGoBack());
    controller().goBack();
    EXPECT_EQ(controller().currentPageIndex(), 1);
    // The list is empty, without even a willGoBack: the refusal is settled before the page is
    // asked to take part in the step.
    EXPECT_EQ(last->calls, QStringList());
}

// Covers two ways to have no current page: a page that was added but never shown, and an empty
// list that is shown.
TEST(OnboardingWindow, WithoutACurrentPageNothingCanBePressed)
{
    CleanOnboarding clean;
    controller().addPageController(page());
    // Not shown yet: no current page.
    EXPECT_FALSE(controller().currentPageController());
    EXPECT_FALSE(controller().canCancel());
    EXPECT_FALSE(controller().canGoBack());
    EXPECT_FALSE(controller().canGoForward());
    EXPECT_FALSE(controller().isCustomButtonEnabled());
    EXPECT_EQ(controller().customButton(), nullptr);
    // Without a current page both calls must return without effect. The added page stays in the
    // list, so there is still something to show until the reset below.
    controller().goForward();
    controller().cancel();
    EXPECT_TRUE(controller().shouldShow());
    CleanOnboarding::reset();
    EXPECT_FALSE(controller().shouldShow());
    controller().show();
    EXPECT_FALSE(controller().currentPageController());
}

// With holdAnswers set, the page keeps the controller's callback in pending instead of calling it.
// goForward() then returns with the index still 0, and only the answer moves it to 1.
TEST(OnboardingWindow, TheHandshakeWaitsForThePageAndCallsTheDidHookAfterTheStep)
{
    CleanOnboarding clean;
    auto first = page(QStringLiteral("first")), second = page(QStringLiteral("second"));
    first->holdAnswers = true;
    showPages({first, second});
    controller().goForward();
    EXPECT_EQ(controller().currentPageIndex(), 0) << "nothing moves before the page answers";
    ASSERT_TRUE(first->pending);
    // The answer is an exception pointer, so null means the page agrees and the step goes through.
    first->pending(nullptr);
    EXPECT_EQ(controller().currentPageIndex(), 1);
    EXPECT_EQ(controller().currentPageController(), second);
    EXPECT_EQ(controller().viewTransition(), SVMacOnboardingWindowController::Transition::forward);
    EXPECT_EQ(first->calls, (QStringList{QStringLiteral("willGoForward"), QStringLiteral("didGoForward")}));
    // The view carries the name given to page(), which shows that the content changed along with
    // the index.
    EXPECT_EQ(controller().assistantView()->currentView()->objectName(), QStringLiteral("second"));

    controller().goBack();
    EXPECT_EQ(controller().currentPageIndex(), 0);
    EXPECT_EQ(controller().viewTransition(), SVMacOnboardingWindowController::Transition::backward);
    EXPECT_EQ(second->calls, (QStringList{QStringLiteral("willGoBack"), QStringLiteral("didGoBack")}));

    // An answer that comes after the list changed moves nothing.
    controller().goForward();
    // The first page still holds its answers, so the step just begun hangs with its callback in
    // pending. The reset empties the list underneath it, and the late answer must not push the
    // index off 0.
    CleanOnboarding::reset();
    first->pending(nullptr);
    EXPECT_EQ(controller().currentPageIndex(), 0);
}

// The middle page b fails each request with the same error, so the rows differ only in the step
// tried. The error page goes to the end of the list and becomes current, whichever direction was
// asked for.
TEST(OnboardingWindow, AFailedStepShowsTheErrorPageLastWhoseDoneCloses)
{
    CleanOnboarding clean;
    const struct {
        const char *step;
        QString didCall;
        // The failing page hears didGoForward in spite of the error, but neither didGoBack nor
        // didCancel.
        bool didCalled;
    } cases[] = {{"forward", QStringLiteral("didGoForward"), true},
                 {"back", QStringLiteral("didGoBack"), false},
                 {"cancel", QStringLiteral("didCancel"), false}};
    for (const auto &row : cases) {
        CleanOnboarding::reset();
        auto a = page(), b = page(), c = page();
        // Makes cancel() available for the cancel row. The wish stays in the list, so the
        // canCancel() check further down also shows that the error page overrules it.
        b->wantsCancel = true;
        b->answer = std::make_exception_ptr(std::runtime_error("The disk is full."));
        showPages({a, b, c});
        // Page a answers without an error, so this step brings b to the front, at index 1, before
        // the row's own step fails.
        controller().goForward();
        const QString step = QString::fromLatin1(row.step);
        if (step == QStringLiteral("forward"))
            controller().goForward();
        else if (step == QStringLiteral("back"))
            controller().goBack();
        else
            controller().cancel();
        // Three pages plus the error page make four, and the new one sits at index 3. Page c, at
        // index 2, is passed over.
        ASSERT_EQ(controller().pageControllers().size(), 4u) << row.step;
        EXPECT_EQ(controller().currentPageIndex(), 3) << row.step;
        auto error = std::dynamic_pointer_cast<SVMacErrorPageController>(controller().currentPageController());
        ASSERT_TRUE(error) << row.step;
        // The text of the exception becomes the heading, not the message below it.
        EXPECT_EQ(error->headingAndMessage().first, QStringLiteral("The disk is full.")) << row.step;
        EXPECT_EQ(b->calls.contains(row.didCall), row.didCalled) << row.step;
        EXPECT_FALSE(controller().canCancel()) << row.step;
        EXPECT_FALSE(controller().canGoBack()) << row.step;
        EXPECT_EQ(controller().goForwardButtonTitle(), QStringLiteral("Done")) << row.step;
        EXPECT_TRUE(controller().window()->isVisible()) << row.step;
        // The error page is the last in the list, so going forward from it closes the window
        // instead of stepping.
        controller().goForward();
        EXPECT_FALSE(controller().shouldShow()) << row.step;
        EXPECT_FALSE(controller().window()->isVisible()) << row.step;
    }
}

TEST(OnboardingWindow, ClosingPostsDidCloseShowingPostsDidShowASecondLaterAndCancelDropsTheWindow)
{
    CleanOnboarding clean;
    // Declared before the two observer tokens and so destroyed after them, because the callbacks
    // write into it by reference.
    QStringList posted;
    auto &center = platform::NotificationCenter::defaultCenter();
    const auto shown = center.addObserver(QString::fromLatin1(SVMacOnboardingWindowController::didShowNotification),
                                          &controller(), [&posted](const auto &) { posted << QStringLiteral("show"); });
    const auto closed =
        center.addObserver(QString::fromLatin1(SVMacOnboardingWindowController::didCloseNotification), &controller(),
                           [&posted](const auto &) { posted << QStringLiteral("close"); });
    auto only = page();
    only->wantsCancel = true;
    showPages({only});
    // Runs what is already queued, to show that the notification is not posted as soon as the
    // window appears. The wait after it gives the delay time to pass.
    testsupport::drainMainQueue();
    EXPECT_EQ(posted, QStringList());
    ASSERT_TRUE(testsupport::spinUntil([&] { return posted.contains(QStringLiteral("show")); }));
    // A QPointer turns null when its window is deleted, so it can later tell a window that was
    // kept from one that was dropped.
    const QPointer<HVBorderlessWindow> first = controller().window();
    controller().goForward();
    // A showing of an earlier test may still post its own "show" a second after it: only this one's close
    // must follow.
    EXPECT_EQ(posted.count(QStringLiteral("close")), 1);
    EXPECT_EQ(posted.last(), QStringLiteral("close"));
    // Forward on the last page keeps the window for the next showing; cancel lets it go.
    showPages({only});
    EXPECT_EQ(controller().window(), first.data());
    controller().cancel();
    EXPECT_EQ(only->calls.last(), QStringLiteral("didCancel"));
    // The window is expected to be gone only once the queued work has run, so the pointer is
    // checked after this. The showing that follows has to create a new window.
    testsupport::drainMainQueue();
    EXPECT_FALSE(first);
    showPages({only});
    EXPECT_TRUE(controller().window());
}

TEST(OnboardingWindow, TwoFinishRequestsWithinHalfASecondShowOnePage)
{
    CleanOnboarding clean;
    showPages({page()});
    // The last argument is the offer of the tutorial: false here, true in the next test, which
    // clicks the button it brings.
    controller().showFinish(QStringLiteral("All set"), QStringLiteral("first"), false);
    controller().showFinish(QStringLiteral("All set"), QStringLiteral("second"), false);
    ASSERT_TRUE(testsupport::spinUntil([] { return controller().pageControllers().size() == 2; }));
    // The wait ends as soon as one finish page is in the list. Draining the queue gives a second
    // one the chance to turn up before the size is checked again.
    testsupport::drainMainQueue();
    EXPECT_EQ(controller().pageControllers().size(), 2u);
    auto finish = std::dynamic_pointer_cast<SVMacFinishPageController>(controller().currentPageController());
    ASSERT_TRUE(finish);
    EXPECT_EQ(finish->pageTitle(), QStringLiteral("All set"));
    EXPECT_FALSE(finish->wantsGoBackButton());
    EXPECT_TRUE(finish->canGoForward());
    // Without the tutorial offer the content is the 1-point spacer alone.
    std::unique_ptr<QWidget> view(finish->view());
    // Found by object name, which gives null when there is no such child. The view belongs to the
    // test and is deleted with its unique_ptr.
    const auto *spacer = view->findChild<QWidget *>(QStringLiteral("SVMacFinishPageController.spacer"));
    ASSERT_TRUE(spacer);
    EXPECT_EQ(spacer->maximumHeight(), 1);
}

// The finish page's offer of the getting-started tutorial closes the onboarding and starts chapter 1 in the
// tutorial's panel.
TEST(OnboardingWindow, TheFinishPagesTutorialOfferClosesTheWindowAndStartsTheTutorial)
{
    CleanOnboarding clean;
    showPages({page()});
    controller().showFinish(QStringLiteral("All set"), QStringLiteral("Done"), true);
    ASSERT_TRUE(testsupport::spinUntil([] { return controller().pageControllers().size() == 2; }));
    auto *window = controller().window();
    ASSERT_TRUE(window);
    auto *offer = window->findChild<QPushButton *>(QStringLiteral("SVMacFinishPageController.tutorial"));
    ASSERT_TRUE(offer);
    offer->click();
    // Passes both when the window is gone and when it is merely hidden, so the test does not
    // depend on which of the two closing does.
    EXPECT_FALSE(controller().window() && controller().window()->isVisible());
    const auto tutorial = HVScriptWindowController::shared();
    ASSERT_TRUE(tutorial);
    EXPECT_EQ(tutorial->title(), SVGettingsStartedTutorial::scriptTitle);
    // The script window is shared too, so the tutorial is stopped here and its queued work run,
    // rather than left for the tests that follow.
    tutorial->abort();
    testsupport::drainMainQueue();
}

// Three pages with a cancel wish on the first. Return, Enter, Down and Right step forward, Up and
// Left step back, and Up on the first page stays there. Escape closes from the second page because
// a cancel wish counts for the whole list, and Return on the third closes as "Done" does.
TEST(OnboardingWindow, HotKeysStepForwardBackAndCancelAndMoveTheHighlight)
{
    CleanOnboarding clean;
    using Key = SVMacOnboardingAssistantView::KeyCode;
    const struct {
        Qt::Key key;
        int code;
        int startIndex;
        // Compared only when the window stays open; the 0 in the closing rows is not read.
        int endIndex;
        bool closed;
        bool cancelHighlighted;
    } cases[] = {
        {Qt::Key_Return, Key::returnKey, 0, 1, false, false}, {Qt::Key_Enter, Key::enter, 0, 1, false, false},
        {Qt::Key_Down, Key::downArrow, 0, 1, false, false},   {Qt::Key_Right, Key::rightArrow, 0, 1, false, false},
        {Qt::Key_Up, Key::upArrow, 1, 0, false, false},       {Qt::Key_Left, Key::leftArrow, 1, 0, false, false},
        {Qt::Key_Up, Key::upArrow, 0, 0, false, false},       {Qt::Key_Escape, Key::escape, 1, 0, true, true},
        {Qt::Key_Return, Key::returnKey, 2, 0, true, false},  {Qt::Key_A, 'a', 1, 1, false, false},
    };
    for (const auto &row : cases) {
        CleanOnboarding::reset();
        auto a = page(), b = page(), c = page();
        a->wantsCancel = true;
        showPages({a, b, c});
        for (int step = 0; step < row.startIndex; ++step)
            controller().goForward();
        auto *view = controller().assistantView();
        ASSERT_TRUE(view);
        // Only the letter carries text. Qt::Key_A has the value of the capital letter, while the
        // row expects the code of the small 'a'.
        QKeyEvent press(QEvent::KeyPress, row.key, Qt::NoModifier,
                        row.key == Qt::Key_A ? QStringLiteral("a") : QString());
        EXPECT_EQ(SVMacOnboardingAssistantView::keyCodeFor(press), row.code);
        // Sent to a button inside the window, as a focused control would receive it.
        QApplication::sendEvent(view->backButton(), &press);
        EXPECT_EQ(view->keyCode(), row.code) << row.code;
        EXPECT_EQ(!controller().shouldShow(), row.closed) << row.code << " at " << row.startIndex;
        if (!row.closed) {
            EXPECT_EQ(controller().currentPageIndex(), row.endIndex) << row.code << " at " << row.startIndex;
        }
        // Escape alone moves the highlight to cancel. After the other keys it is on the forward
        // button, provided the controller can still go forward once the key has acted.
        EXPECT_EQ(SVMacOnboardingAssistantView::isHighlighted(view->cancelButton()), row.cancelHighlighted) << row.code;
        EXPECT_EQ(SVMacOnboardingAssistantView::isHighlighted(view->forwardButton()),
                  !row.cancelHighlighted && controller().canGoForward())
            << row.code;
    }
}

// No page wants a cancel button here, so Escape has nothing to press: the window stays open, yet
// the highlight leaves the forward button.
TEST(OnboardingWindow, EscapeWithoutACancelButtonOnlyMovesTheHighlight)
{
    CleanOnboarding clean;
    auto only = page();
    showPages({only});
    auto *view = controller().assistantView();
    EXPECT_TRUE(SVMacOnboardingAssistantView::isHighlighted(view->forwardButton()));
    view->handleHotkeys(SVMacOnboardingAssistantView::escape);
    EXPECT_TRUE(controller().shouldShow());
    EXPECT_FALSE(SVMacOnboardingAssistantView::isHighlighted(view->forwardButton()));
    // A disabled forward button is never highlighted.
    only->mayGoForward = false;
    // Return on the only page would normally close the window. With mayGoForward off it does not,
    // and the highlight does not come back either.
    view->handleHotkeys(SVMacOnboardingAssistantView::returnKey);
    EXPECT_FALSE(SVMacOnboardingAssistantView::isHighlighted(view->forwardButton()));
    EXPECT_TRUE(controller().shouldShow());
}

// Only the current page's bullet is filled. Opacity also marks the way already gone: with page 1
// current, bullets 0 and 1 have 1.0 and bullet 2, still to come, has 0.3.
TEST(OnboardingWindow, TheSidebarBulletsFollowTheCurrentPage)
{
    CleanOnboarding clean;
    const struct {
        int current;
        std::vector<bool> filled;
        std::vector<double> opacities;
    } cases[] = {{0, {true, false, false}, {1.0, 0.3, 0.3}},
                 {1, {false, true, false}, {1.0, 1.0, 0.3}},
                 {2, {false, false, true}, {1.0, 1.0, 1.0}}};
    for (const auto &row : cases) {
        CleanOnboarding::reset();
        showPages({page(QStringLiteral("One")), page(QStringLiteral("Two")),
                   page(QStringLiteral("A title much too long for the column it stands in"))});
        for (int step = 0; step < row.current; ++step)
            controller().goForward();
        auto *sidebar = controller().assistantView()->sidebar();
        const auto bullets = sidebar->bullets();
        // The loop indexes three bullets, so a shorter list has to end the test here.
        ASSERT_EQ(bullets.size(), 3);
        for (int index = 0; index < 3; ++index) {
            const auto *bullet = dynamic_cast<SVMacOnboardingBullet *>(bullets[index]);
            ASSERT_TRUE(bullet);
            // The message prints both numbers without a gap: "12" stands for current page 1,
            // bullet 2.
            EXPECT_EQ(bullet->isFilled(), row.filled[static_cast<std::size_t>(index)]) << row.current << index;
            EXPECT_DOUBLE_EQ(bullet->opacity(), row.opacities[static_cast<std::size_t>(index)]) << row.current << index;
        }
        EXPECT_FALSE(sidebar->bulletList()->isHidden());
        EXPECT_TRUE(sidebar->closeButton()->isHidden());
    }
    // Compares only the beginning, so the check does not depend on the number that follows.
    EXPECT_TRUE(controller().assistantView()->sidebar()->versionLabel()->text().startsWith(QStringLiteral("Version ")));
}

// The close bar needs both conditions: a single page and no forward button. Two pages show the
// bullet list instead, whatever their wishes, and a single page with a forward button shows
// neither.
TEST(OnboardingWindow, AWindowOfOnePageWithoutAForwardButtonOffersTheCloseBar)
{
    CleanOnboarding clean;
    const struct {
        int pages;
        bool forward;
        bool closeBar, list;
    } cases[] = {{1, false, true, false}, {1, true, false, false}, {2, false, false, true}, {2, true, false, true}};
    for (const auto &row : cases) {
        CleanOnboarding::reset();
        std::vector<std::shared_ptr<TestPage>> pages;
        for (int index = 0; index < row.pages; ++index) {
            pages.push_back(page());
            pages.back()->wantsForward = row.forward;
        }
        showPages(pages);
        auto *sidebar = controller().assistantView()->sidebar();
        EXPECT_EQ(!sidebar->closeButton()->isHidden(), row.closeBar) << row.pages << row.forward;
        EXPECT_EQ(!sidebar->bulletList()->isHidden(), row.list) << row.pages << row.forward;
    }
    // The close bar closes without asking the page.
    CleanOnboarding::reset();
    auto only = page();
    only->wantsForward = false;
    showPages({only});
    controller().assistantView()->sidebar()->closeButton()->click();
    EXPECT_FALSE(controller().shouldShow());
    // No hook ran, neither will nor did, which sets this way of closing apart from cancel().
    EXPECT_EQ(only->calls, QStringList());
}

// The widths add up: 260 for the sidebar and 650 for the content make 910. A margin of 24 on both
// sides leaves the page 650 - 48 = 602.
TEST(OnboardingWindow, TheWindowIsNineHundredTenByFiveHundredTwenty)
{
    CleanOnboarding clean;
    showPages({page()});
    // Sizes are read after the queued work, so that layout still pending has been done.
    testsupport::drainMainQueue();
    EXPECT_EQ(controller().window()->size(), QSize(910, 520));
    EXPECT_EQ(controller().assistantView()->sidebar()->width(), 260);
    const QWidget *current = controller().assistantView()->currentView();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->width(), 650 - 2 * 24);
}

} // namespace

} // namespace onboarding_window_tests
