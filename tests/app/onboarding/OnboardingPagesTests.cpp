/*
 * Checks the concrete onboarding pages and the start-up that chooses among them. Most tests store
 * preferences, put a page into the shared window controller, show it, and then read the page, its
 * widgets and the preferences again. The pages remember being shown through preferences, and the
 * controller is one object for the whole process, so the tests that touch either hold a
 * CleanOnboarding for their whole length. The last test lets the start-up fill the controller
 * itself and compares the pages and their order.
 */
#include "OnboardingFixtures.h"

#include "onboarding/HVDiagnostics.h"
#include "onboarding/SVMacBetaPageController.h"
#include "onboarding/SVMacDiagnosticsPageController.h"
#include "onboarding/SVMacErrorPageController.h"
#include "onboarding/SVMacImportMySnippetsPageController.h"
#include "onboarding/SVMacIntroVideoPageController.h"
#include "shell/SVOnboardingStartup.h"

#include "platform/media/MediaFixtures.h"

#include "platform/widgets/HVColorTheme.h"

#include <QDir>
#include <QLabel>
#include <QMediaPlayer>
#include <QPushButton>

namespace {

using onboardingfixtures::CleanOnboarding;

// The same object for all tests, which is why pages left in it by one would be seen by the next.
SVMacOnboardingWindowController &controller()
{
    return SVMacOnboardingWindowController::shared();
}

TEST(OnboardingPages, TheErrorPageShowsTheErrorsTitleAndDescription)
{
    // An error with a title fills both texts. Another standard exception has only its message,
    // which becomes the heading and leaves the text below empty. A null pointer or a thrown number
    // offers no text, so a fixed heading stands in.
    const struct {
        const char *what;
        std::exception_ptr error;
        const char *heading;
        const char *message;
    } cases[] = {
        {"a titled error",
         std::make_exception_ptr(HVLocalizedError(QStringLiteral("Download failed"), QStringLiteral("No network."))),
         "Download failed", "No network."},
        {"any other error", std::make_exception_ptr(std::runtime_error("The index cannot be read.")),
         "The index cannot be read.", ""},
        {"no error", nullptr, "Something Went Wrong", ""},
        {"not an exception", std::make_exception_ptr(42), "Something Went Wrong", ""},
    };
    for (const auto &row : cases) {
        SVMacErrorPageController page(row.error);
        EXPECT_EQ(page.headingAndMessage().first, QString::fromUtf8(row.heading)) << row.what;
        EXPECT_EQ(page.headingAndMessage().second, QString::fromUtf8(row.message)) << row.what;
        std::unique_ptr<QWidget> view(page.view());
        const auto *heading = view->findChild<QLabel *>(QStringLiteral("SVMacErrorPageController.heading"));
        const auto *message = view->findChild<QLabel *>(QStringLiteral("SVMacErrorPageController.message"));
        ASSERT_TRUE(heading && message) << row.what;
        // The sign in front belongs to the label alone; headingAndMessage returns the heading
        // without it.
        EXPECT_EQ(heading->text(), QStringLiteral("\U0001F6D1 ") + QString::fromUtf8(row.heading)) << row.what;
        EXPECT_EQ(message->text(), QString::fromUtf8(row.message)) << row.what;
        // The page's title stays the same in every row, whatever the heading says.
        EXPECT_EQ(page.title(), QStringLiteral("Something Went Wrong"));
        EXPECT_FALSE(page.canCancel());
        EXPECT_FALSE(page.wantsGoBackButton());
        EXPECT_TRUE(page.canGoForward());
    }
}

TEST(OnboardingPages, OnceOnlyPagesAreOfferedUntilTheirViewIsShownAndAgainAfterAReset)
{
    CleanOnboarding clean;
    // Without a usable address the intro video page would not be offered at all, and its row would
    // fail at the first check.
    platform::prefs().setValue(QStringLiteral("introVideoURL"), QStringLiteral("https://example.org/intro.mp4"));
    const struct {
        const char *what;
        std::function<bool()> shouldShow;
        std::function<std::shared_ptr<SVMacOnboardingPageController>()> make;
    } cases[] = {
        {"beta", [] { return SVMacBetaPageController::shouldShow(); },
         [] { return std::make_shared<SVMacBetaPageController>(); }},
        {"intro video", [] { return SVMacIntroVideoPageController::shouldShow(); },
         [] { return std::make_shared<SVMacIntroVideoPageController>(); }},
        {"diagnostics", [] { return SVMacDiagnosticsPageController::shouldShow(); },
         [] { return std::make_shared<SVMacDiagnosticsPageController>(); }},
    };
    for (const auto &row : cases) {
        // Holds for the later rows although earlier pages have been shown by then, so each page
        // keeps a mark of its own.
        EXPECT_TRUE(row.shouldShow()) << row.what;
        auto made = row.make();
        // Made but never on screen: still to be shown.
        std::unique_ptr<QWidget> unseen(made->view());
        // Building the view is not enough to mark the page as shown; that happens only when the
        // controller puts it on screen.
        EXPECT_TRUE(row.shouldShow()) << row.what;
        controller().addPageController(made);
        controller().show();
        EXPECT_FALSE(row.shouldShow()) << row.what;
        // Leaving without an answer still counts as shown.
        controller().close();
        EXPECT_FALSE(row.shouldShow()) << row.what;
    }
    SVMacOnboardingWindowController::reset();
    for (const auto &row : cases)
        EXPECT_TRUE(row.shouldShow()) << row.what;
    // Showing the pages and leaving them without an answer must not count as consent.
    EXPECT_FALSE(HVDiagnostics::shared().permissions().isGranted());
}

TEST(OnboardingPages, TheIntroVideoIsTakenOnlyFromAnHttpHttpsOrFileAddress)
{
    CleanOnboarding clean;
    const struct {
        QVariant stored;
        bool taken;
    } cases[] = {{QStringLiteral("https://example.org/intro.mp4"), true},
                 {QStringLiteral("http://example.org/intro.mp4"), true},
                 {QStringLiteral("file:///tmp/intro.mp4"), true},
                 {QStringLiteral("ftp://example.org/intro.mp4"), false},
                 {QStringLiteral("javascript:alert(1)"), false},
                 {QStringLiteral("/tmp/intro.mp4"), false},
                 {QStringLiteral("https://"), false},
                 {QStringLiteral("not an address at all"), false},
                 {42, false},
                 {QVariantList{QStringLiteral("https://example.org/intro.mp4")}, false},
                 {QVariant(), false}};
    // This build names no address of its own: then only a usable stored one offers the page.
    ASSERT_TRUE(SVMacIntroVideoPageController::builtInVideoAddress().isEmpty());
    for (const auto &row : cases) {
        platform::prefs().setValue(QStringLiteral("introVideoURL"), row.stored);
        const auto url = SVMacIntroVideoPageController::introVideoURL();
        EXPECT_EQ(url.has_value(), row.taken) << row.stored.toString().toStdString();
        // Follows the address alone because no page is put on screen here, so nothing marks the
        // video as seen between rows.
        EXPECT_EQ(SVMacIntroVideoPageController::shouldShow(), row.taken) << row.stored.toString().toStdString();
        // The address may be read only where one is expected; in the other rows there is no value
        // behind it.
        if (row.taken) {
            EXPECT_EQ(*url, QUrl(row.stored.toString()));
        }
    }
}

TEST(OnboardingPages, TheIntroVideoPlaysToItsEndAndTheEndClosesTheWindow)
{
    CleanOnboarding clean;
    const QString movie = testsupport::temporaryFolder() + QStringLiteral("/intro.mp4");
    mediafixtures::writeH264Movie(movie, 12, 160, 90, 24);
    // Stored as a file address, since a bare path is refused.
    platform::prefs().setValue(QStringLiteral("introVideoURL"), QUrl::fromLocalFile(movie).toString());
    auto intro = std::make_shared<SVMacIntroVideoPageController>();
    EXPECT_EQ(intro->goForwardButtonTitle(), std::optional<QString>(QStringLiteral("Skip Video")));
    controller().addPageController(intro);
    controller().show();
    EXPECT_EQ(controller().goForwardButtonTitle(), QStringLiteral("Skip Video"))
        << "the page's own title on the last page";
    EXPECT_FALSE(controller().hasGoBackButton());
    EXPECT_FALSE(controller().hasCancelButton());
    // Found by name: the player view carries no meta-object of its own.
    const QPointer<HVVideoPlayerView> player = dynamic_cast<HVVideoPlayerView *>(
        controller().assistantView()->currentView()->findChild<QWidget *>(QStringLiteral("HVVideoPlayerView")));
    // The pointer is a QPointer and turns null when the window deletes the player, so the message
    // below can test it even after the page has closed.
    ASSERT_TRUE(player);
    EXPECT_EQ(player->player()->source(), QUrl::fromLocalFile(movie));
    // Nothing is clicked: the event loop runs until the end of the movie has closed the window, or
    // gives up after 20 seconds.
    ASSERT_TRUE(testsupport::spinUntil([] { return !controller().shouldShow(); }, std::chrono::seconds(20)))
        << "the end of the movie did not finish the page; status "
        << (player ? static_cast<int>(player->player()->mediaStatus()) : -1);
    EXPECT_FALSE(SVMacIntroVideoPageController::shouldShow());
    // The closed window and its player go before the test ends.
    testsupport::drainMainQueue();
}

TEST(OnboardingPages, TheConsentMarkersLightOnlyAfterAnAnswerOnThePage)
{
    CleanOnboarding clean;
    // Granted at an earlier start: the markers still wait for an answer here.
    HVDiagnostics::shared().permissions().setGranted(true);
    auto beta = std::make_shared<SVMacBetaPageController>();
    controller().addPageController(beta);
    controller().show();
    using Scheme = SVMacDiagnosticsConsent::Scheme;
    const QColor off = SVMacDiagnosticsConsent::offColor(Scheme::light);
    EXPECT_EQ(off, hvGrey(0.8));
    EXPECT_EQ(beta->allowColor(Scheme::light), off);
    EXPECT_EQ(beta->disallowColor(Scheme::light), off);
    // The button already reads "Done", as this is the last page, but stays disabled until one of
    // the two answers is chosen.
    EXPECT_FALSE(controller().canGoForward());
    EXPECT_FALSE(controller().assistantView()->forwardButton()->isEnabled());
    EXPECT_EQ(controller().goForwardButtonTitle(), QStringLiteral("Done"));
    // Return does nothing before the answer.
    controller().assistantView()->handleHotkeys(SVMacOnboardingAssistantView::returnKey);
    EXPECT_TRUE(controller().shouldShow());

    auto *view = controller().assistantView()->currentView();
    view->findChild<QPushButton *>(QStringLiteral("diagnostics.allow"))->click();
    // The colour depends on the scheme asked for, not on the one on screen, so both schemes can be
    // checked in one run.
    EXPECT_EQ(beta->allowColor(Scheme::dark), QColor(Qt::green));
    EXPECT_EQ(beta->disallowColor(Scheme::dark), SVMacDiagnosticsConsent::offColor(Scheme::dark));
    EXPECT_TRUE(controller().assistantView()->forwardButton()->isEnabled());
    // A second answer replaces the first: the green marker goes out as the red one lights.
    view->findChild<QPushButton *>(QStringLiteral("diagnostics.disallow"))->click();
    EXPECT_EQ(beta->allowColor(Scheme::dark), SVMacDiagnosticsConsent::offColor(Scheme::dark));
    EXPECT_EQ(beta->disallowColor(Scheme::dark), QColor(Qt::red));
    // Permission was granted at the start of this test, so the refusal has overruled both that and
    // the click on allow.
    EXPECT_FALSE(HVDiagnostics::shared().permissions().isGranted());
    // The same key that did nothing before the answer now finishes the page and closes the window.
    controller().assistantView()->handleHotkeys(SVMacOnboardingAssistantView::returnKey);
    EXPECT_FALSE(controller().shouldShow());
}

TEST(OnboardingPages, TheStartUpOffersTheUnseenPagesAndGoesOnWhenTheWindowCloses)
{
    CleanOnboarding clean;
    // The table holds for a build that is not a beta.
    ASSERT_FALSE(SVOnboardingStartup::isBetaBuild());
    // An unseen video with an address is offered alone, even when old snippets or the diagnostics
    // question are waiting. Otherwise the import comes first and the diagnostics follow, each only
    // if still needed. With old snippets, the video seen and diagnostics not asked, that gives
    // import, then diagnostics.
    const struct {
        const char *what;
        bool introSeen, introAddress, diagnosticsAsked, oldSnippets;
        std::vector<const char *> pages;
    } cases[] = {
        {"a new user without a video", false, false, false, false, {"diagnostics"}},
        {"a new user with a video", false, true, false, false, {"intro"}},
        {"the video seen", true, true, false, false, {"diagnostics"}},
        {"everything seen", true, true, true, false, {}},
        {"older snippets, the video seen", true, true, false, true, {"import", "diagnostics"}},
        {"older snippets, the video to be seen", false, true, false, true, {"intro"}},
        {"older snippets, everything else seen", true, true, true, true, {"import"}},
    };
    // An empty folder with the right suffix is enough to make the import page appear.
    const QString oldSnippet = *SVMacImportMySnippetsPageController::sourceFolder() + QStringLiteral("/A.svs");
    for (const auto &row : cases) {
        // Removes the pages of the row before, so the list read below belongs to this row.
        // Preferences are not touched by it and are set one by one.
        CleanOnboarding::reset();
        if (row.oldSnippets)
            QDir().mkpath(oldSnippet);
        else
            QDir(oldSnippet).removeRecursively();
        platform::prefs().setValue(QStringLiteral("SVMacIntroVideoPageController.didShow"), row.introSeen);
        platform::prefs().setValue(QStringLiteral("HVDiagnostics.permissions.wasAsked"), row.diagnosticsAsked);
        platform::prefs().setValue(QStringLiteral("introVideoURL"),
                                   row.introAddress ? QVariant(QStringLiteral("https://example.org/intro.mp4"))
                                                    : QVariant());
        EXPECT_EQ(SVOnboardingStartup::shouldShowOnboardingAssistant(), !row.pages.empty()) << row.what;
        // Counts how often the start goes on: at once when there is no page to show, otherwise
        // only when the window closes.
        int continued = 0;
        SVOnboardingStartup::showOnboardingAssistant([&continued] { ++continued; });
        std::vector<const char *> shown;
        for (const auto &page : controller().pageControllers()) {
            // A page of any other kind is not added, so it would not show up in the comparison.
            if (std::dynamic_pointer_cast<SVMacIntroVideoPageController>(page))
                shown.push_back("intro");
            else if (std::dynamic_pointer_cast<SVMacDiagnosticsPageController>(page))
                shown.push_back("diagnostics");
            else if (std::dynamic_pointer_cast<SVMacImportMySnippetsPageController>(page))
                shown.push_back("import");
        }
        EXPECT_EQ(shown.size(), row.pages.size()) << row.what;
        // Bounded by the shorter list, because a difference in length is reported above without
        // ending the test.
        for (std::size_t index = 0; index < std::min(shown.size(), row.pages.size()); ++index)
            EXPECT_STREQ(shown[index], row.pages[index]) << row.what;
        EXPECT_EQ(continued, row.pages.empty() ? 1 : 0) << row.what;
        controller().close();
        EXPECT_EQ(continued, 1) << row.what;
        // Closing again must not start the application a second time.
        controller().close();
        EXPECT_EQ(continued, 1) << "the start goes on once: " << row.what;
    }
    // CleanOnboarding restores preferences but no files, so the old snippet has to be removed here
    // or later tests would be offered the import.
    QDir(oldSnippet).removeRecursively();
}

} // namespace
