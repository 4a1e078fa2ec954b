// The video checks and slide timing that insertion applies to new video layers, done by the editing stage's
// duration adjustment on the controller's slides and audio markers.

#include "SVAuthoringSlideshowController.h"

#include "editingrenderers/SVSlideDurationAdjustment.h"

#include "slideshow/SVSlideObject.h"

namespace {

// Answers the questions the duration adjustment asks, by forwarding each to the authoring
// controller. It holds only a const reference, so it can look things up but not change the
// controller through it, and it must not outlive that controller.
class DurationAdjustmentHost final : public SVSlideDurationAdjustment::Controller {
public:
    explicit DurationAdjustmentHost(const SVAuthoringSlideshowController &controller) : m_controller(controller) {}

    std::shared_ptr<SVDocument> document() const override { return m_controller.document(); }

    std::shared_ptr<SVSlideObject> slide(qsizetype index) const override
    {
        return m_controller.objectInSlideObjectsAtIndex(index);
    }

    // The controller's lookup takes a slide by reference, so a null pointer has to be caught here.
    // It yields a pair of two null pointers.
    std::pair<std::shared_ptr<SVAudioObject>, std::shared_ptr<SVAudioMarker>>
    activeAudioMarker(const std::shared_ptr<SVSlideObject> &slide) const override
    {
        if (!slide)
            return {};
        return m_controller.activeAudioMarker(*slide);
    }

private:
    const SVAuthoringSlideshowController &m_controller;
};

} // namespace

void SVAuthoringSlideshowController::checkEncodingOfVideoObjects(
    const std::vector<std::shared_ptr<SVModelObject>> &objects)
{
    SVSlideDurationAdjustment::checkEncodingOfVideoObjects(objects);
}

void SVAuthoringSlideshowController::adjustSlideDuration(const std::shared_ptr<SVSlideObject> &slide,
                                                         const std::shared_ptr<SVVideoObject> &video)
{
    // The host is a named local because the adjustment refers to it while it works; both end with
    // this call, well within the controller's lifetime.
    const DurationAdjustmentHost host(*this);
    SVSlideDurationAdjustment(host).adjustSlideDuration(slide, video);
}
