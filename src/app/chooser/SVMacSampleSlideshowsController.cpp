#include "SVMacSampleSlideshowsController.h"

#include "platform/foundation/UserDefaults.h"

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
