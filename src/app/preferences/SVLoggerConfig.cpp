/*
 * Carries the levels stored in the preferences over to the loggers. configureLogging() registers
 * the table's defaults, gives the loggers of each row their stored level, copies the resulting
 * media level to the media browser's loggers and sets HVLogger::log() last from the on/off
 * preference. Both list setters run that whole pass again after storing their list, so loggers may
 * be handed in before or after the first pass.
 */
#include "SVLoggerConfig.h"

#include "SVAppPreferences.h"

#include "audio/SVAudioPlayer.h"
#include "engine/SVEngineLogs.h"

#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UserDefaults.h"

#include <vector>

using platform::HVLogger;

const QString SVLoggerConfig::logEnabledKey = QStringLiteral("logEnabled");

SVLoggerConfig &SVLoggerConfig::shared()
{
    static SVLoggerConfig *instance = new SVLoggerConfig(); // lives as long as the process
    return *instance;
}

HVLogger::Level SVLoggerConfig::logLevel(qint64 raw)
{
    // The range is tested on the 64-bit number because the cast below narrows it: 4294967296 would
    // become 0 as an int and could pass for a level.
    if (raw < 0 || raw > static_cast<qint64>(HVLogger::allLevels))
        return HVLogger::Level::error;
    return HVLogger::levelFromRaw(static_cast<int>(raw)).value_or(HVLogger::Level::error);
}

HVLogger::Level SVLoggerConfig::storedLevel(const platform::PreferenceRow &row)
{
    bool isNumber = false;
    const qint64 raw = platform::prefs().value(row).toLongLong(&isNumber);
    return isNumber ? logLevel(raw) : HVLogger::Level::error;
}

void SVLoggerConfig::configureLogging()
{
    const SVAppPreferences &table = SVAppPreferences::shared();
    struct Row {
        const platform::PreferenceRow &preference;
        std::vector<HVLogger *> loggers;
    };
    // Built anew in each call, so the last row copies the content package loggers as they are now.
    // The playback and media preferences each have two rows, and one stored level serves both.
    const Row rows[] = {
        {table.logLevelGeneral, {&platform::logGeneral()}},
        {table.logLevelFileIO, {&platform::logFileIO()}},
        {table.logLevelStage, {&platform::logStage()}},
        {table.logLevelStoryboard, {&platform::logStoryboard()}},
        {table.logLevelAuthoring, {&platform::logAuthoring()}},
        {table.logLevelPlayback, {&platform::logPlayback()}},
        {table.logLevelRender, {&platform::logRender()}},
        {table.logLevelExport, {&platform::logExport()}},
        {table.logLevelText, {&platform::logText()}},
        {table.logLevelMedia, {&platform::logMedia()}},
        {table.logLevelAudio, {&SVAudioPlayer::log()}},
        {table.logLevelPlayback,
         {&SVEngineLogs::log(), &SVEngineLogs::logState(), &SVEngineLogs::logVisual(), &SVEngineLogs::logAudio(),
          &SVEngineLogs::logRender()}},
        {table.logLevelMedia, m_contentPackageLoggers},
    };
    platform::UserDefaults &prefs = platform::prefs();
    prefs.registerDefaults(table);
    for (const Row &row : rows) {
        const HVLogger::Level level = storedLevel(row.preference);
        for (HVLogger *logger : row.loggers)
            logger->setMaxLevel(level);
    }
    // The media browser follows the media category as it is now set, not the preference again.
    const HVLogger::Level mediaLevel = platform::logMedia().maxLevel();
    for (HVLogger *logger : m_mediaBrowserLoggers)
        logger->setMaxLevel(mediaLevel);
    // The on/off preference is applied to HVLogger::log() alone, as a choice between all levels
    // and errors.
    HVLogger::log().setMaxLevel(prefs.boolValue(table.logEnabled) ? HVLogger::allLevels : HVLogger::Level::error);
}

void SVLoggerConfig::setContentPackageLoggers(std::vector<HVLogger *> loggers)
{
    m_contentPackageLoggers = std::move(loggers);
    configureLogging();
}

void SVLoggerConfig::setMediaBrowserLoggers(std::vector<HVLogger *> loggers)
{
    m_mediaBrowserLoggers = std::move(loggers);
    configureLogging();
}
