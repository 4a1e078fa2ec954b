#include "SVRemoteWebServer.h"

#include "platform/foundation/LogCategories.h"

#include <cmath>
#include <limits>

SVRemoteWebServer &SVRemoteWebServer::shared()
{
    static SVRemoteWebServer server;
    return server;
}

std::optional<int> SVRemoteWebServer::masterVolumePercentage(double volume)
{
    if (!std::isfinite(volume))
        return std::nullopt;
    const double percentage = std::trunc(volume * 100.0 + 0.5);
    // Out-of-range volumes still give a number the pages can show, never an overflow.
    return int(
        std::clamp(percentage, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

void SVRemoteWebServer::updateMasterVolumeSlider(double volume)
{
    const auto percentage = masterVolumePercentage(volume);
    if (!percentage) {
        platform::logGeneral().warning(
            QStringLiteral("SVRemoteWebServer.updateMasterVolumeSlider(_:) volume is not finite"));
        return;
    }
    if (!isRunning())
        return;
    // The command "updateSliderValue" with id "volumeSlider" would go to every connected page here.
}
