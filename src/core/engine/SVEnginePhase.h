#pragma once

#include <QString>
#include <optional>

// Which part of the current slide the engine shows: nothing yet, the transition into it, or the slide itself.
enum class SVEnginePhase : int { initializing = 0, transition = 1, slide = 2 };

std::optional<SVEnginePhase> enginePhaseFromRaw(int raw);
QString toString(SVEnginePhase phase);
