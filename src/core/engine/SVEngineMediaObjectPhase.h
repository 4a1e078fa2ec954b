#pragma once

#include <QString>
#include <optional>

// Where one engine media object stands, ordered by raw value. `failed` is the phase of an object whose
// medium could not be loaded (missing, unreadable or damaged): the show goes on without it, nothing waits
// for it, and it is not asked to load again until it has been unloaded.
enum class SVEngineMediaObjectPhase : int {
    inactive = 0,
    loading = 1,
    loaded = 2,
    incoming = 3,
    active = 4,
    outgoing = 5,
    unloading = 6,
    failed = 7,
};

// None for a raw value outside 0 … 7.
std::optional<SVEngineMediaObjectPhase> engineMediaObjectPhaseFromRaw(int raw);
QString toString(SVEngineMediaObjectPhase phase);
