/*
 * Changes the playback engine at four points and leaves the rest to it. The two media factories
 * send what the base makes through muted(). While timing is overridden, canAdvance() answers from
 * the jump request instead of the base's rule, and didFireAudioMarker() drops the marker.
 * Instances from create() are constructed first and set up afterwards.
 */
#include "SVRecordingEngine.h"

#include "SVEngineMediaObject.h"
#include "SVEngineSlideObject.h"

SVRecordingEngine::SVRecordingEngine(bool overrideTiming, bool muteAudio, double renderScale, SVFrameRate framerate)
    : SVPlaybackEngine(renderScale, framerate), m_overrideTiming(overrideTiming), m_muteAudio(muteAudio)
{
}

std::shared_ptr<SVRecordingEngine> SVRecordingEngine::create(const std::shared_ptr<SVDocument> &document,
                                                             const std::shared_ptr<SVStageViewProtocol> &stageView,
                                                             bool overrideTiming, bool muteAudio,
                                                             const std::shared_ptr<SVEngineDelegate> &delegate)
{
    auto engine = make<SVRecordingEngine>(document, overrideTiming, muteAudio, 1.0, SVFrameRate(60));
    engine->setUp(stageView, delegate, 6.0);
    return engine;
}

std::shared_ptr<SVEngineMediaObject> SVRecordingEngine::muted(std::shared_ptr<SVEngineMediaObject> object) const
{
    // Muting is only ever added: an object that is already muted stays muted when the flag is off,
    // and a null object passes straight through.
    if (object && (object->isMuted() || m_muteAudio))
        object->setMuted(true);
    return object;
}

std::shared_ptr<SVEngineMediaObject>
SVRecordingEngine::createEngineVideoObject(const std::shared_ptr<SVVideoObject> &object,
                                           const std::shared_ptr<SVSlideObject> &slide,
                                           const std::shared_ptr<SVDocument> &document)
{
    return muted(SVPlaybackEngine::createEngineVideoObject(object, slide, document));
}

std::shared_ptr<SVEngineMediaObject>
SVRecordingEngine::createEngineAudioObject(const std::shared_ptr<SVAudioObject> &object,
                                           const std::shared_ptr<SVSlideObject> &slide,
                                           const std::shared_ptr<SVDocument> &document)
{
    return muted(SVPlaybackEngine::createEngineAudioObject(object, slide, document));
}

bool SVRecordingEngine::canAdvance(int slideIndex)
{
    if (!overrideTiming())
        return SVPlaybackEngine::canAdvance(slideIndex);
    if (state() == SVEngineState::paused || state() == SVEngineState::stopping)
        return false;
    const auto &slides = SVEngine::slideObjects();
    // Nothing lies past the closing slide.
    if (slideIndex < 0 || slideIndex >= static_cast<int>(slides.size()))
        return false;
    // The closing slide has no media to wait for. With count() at 3 and four slides in the list,
    // index 3 skips this check, while index 4 was refused above.
    if (slideIndex < count()) {
        for (const auto &object : slides[size_t(slideIndex)]->requiredMediaObjects()) {
            if (!isReadyToAdvance(*object))
                return false;
        }
    }
    if (!requestedJumpType())
        return false;
    // Reached only when the answer is yes, so a refused call leaves the last jump time as it was.
    // Asking therefore has a side effect.
    setLastJumpTime(currentSystemTime());
    return true;
}

void SVRecordingEngine::didFireAudioMarker(SVAudioPlayer &player)
{
    if (overrideTiming())
        return;
    SVPlaybackEngine::didFireAudioMarker(player);
}
