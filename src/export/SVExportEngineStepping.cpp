/*
 * Gives the export engines a shared test for starting the next slide, driven by slideshow time
 * alone, and a shared log line.
 */
#include "SVExportEngineStepping.h"

#include "engine/SVEngine.h"
#include "engine/SVEngineSlideObject.h"
#include "platform/foundation/LogCategories.h"

namespace SVExportEngineStepping {

bool reachedNextCheckpoint(const SVEngine &engine)
{
    const int next = engine.nextSlideIndex();
    const auto &slides = engine.slideObjects();
    // Without a valid next index nothing is left to reach.
    if (next < 0 || static_cast<size_t>(next) >= slides.size())
        return false;
    // Equality counts: at 30 frames a second, a checkpoint at 2 s is reached by frame 60.
    return engine.currentSlideshowTime() >= slides[static_cast<size_t>(next)]->checkpointTime();
}

void logAdvance(const SVEngine &engine, int slideIndex)
{
    platform::logExport().verbose([&] {
        const SVTime now = engine.currentSlideshowTime();
        return engine.instanceClassName() +
               QStringLiteral(".advance(to:%1) @ SVTime(%2,%3)").arg(slideIndex).arg(now.value()).arg(now.timescale());
    });
}

} // namespace SVExportEngineStepping
