#pragma once

#include "platform/foundation/HVLogger.h"

// The engine's class-wide loggers. `log()` hands every message it receives to the library-wide log with
// output forced; each channel passes a message on to `log()` only when its level lies within log()'s own
// maximum level, so that the program can quiet all of the engine at once or one channel alone. Any thread.
class SVEngineLogs {
public:
    static platform::HVLogger &log();
    static platform::HVLogger &logState();
    static platform::HVLogger &logVisual();
    static platform::HVLogger &logAudio();
    static platform::HVLogger &logRender();

    // A real as log lines write it: the shortest text that reads back as the same value, with ".0" on a
    // whole number ("10.0", "5.99", "0.25").
    static QString number(double value);
};
