/*
 * Builds the engine's loggers as a two-step chain: a channel passes its messages to log(), and
 * log() passes them to the library-wide log under the engine's name. Both steps start at the
 * warning level, so a debug line from one channel appears only after that channel and log() have
 * both been raised.
 */
#include "SVEngineLogs.h"

#include "platform/foundation/ValueHelpers.h"

namespace {

using platform::HVLogger;

// Each value instantiates channel() separately, which gives it a static logger with a level of its
// own.
enum class Channel { state, visual, audio, render };

// Each channel is made once, even when threads race for it, and lives as long as the process.
template <Channel> HVLogger &channel()
{
    static HVLogger *logger = [] {
        // The logger is never deleted, so code that runs while the process shuts down can still
        // log.
        auto *made = new HVLogger(HVLogger::Level::warning);
        made->addDestination([](HVLogger::Level level, const QString &message, const HVLogger::Location &) {
            HVLogger &engine = SVEngineLogs::log();
            // Tested on every message, so a change of log()'s level takes effect at once in all
            // four channels.
            if (engine.passes(level))
                engine.print(level, true, false, QString(), QString(), 0, message);
        });
        return made;
    }();
    return *logger;
}

} // namespace

HVLogger &SVEngineLogs::log()
{
    static HVLogger *logger = [] {
        auto *made = new HVLogger(HVLogger::Level::warning);
        made->addDestination(HVLogger::forwardingTo(HVLogger::log(), QStringLiteral("SVEngine")));
        return made;
    }();
    return *logger;
}

HVLogger &SVEngineLogs::logState()
{
    return channel<Channel::state>();
}

HVLogger &SVEngineLogs::logVisual()
{
    return channel<Channel::visual>();
}

HVLogger &SVEngineLogs::logAudio()
{
    return channel<Channel::audio>();
}

HVLogger &SVEngineLogs::logRender()
{
    return channel<Channel::render>();
}

QString SVEngineLogs::number(double value)
{
    return platform::decimalString(value);
}
