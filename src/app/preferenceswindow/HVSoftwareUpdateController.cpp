/*
 * Passes the update settings on to an optional updater and keeps the beta-build flag in the
 * preference store. Calls meant for the updater test for its absence first, so the controller
 * works the same without one, reading 0 or no date. The setters announce through one subject
 * before they write, even when there is no updater to take the value.
 */
#include "HVSoftwareUpdateController.h"

#include "preferences/SVAppPreferences.h"
#include "preferences/SVPrefs.h"

#include "platform/foundation/UserDefaults.h"

#include <algorithm>
#include <cmath>
#include <limits>

HVSoftwareUpdateController &HVSoftwareUpdateController::shared()
{
    // Never deleted, so references to it stay valid while static objects are torn down.
    static HVSoftwareUpdateController *instance = new HVSoftwareUpdateController();
    return *instance;
}

HVSoftwareUpdateController::HVSoftwareUpdateController(std::unique_ptr<HVSoftwareUpdater> updater)
    : m_updater(std::move(updater))
{
    // The schedule an updater starts from: a daily automatic check. Registered where no updater exists too,
    // so that the settings read the same everywhere.
    platform::prefs().registerDefaults(
        QVariantMap{{automaticChecksKey, true}, {scheduledCheckIntervalKey, qint64(86400)}});
}

int HVSoftwareUpdateController::updateCheckInterval() const
{
    if (!m_updater)
        return 0;
    const double seconds = m_updater->scheduledCheckInterval();
    // The clamp comes before the cast, since converting a double outside int's range is undefined:
    // 1e12 reads as 2147483647, -5 as 0, and NaN or infinity as 0.
    return std::isfinite(seconds) ? int(std::clamp(seconds, 0.0, double(std::numeric_limits<int>::max()))) : 0;
}

void HVSoftwareUpdateController::setUpdateCheckInterval(int seconds)
{
    m_objectWillChange.send();
    if (!m_updater)
        return;
    m_updater->setScheduledCheckInterval(seconds);
    m_updater->setAutomaticallyChecksForUpdates(seconds >= 1);
}

bool HVSoftwareUpdateController::shouldShowBetaBuilds() const
{
    return SVPrefs::shared().flag(SVAppPreferences::shared().shouldShowBetaBuilds);
}

void HVSoftwareUpdateController::setShouldShowBetaBuilds(bool show)
{
    m_objectWillChange.send();
    SVPrefs::shared().setFlag(SVAppPreferences::shared().shouldShowBetaBuilds, show);
}

void HVSoftwareUpdateController::checkForUpdates()
{
    if (m_updater)
        m_updater->checkForUpdates();
}

std::optional<QDateTime> HVSoftwareUpdateController::lastUpdateCheckDate() const
{
    return m_updater ? m_updater->lastUpdateCheckDate() : std::nullopt;
}
