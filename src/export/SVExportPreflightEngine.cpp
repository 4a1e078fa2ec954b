/*
 * Steps through a slideshow at the times it is handed in order to collect its sound. Video and
 * audio items are created as the preflight's own object types, which allAudibleObjects() later
 * picks out by their common interface. On each step the next slide's media are marked as loaded
 * before the base engine processes the time, and slides advance when their checkpoint is reached.
 */
#include "SVExportPreflightEngine.h"

#include "SVExportEngineStepping.h"
#include "SVExportPreflightEngineAudioObject.h"
#include "SVExportPreflightEngineVideoObject.h"
#include "engine/SVEngineSlideObject.h"
#include "platform/foundation/LogCategories.h"

SVExportPreflightEngine::SVExportPreflightEngine(double renderScale, SVFrameRate framerate)
    : SVEngine(renderScale, framerate)
{
}

std::shared_ptr<SVEngineMediaObject>
SVExportPreflightEngine::createEngineVideoObject(const std::shared_ptr<SVVideoObject> &object,
                                                 const std::shared_ptr<SVSlideObject> &slide,
                                                 const std::shared_ptr<SVDocument> &document)
{
    // shared_from_this() needs the engine to be owned by a shared pointer already, so media
    // objects cannot be created from its constructor.
    return SVEngineMediaObject::make<SVExportPreflightEngineVideoObject>(
        object, slide, document, std::static_pointer_cast<SVEngineProtocol>(shared_from_this()));
}

std::shared_ptr<SVEngineMediaObject>
SVExportPreflightEngine::createEngineAudioObject(const std::shared_ptr<SVAudioObject> &object,
                                                 const std::shared_ptr<SVSlideObject> &slide,
                                                 const std::shared_ptr<SVDocument> &document)
{
    return SVEngineMediaObject::make<SVExportPreflightEngineAudioObject>(
        object, slide, document, std::static_pointer_cast<SVEngineProtocol>(shared_from_this()));
}

void SVExportPreflightEngine::provideProcessingTime(const SVTime &systemTime)
{
    // The time is set first, then the next slide's media are made ready, and only then does the
    // base work with both.
    setCurrentSystemTime(systemTime);
    loadMediaObjects(systemTime);
    SVEngine::provideProcessingTime(systemTime);
}

bool SVExportPreflightEngine::canAdvance(int)
{
    // The slide index passed in is ignored; the test looks up the next slide itself.
    return SVExportEngineStepping::reachedNextCheckpoint(*this);
}

void SVExportPreflightEngine::advance(int slideIndex)
{
    SVEngine::advance(slideIndex);
    SVExportEngineStepping::logAdvance(*this, slideIndex);
}

void SVExportPreflightEngine::loadMediaObjects(const SVTime &)
{
    const int next = nextSlideIndex();
    // Stops short of index count(), the closing object's place, so only real slides have their
    // media loaded.
    if (next < 0 || next >= count())
        return;
    for (const auto &object : slideObjects()[static_cast<size_t>(next)]->mediaObjects()) {
        // This runs on every step while the same slide is still next. The phase set below keeps an
        // object from being added to the current ones a second time.
        if (object->phase() == SVEngineMediaObject::Phase::inactive) {
            addCurrentMediaObject(object);
            object->setPhase(SVEngineMediaObject::Phase::loaded);
        }
    }
}

std::vector<std::shared_ptr<SVExportPreflightEngineAudibleObject>> SVExportPreflightEngine::allAudibleObjects() const
{
    std::vector<std::shared_ptr<SVExportPreflightEngineAudibleObject>> audible;
    for (const auto &slide : slideObjects()) {
        // A slide without duration contributes no sound, so its items get no track.
        if (slide->duration() <= 0.0)
            continue;
        for (const auto &object : slide->mediaObjects()) {
            // The cast gives null for media that cannot sound, such as objects not made by the two
            // factories above. The result follows slide order, then the order within each slide.
            if (auto item = std::dynamic_pointer_cast<SVExportPreflightEngineAudibleObject>(object))
                audible.push_back(std::move(item));
        }
    }
    return audible;
}
