#pragma once

#include <QString>
#include <optional>

// Where an engine stands in its one run. Ordered by raw value (a scoped enumeration compares by it):
// initializing is the least state and stopped the greatest.
enum class SVEngineState : int { initializing = 0, playing = 1, waiting = 2, paused = 3, stopping = 4, stopped = 5 };

// None for a raw value outside 0 … 5.
std::optional<SVEngineState> engineStateFromRaw(int raw);
// The case name, as log lines write it ("playing").
QString toString(SVEngineState state);
// The changes setState(_:) accepts: none to the same state except stopped, and from stopping only stopped.
bool isAllowedStateChange(SVEngineState from, SVEngineState to);
