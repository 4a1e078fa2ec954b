/*
 * Counts the batches open on the current thread and notes in one flag per kind that a post was
 * asked for meanwhile. Nested batches only change the count; the destructor that brings it to zero
 * sends what was noted.
 */
#include "SVCreditsUpdateBatch.h"

#include "SVVisualObject.h"
#include "slideshow/SVAudioObject.h"

#include "platform/foundation/NotificationCenter.h"

#include <utility>

namespace {

// The batches open on this thread, and the posts they hold back.
thread_local int batchDepth = 0;
thread_local bool layersHeldBack = false;
thread_local bool audioHeldBack = false;

} // namespace

SVCreditsUpdateBatch::SVCreditsUpdateBatch()
{
    ++batchDepth;
}

SVCreditsUpdateBatch::~SVCreditsUpdateBatch()
{
    if (--batchDepth > 0)
        return;
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    // The exchange clears the flag as it reads it, so the next batch starts with nothing noted.
    if (std::exchange(layersHeldBack, false))
        center.postOnMain(QString(SVVisualObject::updateCreditsNotification));
    if (std::exchange(audioHeldBack, false))
        center.postOnMain(QString(SVAudioObject::updateCreditsNotification));
}

bool SVCreditsUpdateBatch::holdBack(Kind kind)
{
    if (batchDepth == 0)
        return false;
    (kind == Kind::layers ? layersHeldBack : audioHeldBack) = true;
    return true;
}
