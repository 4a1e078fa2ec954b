#include "shell/SVOnboardingStartup.h"

#include "onboarding/SVMacDownloadsPage.h"
#include "onboarding/SVMacOnboardingWindowController.h"
#include "preferences/SVAppPreferences.h"

#include "platform/foundation/UserDefaults.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QDir>
#include <gtest/gtest.h>

namespace {

// The Connect menu is there for a configured content address only, and each of its items shows the
// downloads page alone, with its own title and types and every package listed.
TEST(DownloadsMenu, EachItemShowsTheDownloadsPageOfItsTypesOnceAContentAddressIsConfigured)
{
    const platform::PreferenceRow &address = SVAppPreferences::shared().remoteResourcesIndexURL;
    platform::prefs().removeObject(address);
    const HVMenuItemHandlers handlers = SVOnboardingStartup::downloadsMenuItemHandlers();
    ASSERT_EQ(handlers.size(), 3u);
    QAction item;
    for (const HVMenuItemHandler &handler : handlers) {
        SCOPED_TRACE(handler.identifier.toStdString());
        EXPECT_FALSE(handler.isEnabled(item)) << "no content address";
    }

    // A folder of this computer serves as the content's address; it holds no index, so the list stays empty.
    platform::prefs().setValue(address, QUrl::fromLocalFile(testsupport::temporaryFolder()).toString());
    struct Case {
        const char *identifier;
        QString type;
    };
    auto &window = SVMacOnboardingWindowController::shared();
    for (const Case &c : std::vector<Case>{{"connect.download-snippets", QStringLiteral("snippets")},
                                           {"connect.download-demos", QStringLiteral("demo")},
                                           {"connect.download-tutorials", QStringLiteral("tutorial")}}) {
        SCOPED_TRACE(c.identifier);
        const auto handler = std::find_if(handlers.begin(), handlers.end(), [&](const HVMenuItemHandler &candidate) {
            return candidate.identifier == QLatin1String(c.identifier);
        });
        ASSERT_NE(handler, handlers.end());
        EXPECT_TRUE(handler->isEnabled(item));
        handler->action(item);
        ASSERT_EQ(window.pageControllers().size(), 1u) << "the page alone";
        auto *page = dynamic_cast<SVMacDownloadsPage *>(window.pageControllers().front().get());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->downloads().typeFilters, QStringList{c.type});
        EXPECT_TRUE(page->downloads().showAll);
        EXPECT_TRUE(page->downloads().customPageTitle.has_value());
    }
    window.close();
    testsupport::drainMainQueue();
    platform::prefs().removeObject(address);
}

} // namespace
