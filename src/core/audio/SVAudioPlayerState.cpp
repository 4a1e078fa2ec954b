/*
 * Turns raw integers into player states and states into their names; both functions are pure and
 * share no state.
 */
#include "SVAudioPlayerState.h"

std::optional<SVAudioPlayerState> audioPlayerStateFromRaw(int raw)
{
    if (raw < 0 || raw > 7)
        return std::nullopt;
    // The bounds match the first and last enumerators, so 7 becomes stopped while -1 and 8 give
    // none. A state added after stopped needs the upper bound raised too, or its raw value is
    // refused.
    return static_cast<SVAudioPlayerState>(raw);
}

QString toString(SVAudioPlayerState state)
{
    switch (state) {
    case SVAudioPlayerState::initializing:
        return QStringLiteral("initializing");
    case SVAudioPlayerState::requestedToPlay:
        return QStringLiteral("requestedToPlay");
    case SVAudioPlayerState::loaded:
        return QStringLiteral("loaded");
    case SVAudioPlayerState::seeking:
        return QStringLiteral("seeking");
    case SVAudioPlayerState::readyToPlay:
        return QStringLiteral("readyToPlay");
    case SVAudioPlayerState::playing:
        return QStringLiteral("playing");
    case SVAudioPlayerState::paused:
        return QStringLiteral("paused");
    case SVAudioPlayerState::stopped:
        return QStringLiteral("stopped");
    }
    // Reached only by a value that is no enumerator.
    return QString();
}
