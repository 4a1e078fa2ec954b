/*
 * Draws the slideshow at whatever time it is handed. Each provideProcessingTime() call turns that
 * time into a slide index, loads media around that slide, advances if the slide's media are ready,
 * then updates the current objects, renders and publishes the values. Loading is asynchronous, so
 * the current slide can lag behind the playhead until a later call finds the media loaded. The
 * frame lock is held for the whole call.
 */
#include "SVScrubbingEngine.h"

#include "SVEngineSlideObject.h"
#include "SVScrubbingImageObject.h"
#include "SVScrubbingMapObject.h"
#include "SVScrubbingTextObject.h"
#include "SVScrubbingVideoObject.h"
#include "SVStageViewProtocol.h"
#include "document/SVDocument.h"
#include "layers/SVImageObject.h"
#include "layers/SVMapObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVVideoObject.h"
#include "platform/foundation/HVLogger.h"

#include <algorithm>

SVScrubbingEngine::SVScrubbingEngine(double renderScale, SVFrameRate framerate) : SVEngine(renderScale, framerate)
{
    // Everything the base decides by state sees a paused engine, from the first frame on.
    assignState(SVEngineState::paused);
}

std::shared_ptr<SVScrubbingEngine> SVScrubbingEngine::create(const std::shared_ptr<SVDocument> &document,
                                                             const std::shared_ptr<SVStageViewProtocol> &stageView,
                                                             const std::shared_ptr<SVEngineDelegate> &delegate)
{
    auto engine = SVEngine::make<SVScrubbingEngine>(document, 1.0, SVFrameRate(60));
    engine->setStageView(stageView);
    if (stageView)
        stageView->setRenderDelegate(std::static_pointer_cast<SVEngineRenderProtocol>(engine));
    engine->setDelegate(delegate);
    // Zero, because loadMediaObjects() chooses what to load by neighbouring slides and not by
    // seconds ahead.
    engine->setPreloadInterval(SVTime(0, 60));
    return engine;
}

void SVScrubbingEngine::createEngineMediaObjects(SVEngineSlideObject &engineSlide,
                                                 const std::shared_ptr<SVSlideObject> &slide,
                                                 const std::shared_ptr<SVDocument> &document)
{
    const auto self = std::static_pointer_cast<SVEngineProtocol>(shared_from_this());
    for (const auto &mediaObject : slide->mediaObjects()) {
        const auto visual = std::dynamic_pointer_cast<SVVisualObject>(mediaObject);
        if (!visual || visual->hidden())
            continue;
        std::shared_ptr<SVEngineVisualObject> object;
        double contentScale = 1.0;
        // Text and map layers are image layers too, so they are asked first.
        if (const auto text = std::dynamic_pointer_cast<SVTextObject>(visual)) {
            object = SVEngineMediaObject::make<SVScrubbingTextObject>(text, slide, document, self);
            contentScale = text->bitmapScale();
        } else if (const auto map = std::dynamic_pointer_cast<SVMapObject>(visual)) {
            object = SVEngineMediaObject::make<SVScrubbingMapObject>(map, slide, document, self);
        } else if (const auto image = std::dynamic_pointer_cast<SVImageObject>(visual)) {
            object = SVEngineMediaObject::make<SVScrubbingImageObject>(image, slide, document, self);
        } else if (const auto video = std::dynamic_pointer_cast<SVVideoObject>(visual)) {
            object = SVEngineMediaObject::make<SVScrubbingVideoObject>(video, slide, document, self);
        } else {
            continue; // transparent placeholders draw nothing here
        }
        object->setRenderScale(renderScale());
        object->setMediaContentScale(contentScale);
        object->setWantsAsyncLoading(true);
        engineSlide.mediaObjects().push_back(object);
    }
}

// Searches from the back for the last slide whose checkpoint is not after the time. With
// checkpoints at 0, 5 and 9 s, both 5 s and 7 s give index 1. A time before the first checkpoint
// gives 0, and so does an empty list, so callers must check the index against the size.
int SVScrubbingEngine::slideIndex(const SVTime &time) const
{
    const auto &slides = slideObjects();
    for (int i = static_cast<int>(slides.size()) - 1; i >= 0; --i) {
        if (slides[size_t(i)]->checkpointTime() <= time)
            return i;
    }
    return 0;
}

bool SVScrubbingEngine::isInWindow(const SVEngineMediaObject &object, int under)
{
    const auto [incoming, outgoing] = object.slideIndexRange();
    // The outgoing index is exclusive, and an object counts for at least one slide even if its
    // range is empty. With the playhead on slide 4, a range of 2 to 4 ends on slide 3 and stays; a
    // range of 1 to 3 ends on slide 2 and is dropped.
    const int last = std::max(outgoing, incoming + 1) - 1;
    return incoming <= under + 1 && last >= under - 1;
}

void SVScrubbingEngine::provideProcessingTime(const SVTime &systemTime)
{
    std::lock_guard lock(frameLock());
    setCurrentSystemTime(systemTime);
    try {
        // Queued jobs run before the slide is chosen, so this frame already sees what they
        // changed.
        displayLinkQueue().executeJobs(*this);
        // The time is the slideshow time: origin 0 makes the current slideshow time the system time.
        setOriginSystemTime(SVTime(0, systemTime.timescale()));
        // Renderers draw at the playhead's time although the engine reads paused.
        setPauseSystemTime(systemTime);
        const SVTime time = currentSlideshowTime();
        loadMediaObjects(time);
        const int index = slideIndex(time);
        // If the slide's media are not loaded yet, the previous slide stays current and the next
        // call tries again.
        if (canAdvance(index))
            advance(index);
        // Taken after the possible advance, so that the objects updated are those of the slide now
        // current.
        const SVEngineMediaObjectSet objects = currentMediaObjects();
        for (const auto &object : objects)
            object->provideProcessingTime(systemTime, time);
        setOptionalLayerOpacity();
        renderAt(time);
        const auto &slides = slideObjects();
        if (currentSlideIndex() >= 0 && currentSlideIndex() < static_cast<int>(slides.size())) {
            // Measured on the current slide, which may differ from the one under the playhead.
            // With a checkpoint at 10 s and a transition of 2 s, the slide phase is set from 12 s
            // on.
            const SVEngineSlideObject &current = *slides[size_t(currentSlideIndex())];
            if (time >= current.checkpointTime() + current.transitionValues().duration)
                setPhase(SVEnginePhase::slide);
        }
        copyEngineValues();
        notifyDelegate();
        m_objectWillChange.send();
    } catch (const std::exception &error) {
        // An exception abandons the rest of the frame, including the delegate's notification, but
        // does not reach the caller.
        logState().error(instanceIdentifier() + QStringLiteral(".provideProcessingTime(currentSystemTime:) - ") +
                         QString::fromUtf8(error.what()));
    }
}

bool SVScrubbingEngine::canAdvance(int slideIndex)
{
    // The closing slide needs no media. In an empty show index 0 also ends here, so the list below
    // is never indexed out of range.
    if (slideIndex >= count())
        return true;
    if (slideIndex < 0)
        return false;
    for (const auto &object : slideObjects()[size_t(slideIndex)]->requiredMediaObjects()) {
        // Relies on the order of the Phase values: whatever comes before loaded holds the advance
        // back.
        if (object->phase() < Phase::loaded)
            return false;
    }
    return true;
}

void SVScrubbingEngine::advance(int slideIndex)
{
    // The index is worked out anew on every frame, so without this test the current slide would be
    // entered again each time. The target may also lie behind the current slide or several slides
    // ahead.
    if (slideIndex != currentSlideIndex())
        SVEngine::advance(slideIndex);
}

void SVScrubbingEngine::loadMediaObjects(const SVTime &slideshowTime)
{
    const int under = slideIndex(slideshowTime);
    const auto &slides = slideObjects();
    if (under >= static_cast<int>(slides.size()))
        return;
    // A set, so that an object required by several slides is visited once. With the playhead on
    // slide 4, it gathers slides 3, 4 and 5.
    SVEngineMediaObjectSet window;
    for (int i = under - 1; i <= under + 1; ++i) {
        if (i < 0 || i >= static_cast<int>(slides.size()))
            continue;
        for (const auto &object : slides[size_t(i)]->requiredMediaObjects())
            window.insert(object);
    }
    for (const auto &object : window) {
        const Phase phase = object->phase();
        // Objects in other phases are left alone, so repeated frames do not restart a load. One
        // that is unloading is asked to load again because the playhead has come back to it.
        if (phase == Phase::inactive || phase == Phase::unloading)
            object->loadAsync();
    }
    const SVEngineMediaObjectSet current = currentMediaObjects();
    for (const auto &object : current) {
        if (!isInWindow(*object, under))
            object->unloadAsync();
    }
}

void SVScrubbingEngine::cleanupAfterStopping()
{
    if (const auto view = stageView())
        view->setPaused(true);
    SVEngine::cleanupAfterStopping();
}

std::optional<double> SVScrubbingEngine::currentVideoTime() const
{
    const auto &slides = slideObjects();
    if (currentSlideIndex() < 0 || currentSlideIndex() >= static_cast<int>(slides.size()))
        return std::nullopt;
    for (const auto &object : slides[size_t(currentSlideIndex())]->mediaObjects()) {
        if (const auto video = std::dynamic_pointer_cast<SVEngineVideoObject>(object)) {
            // Uses the first video found on the current slide. At a slideshow time of 12 s, with
            // the video incoming at 10 s, an offset of 1 s and an in point of 3 s, the result is
            // 12 + 1 - 10 + 3 = 6 s.
            return (currentSlideshowTime() + video->incomingOffset() - video->incomingSlideshowTime()).seconds() +
                   video->audioValues().inPoint;
        }
    }
    return std::nullopt;
}
