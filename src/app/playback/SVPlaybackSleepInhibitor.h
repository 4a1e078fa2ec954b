#pragma once

#include <QString>
#include <memory>

// Holds off the screen saver and system sleep while a show plays. The program's own one asks the session's
// screen saver (org.freedesktop.ScreenSaver) and the login manager; tests put one of their own in its place.
class SVPlaybackSleepInhibitor {
public:
    // Sleep stays held off for as long as the hold lives.
    class Hold {
    public:
        virtual ~Hold() = default;
    };

    virtual ~SVPlaybackSleepInhibitor() = default;
    // With the reason the system shows for it.
    virtual std::unique_ptr<Hold> inhibit(const QString &reason) = 0;

    // What every playback stage asks: the program's own one unless another was set (none: the program's).
    static std::shared_ptr<SVPlaybackSleepInhibitor> shared();
    static void setShared(std::shared_ptr<SVPlaybackSleepInhibitor> inhibitor);
};
