/*
 * Converts engine states from raw integers and into names, and holds the table of permitted state
 * changes. The table only answers whether a change is allowed; it changes nothing itself.
 */
#include "SVEngineState.h"

std::optional<SVEngineState> engineStateFromRaw(int raw)
{
    // The bound relies on stopped staying the greatest state: 5 is accepted, 6 is not.
    if (raw < 0 || raw > static_cast<int>(SVEngineState::stopped))
        return std::nullopt;
    return static_cast<SVEngineState>(raw);
}

QString toString(SVEngineState state)
{
    switch (state) {
    case SVEngineState::initializing:
        return QStringLiteral("initializing");
    case SVEngineState::playing:
        return QStringLiteral("playing");
    case SVEngineState::waiting:
        return QStringLiteral("waiting");
    case SVEngineState::paused:
        return QStringLiteral("paused");
    case SVEngineState::stopping:
        return QStringLiteral("stopping");
    case SVEngineState::stopped:
        return QStringLiteral("stopped");
    }
    return QString();
}

bool isAllowedStateChange(SVEngineState from, SVEngineState to)
{
    using S = SVEngineState;
    switch (from) {
    case S::initializing:
        return to == S::playing || to == S::waiting || to == S::paused || to == S::stopping;
    case S::playing:
        return to == S::paused || to == S::waiting || to == S::stopping;
    case S::waiting:
    case S::paused:
        // Leaves playing, stopping and the other of waiting and paused. Reaching stopped therefore
        // takes two changes, first to stopping.
        return to != from && to != S::initializing && to != S::stopped;
    case S::stopping:
    case S::stopped:
        // A repeated change to stopped is accepted, but stopping to stopping is refused, and
        // neither state leads back to playing.
        return to == S::stopped;
    }
    return false;
}
