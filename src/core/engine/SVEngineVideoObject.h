#pragma once

#include "SVEngineSound.h"
#include "SVEngineVisualObject.h"
#include "layers/SVVideoObject.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSettings.h"

#include <memory>
#include <optional>

class SVVideoLayerRendererProtocol;

// The engine object of a video layer: a layer whose picture is a playing movie with its own sound. Its
// video renderer's player starts when the layer starts to come in, pauses and resumes with the engine and
// hands a new frame every engine frame while the layer is on screen; the layer reports loading until the
// player is ready. The sound's volume follows the audio rule (fades, envelope, ducking) and the layer ducks
// the others when asked to.
class SVEngineVideoObject : public SVEngineVisualObject {
public:
    SVEngineVideoObject(const std::shared_ptr<SVVideoObject> &video, const std::shared_ptr<SVSlideObject> &slide,
                        const std::shared_ptr<SVDocument> &document, const std::shared_ptr<SVEngineProtocol> &engine);

    const std::optional<SVVideoObject::VideoValues> &videoValues() const { return m_videoValues; }
    // The movie's sound values and options, in the form of an audio item's.
    const SVEngineSound &audioValues() const { return m_audioValues; }
    const SVAudioObject::Options &audioOptions() const { return m_audioOptions; }
    // The first renderer when it is a video renderer.
    std::shared_ptr<SVVideoLayerRendererProtocol> videoRenderer() const;

    // Makes the renderer; kinds make their own (scrubbing, export).
    virtual std::shared_ptr<SVLayerRendererProtocol> createVideoLayerRenderer(const SVStageSettingsValues &settings);
    // The position in the file shown at a slideshow time: 0 outside the lifetime or without movie facts;
    // with looping wrapped into the in … out range. Playback speed is not applied.
    double localVideoTime(const SVTime &slideshowTime) const;

    Phase constrainedPhase() const override;
    void didChangePhase() override;
    double duckingFactor() const override;
    int duckingPriority() const override { return 25; }
    // The transition's offset plus the sound's fade-in offset.
    SVTime incomingOffsetForSlide(int slideIndex) const override;
    void createLayerRenderer(const std::shared_ptr<SVStageViewProtocol> &stageView) override;
    void loadAsync() override;
    // A layer without a working file, or whose movie cannot be played, fails: the show does not wait for it.
    void load() override;
    void provideProcessingTime(const SVTime &systemTime, const SVTime &slideshowTime) override;
    void didChangeState(SVEngineState state, const SVTime &systemTime, const SVTime &slideshowTime) override;
    void unload() override;
    void setVolume(double volume, const SVTime &time) override;
    double zoomCompensationFactor() const override { return renderScale(); }

protected:
    QString displayPrefix() const override { return QStringLiteral("Video."); }

private:
    bool isOnScreen() const;

    std::optional<SVVideoObject::VideoValues> m_videoValues;
    SVEngineSound m_audioValues;
    SVAudioObject::Options m_audioOptions;
    // The renderer that has this object's did-load handler; under the phase lock.
    std::weak_ptr<SVLayerRendererProtocol> m_didLoadHandlerRenderer;
};
