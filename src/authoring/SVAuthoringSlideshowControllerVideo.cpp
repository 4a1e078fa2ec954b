// The video checks and slide timing that insertion applies to new video layers.

#include "SVAuthoringSlideshowController.h"

#include "document/SVDocument.h"
#include "layers/SVVideoObject.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"

void SVAuthoringSlideshowController::checkEncodingOfVideoObjects(const std::vector<std::shared_ptr<SVModelObject>> &objects)
{
    for (const auto &object : objects) {
        if (const auto video = std::dynamic_pointer_cast<SVVideoObject>(object))
            video->checkEncoding();
    }
}

void SVAuthoringSlideshowController::adjustSlideDuration(SVSlideObject &slide, const SVVideoObject &video)
{
    if (!document() || slide.locked() || slide.continueType() == SVSlideObject::ContinueType::audioMarker)
        return;
    const double playLength = video.outPoint() - video.inPoint();
    const auto next = slide.succ();
    const double overlap = next && next->transitionObject() ? next->transitionObject()->duration() : 0.0;
    const double ownTransition = slide.transitionObject() ? slide.transitionObject()->duration() : 0.0;
    slide.setDuration(std::max(playLength - overlap, ownTransition));
}
