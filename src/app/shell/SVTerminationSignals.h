#pragma once

#include <functional>

// SIGTERM and SIGHUP (the desktop session ends, the terminal closes) end the program cleanly instead of at
// once: the handler only writes a byte into a pipe, and the event loop, reading it, runs `ending` (which
// keeps what must outlive the session) and then quits, without asking anything. A signal that comes while
// the main thread is busy is handled once it is free again. Main thread, once, with the application made.
class SVTerminationSignals {
public:
    static void install(std::function<void()> ending);
};
