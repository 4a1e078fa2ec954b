#pragma once

#include "platform/foundation/Cancellable.h"

#include <functional>

// What the toolbar's progress view needs of a running playback: the slideshow's duration, its time as
// the engine reports it, the audio markers it handles, and a seek to the slide at a time. The playback
// routers fill it from the document's playback stage controller; the closures may hold that controller.
struct SVMacToolbarProgressSource {
    // Seconds; read each time the view is shown.
    std::function<double()> duration;
    // Each call subscribes to the slideshow times (seconds) sent on the main queue.
    std::function<platform::Cancellable(std::function<void(double seconds)>)> subscribeToProgress;
    // Each call subscribes to the handled audio markers.
    std::function<platform::Cancellable(std::function<void()>)> subscribeToAudioMarkers;
    // Jumps to the last slide whose start is at or before the time (seconds).
    std::function<void(double seconds)> jumpToSlide;
    // The playback that the source stands for: a new one gets a new progress view.
    const void *identity = nullptr;
};
