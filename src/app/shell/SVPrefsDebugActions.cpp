#include "SVPrefsDebugActions.h"

#include "chooser/SVMacDemoSlideshowsController.h"
#include "chooser/SVMacTutorialSlideshowsController.h"
#include "content/HVRemoteResourcesController.h"
#include "mediabrowser/SVMacMediaLibrary.h"
#include "news/HVWebsnippetFeed.h"
#include "onboarding/SVMacOnboardingWindowController.h"
#include "preferenceswindow/SVMacPrefsViewDebug.h"

namespace SVPrefsDebugActions {

void install()
{
    SVMacPrefsDebugActions &actions = SVMacPrefsDebugActions::shared();
    actions.resetOnboarding = [] { SVMacOnboardingWindowController::reset(); };
    actions.resetContentPackages = [] {
        HVRemoteResourcesController &packages = HVRemoteResourcesController::shared();
        packages.resetInstalledPackages();
        packages.resetRejectedPackages();
        SVMacDemoSlideshowsController::shared().reset();
        SVMacTutorialSlideshowsController::shared().reset();
    };
    actions.resetNews = [] {
        const std::shared_ptr<HVWebsnippetFeed> feed = HVWebsnippetFeed::Slidovia();
        feed->markAsUnread();
        feed->reload();
    };
    actions.installPackage = [](const QString &archive,
                                std::function<void(const std::optional<QString> &error)> completion) {
        // The package controller answers a package whose job is already running with no job and no call.
        const auto job = HVRemoteResourcesController::shared().installPackage(
            archive, [completion](const std::optional<HVRemoteResourcesController::Error> &error) {
                completion(error ? std::optional<QString>(error->message()) : std::nullopt);
            });
        Q_UNUSED(job);
    };
    // The media browser's snippet library lists the snippet tree as it found it when loaded.
    actions.reloadSnippetLibrary = [] { SVMacSnippetLibrary::shared()->reload(); };
}

} // namespace SVPrefsDebugActions
