/*
 * Times a slide to the trimmed length of its video and starts the encoding check of videos in a
 * list. The new duration is set before the checkpoint times are refreshed, because those times
 * then decide whether a following slide timed by an audio marker still has enough room. If not,
 * its marker is switched off.
 */
#include "SVSlideDurationAdjustment.h"

#include "document/SVDocument.h"
#include "layers/SVVideoObject.h"
#include "model/SVAudioMarker.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"

#include <algorithm>
#include <cmath>

void SVSlideDurationAdjustment::checkEncodingOfVideoObjects(const std::vector<std::shared_ptr<SVModelObject>> &objects)
{
    for (const auto &object : objects)
        if (const auto video = std::dynamic_pointer_cast<SVVideoObject>(object))
            video->checkEncoding();
}

void SVSlideDurationAdjustment::adjustSlideDuration(const std::shared_ptr<SVSlideObject> &slide,
                                                    const std::shared_ptr<SVVideoObject> &video) const
{
    const auto document = m_controller.document();
    if (!document || !slide || !video || slide->locked() ||
        slide->continueType() == SVSlideObject::Values::ContinueType::audioMarker)
        return;
    const double length = video->outPoint() - video->inPoint();
    const qsizetype index = slide->index().value_or(0);
    const auto next = m_controller.slide(index + 1);

    // The video plays on under the transition into the next slide. The last slide has none: the show ends
    // with it, so it lasts the whole video.
    double allowance = next ? SVTransitionObject::defaultDuration() : 0.0;
    // A cut, or a next slide without a transition object, keeps the default allowance.
    if (next && next->transitionObject() && next->transitionObject()->type() != SVTransitionType::cut)
        allowance = next->transitionObject()->duration();
    const double own = slide->transitionObject() ? slide->transitionObject()->duration() : 0.0;
    // A video trimmed from 2 s to 10 s with a 1.5 s allowance gives 6.5 s, but not less than the
    // slide's own transition.
    const double duration = std::max(length - allowance, own);
    if (std::isfinite(duration))
        slide->setDuration(duration);

    if (!next || next->continueType() != SVSlideObject::Values::ContinueType::audioMarker)
        return;
    document->updateCheckpointTimesIfNeeded();
    const auto times = document->checkpointTimes();
    // The span below needs the entries at index + 1 and index + 2.
    if (qsizetype(times.size()) <= index + 2)
        return;
    const double span = times[size_t(index + 2)].time - times[size_t(index + 1)].time;
    // A next slide of 4 s keeps its marker with a span of 2 s and loses it at 1.9 s.
    if (span < next->duration() / 2)
        if (const auto marker = m_controller.activeAudioMarker(next).second)
            marker->setActive(false);
}
