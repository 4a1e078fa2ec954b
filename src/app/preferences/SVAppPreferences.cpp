/*
 * Creates the single preference table on first use and defines the row that the logging areas have
 * in common.
 */
#include "SVAppPreferences.h"

#include "platform/foundation/HVLogger.h"

namespace {

using Level = platform::HVLogger::Level;

} // namespace

const SVAppPreferences &SVAppPreferences::shared()
{
    static const SVAppPreferences *table = new SVAppPreferences(); // lives as long as the process
    return *table;
}

// Called by member initialisers while the table is still being constructed, so it may use only the
// base class and its arguments, not rows declared further down.
const platform::PreferenceRow &SVAppPreferences::logLevel(const char *name)
{
    return add(key(name), static_cast<qint64>(Level::warning), Type::integer)
        .options({{static_cast<qint64>(Level::error), QStringLiteral("Errors")},
                  {static_cast<qint64>(Level::warning), QStringLiteral("Warnings")},
                  {static_cast<qint64>(Level::debug), QStringLiteral("Debug")},
                  {static_cast<qint64>(Level::verbose), QStringLiteral("Verbose")},
                  {static_cast<qint64>(Level::all), QStringLiteral("Annoying")}})
        .registered();
}
