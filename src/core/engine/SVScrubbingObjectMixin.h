#pragma once

#include "SVEngineMediaObject.h"
#include "SVTime.h"

// What the scrubbing engine's layers share: their phase and animation fraction come from the slideshow
// time alone, whichever way the playhead moves. The scrubbing engine passes the playhead's time as both
// the system time and the slideshow time.
class SVScrubbingObjectMixin {
public:
    // Unloads an object whose slides left the window of three slides around the time, and moves a loaded
    // object through incoming, active and outgoing as the time passes their slideshow times. Nothing for an
    // object without a scrubbing engine.
    static void provideProcessingTimeForScrubbing(SVEngineMediaObject &object, const SVTime &systemTime,
                                                  const SVTime &slideshowTime);
    // The place of the time between the object's incoming (0) and unloading (1) slideshow times; not less
    // than 0, not limited above.
    static double currentFractionForScrubbing(const SVEngineMediaObject &object, const SVTime &systemTime,
                                              const SVTime &slideshowTime);
    // 0 before the incoming time and from the unloading time on, else the layer's own opacity.
    static double currentOpacityForScrubbing(const SVEngineMediaObject &object, const SVTime &slideshowTime,
                                             double opacity);
};

// A layer kind of the engine made to follow the playhead; the scrubbing image, text, map and video
// objects are this over their playback kinds.
template <class Base> class SVScrubbingObject : public Base {
public:
    using Base::Base;

    void provideProcessingTimeDiscrete(const SVTime &systemTime, const SVTime &slideshowTime) override
    {
        SVScrubbingObjectMixin::provideProcessingTimeForScrubbing(*this, systemTime, slideshowTime);
    }
    double currentFractionFor(const SVTime &systemTime, const SVTime &slideshowTime) const override
    {
        return SVScrubbingObjectMixin::currentFractionForScrubbing(*this, systemTime, slideshowTime);
    }
    double currentOpacityFor(const SVTime &systemTime, const SVTime &slideshowTime) const override
    {
        return SVScrubbingObjectMixin::currentOpacityForScrubbing(*this, slideshowTime,
                                                                  Base::currentOpacityFor(systemTime, slideshowTime));
    }
};
