#include "SVOnboardingStartup.h"

#include "SVMacDocumentController.h"

#include "content/HVRemoteResourcesController.h"
#include "onboarding/SVMacBetaPageController.h"
#include "onboarding/SVMacDiagnosticsPageController.h"
#include "onboarding/SVMacDownloadsPage.h"
#include "onboarding/SVMacImportMySnippetsPageController.h"
#include "onboarding/SVMacIntroVideoPageController.h"
#include "onboarding/SVMacOnboardingWindowController.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"

#ifndef SLIDOVIA_BETA_BUILD
#define SLIDOVIA_BETA_BUILD 0
#endif

namespace SVOnboardingStartup {

namespace {

// Runs the start's continuation once the window has closed.
void continueWhenClosed(std::function<void()> continueStart)
{
    static platform::NotificationCenter::Token token;
    auto pending = std::make_shared<std::function<void()>>(std::move(continueStart));
    token = platform::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(SVMacOnboardingWindowController::didCloseNotification), nullptr,
        [pending](const platform::Notification &) {
            if (!*pending)
                return;
            const auto run = std::move(*pending);
            *pending = nullptr;
            run();
        });
}

} // namespace

bool isBetaBuild()
{
    return SLIDOVIA_BETA_BUILD != 0;
}

bool shouldShowOnboardingAssistant()
{
    if (isBetaBuild())
        return SVMacBetaPageController::shouldShow();
    return SVMacIntroVideoPageController::shouldShow() || SVMacImportMySnippetsPageController::shouldShow() ||
           SVMacDiagnosticsPageController::shouldShow();
}

void showOnboardingAssistant(std::function<void()> continueStart)
{
    auto &window = SVMacOnboardingWindowController::shared();
    window.removeAllPageControllers();
    if (isBetaBuild()) {
        if (SVMacBetaPageController::shouldShow())
            window.addPageController(std::make_shared<SVMacBetaPageController>());
    } else {
        if (SVMacIntroVideoPageController::shouldShow())
            window.addPageController(std::make_shared<SVMacIntroVideoPageController>());
        // The other pages wait for a start without the intro video: the import of the older snippets, then
        // the diagnostics consent.
        if (window.pageControllers().empty()) {
            if (SVMacImportMySnippetsPageController::shouldShow())
                window.addPageController(std::make_shared<SVMacImportMySnippetsPageController>());
            if (SVMacDiagnosticsPageController::shouldShow())
                window.addPageController(std::make_shared<SVMacDiagnosticsPageController>());
        }
    }
    if (!window.shouldShow()) {
        if (continueStart)
            continueStart();
        return;
    }
    continueWhenClosed(std::move(continueStart));
    window.show();
}

void showSinglePage(std::shared_ptr<SVMacOnboardingPageController> page)
{
    auto &window = SVMacOnboardingWindowController::shared();
    window.removeAllPageControllers();
    window.addPageController(std::move(page));
    window.show();
    // The chooser goes when another window takes the keys: once this one closes with no show open, it
    // comes back, as after the onboarding.
    continueWhenClosed([] { SVMacDocumentController::presentChooserIfNeeded(); });
}

void showDownloads(const QString &customPageTitle, const QStringList &typeFilters)
{
    HVRemoteResourcesController &resources = HVRemoteResourcesController::shared();
    if (const std::optional<QUrl> index = HVRemoteResourcesController::configuredIndexURL())
        resources.loadIndex(*index);
    SVMacDownloadsPageController::installFolderChooser(resources);
    showSinglePage(std::make_shared<SVMacDownloadsPage>(customPageTitle, typeFilters, true));
}

void checkForNewDownloads()
{
    HVRemoteResourcesController &resources = HVRemoteResourcesController::shared();
    resources.checkForNewPackages([&resources](bool hasNewPackages) {
        if (!hasNewPackages)
            return;
        SVMacDownloadsPageController::installFolderChooser(resources);
        showSinglePage(std::make_shared<SVMacDownloadsPage>());
    });
}

HVMenuItemHandlers downloadsMenuItemHandlers()
{
    struct Command {
        const char *identifier;
        const char *titleKey;
        const char *type;
    };
    HVMenuItemHandlers handlers;
    for (const Command &command : {Command{"connect.download-snippets", "downloads.snippets.title", "snippets"},
                                   Command{"connect.download-demos", "downloads.demos.title", "demo"},
                                   Command{"connect.download-tutorials", "downloads.tutorials.title", "tutorial"}}) {
        HVMenuItemHandler handler;
        handler.identifier = QString::fromLatin1(command.identifier);
        handler.isEnabled = [](QAction &) { return HVRemoteResourcesController::configuredIndexURL().has_value(); };
        handler.action = [command](QAction &) {
            showDownloads(platform::localized(QString::fromLatin1(command.titleKey),
                                              QStringLiteral("SVMacOnboardingWindowController")),
                          {QString::fromLatin1(command.type)});
        };
        handlers.push_back(std::move(handler));
    }
    return handlers;
}

} // namespace SVOnboardingStartup
