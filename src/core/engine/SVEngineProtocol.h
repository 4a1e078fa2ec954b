#pragma once

#include "SVEngineMediaObjectSet.h"
#include "SVEnginePhase.h"
#include "SVEngineState.h"
#include "SVEngineValues.h"
#include "SVStageSettingsValues.h"
#include "SVTime.h"
#include "slideshow/SVSettings.h"

#include <chrono>
#include <memory>
#include <vector>

class SVEngineDelegate;
class SVEngineMediaObject;
class SVEngineSlideObject;
class SVRendererFactory;
namespace platform {
class DispatchQueue;
}

// What engine slide objects, engine media objects, ducking and the program's presentation tools see of
// their engine. Engine objects hold it weakly. Apart from currentValues() and the two current-media
// requests, members belong to the thread that drives the frames.
class SVEngineProtocol {
public:
    virtual ~SVEngineProtocol() = default;

    virtual const SVSettings::Values &settingsValues() const = 0;
    // The plain part of the settings that the renderers are made from, read when the engine was made.
    virtual const SVStageSettingsValues &stageSettingsValues() const = 0;
    // What the engine's renderers are made by; none when no factory was installed.
    virtual std::shared_ptr<SVRendererFactory> rendererFactory() const = 0;
    // The engine slides in order, the closing slide last.
    virtual const std::vector<std::shared_ptr<SVEngineSlideObject>> &slideObjects() const = 0;
    // The slides that play: slideObjects() without the closing slide.
    virtual int count() const = 0;
    virtual std::shared_ptr<SVEngineDelegate> delegate() const = 0;
    virtual void setDelegate(const std::weak_ptr<SVEngineDelegate> &delegate) = 0;
    virtual SVTime preloadInterval() const = 0;
    // The snapshot last published on the main queue; any thread.
    virtual SVEngineValues currentValues() const = 0;
    virtual SVEngineState state() const = 0;
    virtual SVEnginePhase phase() const = 0;
    virtual int currentSlideIndex() const = 0;
    virtual int nextSlideIndex() const = 0;
    virtual SVTime currentSystemTime() const = 0;
    virtual void setCurrentSystemTime(const SVTime &time) = 0;
    virtual SVTime currentSlideshowTime() const = 0;
    virtual double currentSlideFraction() const = 0;
    virtual SVTime originSystemTime() const = 0;
    virtual const SVEngineMediaObjectSet &currentMediaObjects() const = 0;
    // Any thread: queued, the set changes at the start of the next frame.
    virtual void addCurrentMediaObject(const std::shared_ptr<SVEngineMediaObject> &object) = 0;
    virtual void removeCurrentMediaObject(const std::shared_ptr<SVEngineMediaObject> &object) = 0;
    // The serial queue on which media objects load and unload.
    virtual platform::DispatchQueue &loadQueue() const = 0;
    // Readies the engine to start at the slide; throws SVEngineError (invalidIndex) outside 0 … count() − 1.
    virtual void preload(int slideIndex) = 0;
    virtual double renderScale() const = 0;
    // The length of one frame; its timescale is the timescale of every checkpoint time.
    virtual SVTime frameDuration() const = 0;
    // How long after its system time a frame reaches the screen (SVStageViewProtocol::presentationDelay());
    // zero without a stage view that tells.
    virtual std::chrono::nanoseconds presentationDelay() const { return {}; }
};
