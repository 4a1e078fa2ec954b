/*
 * Converts media object phases from raw integers, with a range check, and into the names that log
 * lines print.
 */
#include "SVEngineMediaObjectPhase.h"

std::optional<SVEngineMediaObjectPhase> engineMediaObjectPhaseFromRaw(int raw)
{
    // The upper bound is the last enumerator: 7 gives failed, while 8 and −1 give none. A phase
    // added after failed would be refused here until the bound names it.
    if (raw < 0 || raw > static_cast<int>(SVEngineMediaObjectPhase::failed))
        return std::nullopt;
    return static_cast<SVEngineMediaObjectPhase>(raw);
}

QString toString(SVEngineMediaObjectPhase phase)
{
    switch (phase) {
    case SVEngineMediaObjectPhase::inactive:
        return QStringLiteral("inactive");
    case SVEngineMediaObjectPhase::loading:
        return QStringLiteral("loading");
    case SVEngineMediaObjectPhase::loaded:
        return QStringLiteral("loaded");
    case SVEngineMediaObjectPhase::incoming:
        return QStringLiteral("incoming");
    case SVEngineMediaObjectPhase::active:
        return QStringLiteral("active");
    case SVEngineMediaObjectPhase::outgoing:
        return QStringLiteral("outgoing");
    case SVEngineMediaObjectPhase::unloading:
        return QStringLiteral("unloading");
    case SVEngineMediaObjectPhase::failed:
        return QStringLiteral("failed");
    }
    // Reached only by a value that matches no enumerator, such as an unchecked cast.
    return QString();
}
