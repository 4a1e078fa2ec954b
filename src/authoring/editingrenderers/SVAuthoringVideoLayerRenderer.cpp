/*
 * Moves the displayed video time along with edits of the in and out points, and adds the authoring
 * steps around loading. The two observers choose by m_keyframeIndex, and for the out point also by
 * the slide's animated flag, whether setTime() is called. load() refreshes the copied values
 * first, and didLoad() prepares mask and selection once the load has succeeded.
 */
#include "SVAuthoringVideoLayerRenderer.h"

#include "layers/SVVideoObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/KVO.h"

std::shared_ptr<SVVideoObject> SVAuthoringVideoLayerRenderer::videoObject() const
{
    return std::dynamic_pointer_cast<SVVideoObject>(visualObject());
}

void SVAuthoringVideoLayerRenderer::updateKVO(const std::shared_ptr<SVVisualObject> &object)
{
    superUpdateKVO(object);
    const auto video = videoObject();
    const auto slide = video ? std::dynamic_pointer_cast<SVSlideObject>(video->parent()) : nullptr;
    // A video without a slide parent keeps just the observations made by superUpdateKVO().
    if (!slide)
        return;
    const std::weak_ptr<SVVideoObject> weakVideo = video;
    const std::weak_ptr<SVSlideObject> weakSlide = slide;
    // The tokens die with the renderer, so the handlers never outlive it.
    observers().push_back(
        std::make_shared<platform::KVO>(video, QStringLiteral("inPoint"), platform::KVO::Options(),
                                        [this, weakVideo](platform::Object &, const platform::KeyValueChange &) {
                                            // The index is read when the change arrives, so the
                                            // observers need no renewal when it changes.
                                            if (const auto strong = weakVideo.lock(); strong && m_keyframeIndex == 0)
                                                setTime(strong->inPoint());
                                        }));
    observers().push_back(std::make_shared<platform::KVO>(
        video, QStringLiteral("outPoint"), platform::KVO::Options(),
        [this, weakVideo, weakSlide](platform::Object &, const platform::KeyValueChange &) {
            const auto strong = weakVideo.lock();
            const auto slideNow = weakSlide.lock();
            // On a slide that is not animated the out point is followed at any index. At index 0
            // there, an edit of either point moves the time to the point edited.
            if (strong && (m_keyframeIndex == 1 || (slideNow && !slideNow->animated())))
                setTime(strong->outPoint());
        }));
}

void SVAuthoringVideoLayerRenderer::load(platform::DispatchGroup *group)
{
    // Model values are copied on the main thread only; a load from another thread uses those
    // copied before.
    if (platform::DispatchQueue::isMainThread())
        updateValues();
    SVScrubbingVideoLayerRenderer::load(group);
}

void SVAuthoringVideoLayerRenderer::didLoad(bool succeeded)
{
    SVAuthoringLayerRenderer::didLoad(succeeded);
    // A failed load skips both steps, so mask texture and selection buffer are not built for it
    // here.
    if (succeeded) {
        loadImageMaskTexture();
        buildSelectionVertexBuffer();
    }
}
