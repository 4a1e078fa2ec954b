#pragma once

#include <QString>
#include <memory>

// Holds off the screen saver (org.freedesktop.ScreenSaver) and system sleep (login1's Inhibit) for as long
// as it lives. Without a bus, or when a service is not there, a log line says so and nothing is held.
class SVSleepInhibition {
public:
    SVSleepInhibition(const QString &reason, bool keepDisplayAwake);
    ~SVSleepInhibition();
    SVSleepInhibition(const SVSleepInhibition &) = delete;
    SVSleepInhibition &operator=(const SVSleepInhibition &) = delete;

    bool holdsScreenSaver() const { return m_screenSaverCookie != 0; }
    bool holdsSleep() const { return m_sleepLock >= 0; }

private:
    unsigned m_screenSaverCookie = 0;
    int m_sleepLock = -1;
};
