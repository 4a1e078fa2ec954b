#pragma once

// What the benchmarks that start the real program on a desktop of the journeys' driver share: the home of a
// returning user, and the wait for the program to come to rest.

#include "JourneyDriver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <chrono>
#include <optional>

namespace benchshows {

// The settings of a user who has been through the onboarding.
inline void writeReturningHome(const QString &home)
{
    QDir().mkpath(home + QStringLiteral("/.config/Slidovia"));
    QFile settings(home + QStringLiteral("/.config/Slidovia/Slidovia.ini"));
    if (settings.open(QIODevice::WriteOnly))
        settings.write("[General]\nSVMacIntroVideoPageController.didShow=true\nSVMacBetaPageController.didShow=true\n"
                       "HVDiagnostics.permissions.wasAsked=true\n");
}

struct Rest {
    // The program's processor seconds until it rested, or until the wait ended without.
    double busySeconds = 0.0;
    bool rested = false;
};

// Waits until the program has taken under 3 % of a core for two seconds, or five minutes have passed; none
// when the program ended meanwhile.
inline std::optional<Rest> waitForRest(journey::Program &program)
{
    using namespace std::chrono_literals;
    constexpr auto step = 250ms;
    const double seconds = std::chrono::duration<double>(step).count();
    Rest rest;
    double resting = 0.0;
    QElapsedTimer timer;
    timer.start();
    while (resting < 2.0 && timer.elapsed() < 300000) {
        const std::optional<double> share = program.processorShare(step);
        if (!share)
            return std::nullopt;
        rest.busySeconds += *share * seconds;
        resting = *share < 0.03 ? resting + seconds : 0.0;
    }
    rest.rested = resting >= 2.0;
    return rest;
}

} // namespace benchshows
