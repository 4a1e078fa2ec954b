#include "SVMacSampleSlideshowsController.h"

#include "preferences/SVAppPreferences.h"

#include "platform/foundation/UserDefaults.h"

QString SVMacSampleSlideshowsController::bookmarksKey() const
{
    return SVAppPreferences::shared().sampleSlideshowsBookmarks.keyFor(className());
}

QString SVMacSampleSlideshowsController::ignoredKey() const
{
    return SVAppPreferences::shared().sampleSlideshowsIgnored.keyFor(className());
}

std::vector<HVRemoteResourcesController::Package> SVMacSampleSlideshowsController::packages() const
{
    const QStringList filters = typeFilters();
    const QStringList ignored = platform::prefs().value(ignoredKey()).toStringList();
    std::vector<HVRemoteResourcesController::Package> shown;
    for (const auto &package : HVRemoteResourcesController::shared().packages())
        if (filters.contains(package.type) && !ignored.contains(package.identifier))
            shown.push_back(package);
    return shown;
}
