#pragma once

#include "platform/foundation/HVLogger.h"

// Sets the level of every logger of the program from the preferences, so that each area's detail is set
// on its own. A change of a preference takes effect at the next configureLogging(). Main thread.
class SVLoggerConfig {
public:
    static SVLoggerConfig &shared();

    void configureLogging();
    // The level whose raw value is `raw`; a number that names no level is the error level.
    static platform::HVLogger::Level logLevel(qint64 raw);

    static const QString logEnabledKey;

private:
    SVLoggerConfig() = default;
};
