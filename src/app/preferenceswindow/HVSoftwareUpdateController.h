#pragma once

#include "platform/foundation/Subject.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>

// What the update controller needs of a software updater: its check schedule, a check at the user's request
// and the date of its last check.
class HVSoftwareUpdater {
public:
    virtual ~HVSoftwareUpdater() = default;
    virtual double scheduledCheckInterval() const = 0;
    virtual void setScheduledCheckInterval(double seconds) = 0;
    virtual void setAutomaticallyChecksForUpdates(bool checks) = 0;
    virtual void checkForUpdates() = 0;
    virtual std::optional<QDateTime> lastUpdateCheckDate() const = 0;
};

// The program's software updates. On Linux the distribution's package manager updates the program, so the
// shared controller has no updater: it is not available, its interval reads 0 and checks do nothing.
// Main thread only.
class HVSoftwareUpdateController {
public:
    static HVSoftwareUpdateController &shared();
    // The user defaults of the updater's schedule, registered as automatic checks once a day.
    static inline const QString automaticChecksKey = QStringLiteral("SUEnableAutomaticChecks");
    static inline const QString scheduledCheckIntervalKey = QStringLiteral("SUScheduledCheckInterval");
    explicit HVSoftwareUpdateController(std::unique_ptr<HVSoftwareUpdater> updater = nullptr);

    bool isAvailable() const { return m_updater != nullptr; }
    // Seconds between automatic checks; 0 (none) without an updater. Setting announces the change first,
    // then hands the interval to the updater and turns its automatic checks on for 1 or more, off otherwise.
    int updateCheckInterval() const;
    void setUpdateCheckInterval(int seconds);
    // The user default "shouldShowBetaBuilds" (off unless turned on); setting announces the change first.
    bool shouldShowBetaBuilds() const;
    void setShouldShowBetaBuilds(bool show);
    void checkForUpdates();
    std::optional<QDateTime> lastUpdateCheckDate() const;

    platform::Publisher<> &objectWillChange() { return m_objectWillChange; }

    HVSoftwareUpdateController(const HVSoftwareUpdateController &) = delete;
    HVSoftwareUpdateController &operator=(const HVSoftwareUpdateController &) = delete;

private:
    std::unique_ptr<HVSoftwareUpdater> m_updater;
    platform::Subject<> m_objectWillChange;
};
