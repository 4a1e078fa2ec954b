#pragma once

#include <QString>

// The log lines of a scrub over the storyboard's playhead handle, written on the storyboard category:
// the start and end at debug level, every step with its time at verbose level.
namespace scrubgesturelog {

enum class Phase { began, changed, ended };

// `instanceClassName` names the handle's class; `time` (seconds) is used for steps only.
QString message(const QString &instanceClassName, Phase phase, double time = 0.0);
void write(const QString &instanceClassName, Phase phase, double time = 0.0);

} // namespace scrubgesturelog
