#pragma once

#include "platform/foundation/HVLogger.h"
#include "platform/foundation/PreferenceTable.h"

#include <vector>

// Sets the level of every logger of the program from the preferences, so that each area's detail is set
// on its own. A change of a preference takes effect at the next configureLogging(). Main thread.
class SVLoggerConfig {
public:
    static SVLoggerConfig &shared();

    void configureLogging();
    // The level whose raw value is `raw`; a number that names no level is the error level.
    static platform::HVLogger::Level logLevel(qint64 raw);
    // The level a level preference holds; a stored value that is no number, or names no level, is the error
    // level.
    static platform::HVLogger::Level storedLevel(const platform::PreferenceRow &row);

    static const QString logEnabledKey;

    // The loggers of components this layer does not know, handed in by their owners (each call replaces
    // that group's list; the loggers must live as long as the process). The content packages' controller
    // logs at the media level read from the preferences; the media browser's loggers take whatever level
    // logMedia() has once the categories are set, so that the browser always logs as the program's media.
    // Both are set at every configureLogging(), the first registration included.
    void setContentPackageLoggers(std::vector<platform::HVLogger *> loggers);
    void setMediaBrowserLoggers(std::vector<platform::HVLogger *> loggers);

private:
    SVLoggerConfig() = default;

    std::vector<platform::HVLogger *> m_contentPackageLoggers;
    std::vector<platform::HVLogger *> m_mediaBrowserLoggers;
};
