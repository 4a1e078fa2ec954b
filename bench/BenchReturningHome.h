#pragma once

// The home of a user who has been through the onboarding, for the benchmarks that start the real program.

#include <QDir>
#include <QFile>
#include <QString>

namespace benchshows {

inline void writeReturningHome(const QString &home)
{
    QDir().mkpath(home + QStringLiteral("/.config/Slidovia"));
    QFile settings(home + QStringLiteral("/.config/Slidovia/Slidovia.ini"));
    if (settings.open(QIODevice::WriteOnly))
        settings.write("[General]\nSVMacIntroVideoPageController.didShow=true\nSVMacBetaPageController.didShow=true\n"
                       "HVDiagnostics.permissions.wasAsked=true\n");
}

} // namespace benchshows
