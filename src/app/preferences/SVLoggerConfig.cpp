#include "SVLoggerConfig.h"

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
    if (raw < 0 || raw > static_cast<qint64>(HVLogger::allLevels))
        return HVLogger::Level::error;
    return HVLogger::levelFromRaw(static_cast<int>(raw)).value_or(HVLogger::Level::error);
}

void SVLoggerConfig::configureLogging()
{
    struct Row {
        const char *key;
        std::vector<HVLogger *> loggers;
    };
    const Row rows[] = {
        {"logLevelGeneral", {&platform::logGeneral()}},
        {"logLevelFileIO", {&platform::logFileIO()}},
        {"logLevelStage", {&platform::logStage()}},
        {"logLevelStoryboard", {&platform::logStoryboard()}},
        {"logLevelAuthoring", {&platform::logAuthoring()}},
        {"logLevelPlayback", {&platform::logPlayback()}},
        {"logLevelRender", {&platform::logRender()}},
        {"logLevelExport", {&platform::logExport()}},
        {"logLevelText", {&platform::logText()}},
        {"logLevelMedia", {&platform::logMedia()}},
        {"logLevelAudio", {&SVAudioPlayer::log()}},
        {"logLevelPlayback",
         {&SVEngineLogs::log(), &SVEngineLogs::logState(), &SVEngineLogs::logVisual(), &SVEngineLogs::logAudio(),
          &SVEngineLogs::logRender()}},
    };
    platform::UserDefaults &prefs = platform::prefs();
    QVariantMap defaults{{logEnabledKey, true}};
    for (const Row &row : rows)
        defaults.insert(QString::fromLatin1(row.key), static_cast<qint64>(HVLogger::Level::warning));
    prefs.registerDefaults(defaults);
    for (const Row &row : rows) {
        bool isNumber = false;
        const qint64 raw = prefs.value(QString::fromLatin1(row.key)).toLongLong(&isNumber);
        const HVLogger::Level level = isNumber ? logLevel(raw) : HVLogger::Level::error;
        for (HVLogger *logger : row.loggers)
            logger->setMaxLevel(level);
    }
    HVLogger::log().setMaxLevel(prefs.boolValue(logEnabledKey) ? HVLogger::allLevels : HVLogger::Level::error);
}
