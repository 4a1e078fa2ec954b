/*
 * Lets go of libpulse's objects in order: whatever is still going on (a thread, a connection, a
 * query) is ended first, then the object is freed or its reference dropped.
 */
#include "PulseAudioPointers.h"

#include <pulse/pulseaudio.h>

namespace platform::media {

void ThreadedMainloopDeleter::operator()(pa_threaded_mainloop *mainloop) const
{
    // Joins the mainloop's thread, which waits on nothing of the server's.
    pa_threaded_mainloop_stop(mainloop);
    pa_threaded_mainloop_free(mainloop);
}

void MainloopDeleter::operator()(pa_mainloop *mainloop) const
{
    pa_mainloop_free(mainloop);
}

void ContextDeleter::operator()(pa_context *context) const
{
    pa_context_disconnect(context);
    pa_context_unref(context);
}

void StreamDeleter::operator()(pa_stream *stream) const
{
    // A stream that was never connected, has failed or has ended has nothing to disconnect, so
    // just its reference is dropped.
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream)))
        pa_stream_disconnect(stream);
    pa_stream_unref(stream);
}

void OperationDeleter::operator()(pa_operation *operation) const
{
    if (pa_operation_get_state(operation) == PA_OPERATION_RUNNING)
        pa_operation_cancel(operation);
    pa_operation_unref(operation);
}

} // namespace platform::media
