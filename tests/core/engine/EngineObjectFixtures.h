#pragma once

#include "engine/SVEngineDuckingMixin.h"
#include "engine/SVEngineProtocol.h"
#include "engine/SVEngineSlideObject.h"
#include "engine/SVRendererFactory.h"
#include "engine/SVTime.h"
#include "model/SVTransform.h"
#include "platform/media/MediaFixtures.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"

#include <QString>
#include <QUrl>
#include <memory>
#include <vector>

class SVDocument;
class SVEngineMediaObject;
class SVVisualObject;

namespace platform {
class DispatchQueue;
}

namespace engineobjectfixtures {

// An engine of the bare protocol, stepped by hand: slides with the given durations (checkpoints adding up
// from 0, then a closing slide), every transition the one given, frames of 1/60 s and loading on the
// calling thread unless an object asks for the load queue. It ducks like the real engine.
class FakeEngine : public SVEngineProtocol,
                   public SVEngineDuckingMixin,
                   public std::enable_shared_from_this<FakeEngine> {
public:
    static std::shared_ptr<FakeEngine> make(const std::vector<double> &slideDurations,
                                            const SVTransitionObject::Values &transition = cut());
    static SVTransitionObject::Values cut();
    static SVTransitionObject::Values transition(SVTransitionType type, double seconds);

    const SVSettings::Values &settingsValues() const override { return settings; }
    const SVStageSettingsValues &stageSettingsValues() const override
    {
        stageSettings = settings;
        return stageSettings;
    }
    std::shared_ptr<SVRendererFactory> rendererFactory() const override { return SVRendererFactory::installed(); }
    const std::vector<std::shared_ptr<SVEngineSlideObject>> &slideObjects() const override { return slides; }
    int count() const override { return static_cast<int>(slides.size()) - 1; }
    std::shared_ptr<SVEngineDelegate> delegate() const override { return nullptr; }
    void setDelegate(const std::weak_ptr<SVEngineDelegate> &) override {}
    SVTime preloadInterval() const override { return SVTime::fromSeconds(6.0); }
    SVEngineValues currentValues() const override { return {}; }
    SVEngineState state() const override { return engineState; }
    SVEnginePhase phase() const override { return SVEnginePhase::slide; }
    int currentSlideIndex() const override { return currentIndex; }
    int nextSlideIndex() const override { return nextIndex; }
    SVTime currentSystemTime() const override { return systemTime; }
    void setCurrentSystemTime(const SVTime &time) override { systemTime = time; }
    SVTime currentSlideshowTime() const override { return slideshowTime; }
    double currentSlideFraction() const override { return 0.0; }
    SVTime originSystemTime() const override { return {}; }
    const SVEngineMediaObjectSet &currentMediaObjects() const override { return current; }
    void addCurrentMediaObject(const std::shared_ptr<SVEngineMediaObject> &object) override;
    void removeCurrentMediaObject(const std::shared_ptr<SVEngineMediaObject> &object) override;
    platform::DispatchQueue &loadQueue() const override { return *queue; }
    void preload(int) override {}
    double renderScale() const override { return 1.0; }
    SVTime frameDuration() const override { return SVTime(1, 60); }

    // One frame at a time, as the engine steps its current objects: both clocks at `seconds`.
    void frame(const std::shared_ptr<SVEngineMediaObject> &object, double seconds);

    SVSettings::Values settings;
    mutable SVStageSettingsValues stageSettings;
    std::vector<std::shared_ptr<SVEngineSlideObject>> slides;
    SVEngineState engineState = SVEngineState::playing;
    int currentIndex = 0;
    int nextIndex = 1;
    SVTime systemTime;
    SVTime slideshowTime;
    SVEngineMediaObjectSet current;
    std::shared_ptr<platform::DispatchQueue> queue;
};

// A document of `count` slides in its list, each of the given duration and animated flag.
struct Show {
    explicit Show(int count, double slideDuration = 10.0, bool animated = true);
    std::shared_ptr<SVSlideObject> slide(int index) const { return slides[static_cast<std::size_t>(index)]; }

    std::shared_ptr<SVDocument> document;
    std::vector<std::shared_ptr<SVSlideObject>> slides;
};

// Keyframes of a layer (or a mask): start and finish.
std::vector<std::shared_ptr<SVTransform>> keyframes(const SVTransform::Values &start,
                                                    const SVTransform::Values &finish);
// An envelope through the points (x0, y0, x1, y1, …).
std::shared_ptr<SVEnvelope> envelope(const std::vector<double> &coordinates);
// The layer's working file at `path`, lifetime 1, on the slide at `layerIndex`.
void place(const std::shared_ptr<SVVisualObject> &layer, const std::shared_ptr<SVSlideObject> &slide,
           const QString &path, int layerIndex = 0);

using mediafixtures::writeMovieWithTone;
// The gain a mix applied over the last `count` samples of a block that began at the tone's frame `firstFrame`,
// measured against the media fixtures' tone itself.
double gainAtEnd(const std::vector<float> &block, int64_t firstFrame, size_t count = 80);
// Writes a PNG picture of one colour.
void writePicture(const QString &path, int width, int height, Qt::GlobalColor colour = Qt::red);
// A file that claims to be a picture or a movie but stops after its first bytes.
void writeTruncatedCopy(const QString &source, const QString &destination, qint64 bytes);

} // namespace engineobjectfixtures
