/*
 * Places a scrubbing layer in time from the playhead alone, with no state of its own. Each
 * processed frame first decides whether the object stays loaded, then sets its phase; fraction and
 * opacity are worked out on request from the object's incoming and unloading times.
 */
#include "SVScrubbingObjectMixin.h"

#include "SVScrubbingEngine.h"

void SVScrubbingObjectMixin::provideProcessingTimeForScrubbing(SVEngineMediaObject &object, const SVTime &systemTime,
                                                               const SVTime &slideshowTime)
{
    using Phase = SVEngineMediaObject::Phase;
    const auto engine = std::dynamic_pointer_cast<SVScrubbingEngine>(object.engine());
    if (!engine)
        return;
    if (!SVScrubbingEngine::isInWindow(object, engine->slideIndex(slideshowTime)))
        object.unloadAsync();
    // Only a loaded object follows the time: one that is loading, unloading or failed keeps its phase (an
    // unloading object moved back to incoming would keep that phase with its media gone).
    const Phase phase = object.phase();
    // Relies on the order of the Phase enumerators. The phase is read after the unload request
    // above, so a change that request makes at once is seen here.
    if (phase < Phase::loaded || phase > Phase::outgoing)
        return;
    // The checks run from earliest to latest and the last match wins, which also lets the playhead
    // move back: with incoming at 2 s, active at 3 s and outgoing at 8 s, a jump from 9 s to 5 s
    // sets incoming, then active, and stops there.
    if (slideshowTime >= object.incomingSlideshowTime())
        object.setPhase(Phase::incoming);
    if (systemTime >= object.activeSlideshowTime())
        object.setPhase(Phase::active);
    if (systemTime >= object.outgoingSlideshowTime())
        object.setPhase(Phase::outgoing);
}

double SVScrubbingObjectMixin::currentFractionForScrubbing(const SVEngineMediaObject &object, const SVTime &,
                                                           const SVTime &slideshowTime)
{
    // With incoming at 2 s and unloading at 10 s, a time of 6 s gives 0.5 and 12 s gives 1.25.
    return slideshowTime.fraction(object.incomingSlideshowTime(), object.unloadingSlideshowTime(), 0.0, std::nullopt);
}

double SVScrubbingObjectMixin::currentOpacityForScrubbing(const SVEngineMediaObject &object,
                                                          const SVTime &slideshowTime, double opacity)
{
    // The unloading time itself already counts as hidden, so the visible span is half open.
    if (slideshowTime < object.incomingSlideshowTime() || slideshowTime >= object.unloadingSlideshowTime())
        return 0.0;
    return opacity;
}
