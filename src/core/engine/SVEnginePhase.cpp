/*
 * Converts engine phases from range-checked raw integers and into their names.
 */
#include "SVEnginePhase.h"

std::optional<SVEnginePhase> enginePhaseFromRaw(int raw)
{
    // Tested before the cast, so 2 gives slide and 3 or −1 gives none.
    if (raw < 0 || raw > static_cast<int>(SVEnginePhase::slide))
        return std::nullopt;
    return static_cast<SVEnginePhase>(raw);
}

QString toString(SVEnginePhase phase)
{
    switch (phase) {
    case SVEnginePhase::initializing:
        return QStringLiteral("initializing");
    case SVEnginePhase::transition:
        return QStringLiteral("transition");
    case SVEnginePhase::slide:
        return QStringLiteral("slide");
    }
    return QString();
}
