#pragma once

#include <memory>

struct pa_context;
struct pa_mainloop;
struct pa_operation;
struct pa_stream;
struct pa_threaded_mainloop;

namespace platform::media {

// libpulse's objects in owning pointers, each let go by its own calls. A context or a stream of a threaded
// mainloop is released with that mainloop locked, as every call on them is made.
struct ThreadedMainloopDeleter {
    // Stops the mainloop's thread first.
    void operator()(pa_threaded_mainloop *mainloop) const;
};
struct MainloopDeleter {
    void operator()(pa_mainloop *mainloop) const;
};
struct ContextDeleter {
    // Disconnects first: asynchronous, returns at once also when the server is gone or does not answer.
    void operator()(pa_context *context) const;
};
struct StreamDeleter {
    // Disconnects a stream that is still connected or on its way there first.
    void operator()(pa_stream *stream) const;
};
struct OperationDeleter {
    // Cancels an operation still under way first: its callback is not called any more.
    void operator()(pa_operation *operation) const;
};

using PulseThreadedMainloop = std::unique_ptr<pa_threaded_mainloop, ThreadedMainloopDeleter>;
using PulseMainloop = std::unique_ptr<pa_mainloop, MainloopDeleter>;
using PulseContext = std::unique_ptr<pa_context, ContextDeleter>;
using PulseStream = std::unique_ptr<pa_stream, StreamDeleter>;
using PulseOperation = std::unique_ptr<pa_operation, OperationDeleter>;

} // namespace platform::media
