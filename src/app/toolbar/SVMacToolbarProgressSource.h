#pragma once

#include "engine/SVTime.h"

#include "platform/foundation/Cancellable.h"

#include <functional>
#include <memory>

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

    // The source over a playback stage controller: anything with duration(), jumpToSlide(double seconds),
    // playbackProgressPublisher() (of SVTime) and playbackAudioMarkerPublisher(). The source holds it.
    template <class Stage> static SVMacToolbarProgressSource forPlaybackStage(const std::shared_ptr<Stage> &stage);
};

template <class Stage>
SVMacToolbarProgressSource SVMacToolbarProgressSource::forPlaybackStage(const std::shared_ptr<Stage> &stage)
{
    SVMacToolbarProgressSource source;
    if (!stage)
        return source;
    source.duration = [stage] { return stage->duration(); };
    source.subscribeToProgress = [stage](std::function<void(double)> handler) {
        return stage->playbackProgressPublisher().sink(
            [handler = std::move(handler)](const SVTime &time) { handler(time.seconds()); });
    };
    source.subscribeToAudioMarkers = [stage](std::function<void()> handler) {
        return stage->playbackAudioMarkerPublisher().sink(std::move(handler));
    };
    source.jumpToSlide = [stage](double seconds) { stage->jumpToSlide(seconds); };
    source.identity = stage.get();
    return source;
}
