#pragma once

#include "engine/SVEngine.h"
#include "engine/SVFrameRate.h"
#include "platform/gpu/Texture.h"

#include <atomic>
#include <set>

class SVEngineSlideObject;

// The engine a movie export steps offline: the caller hands it each frame's presentation time and a
// destination, and it renders the slideshow at exactly that time through the export stage view. Slideshow
// time is the frame time; once the current slide has settled after its transition, the coming slide's
// media load synchronously (at the latest before the frame that needs them) and the pictures of the slide
// after it are decoded ahead on the tile loader's thread; audio items stay silent (the sound is composed
// apart); videos decode the exact frame; the show never loops. Make it with
// SVEngine::make<SVExportRenderEngine>(document, renderScale, framerate, outputPixelsPerStageUnit).
class SVExportRenderEngine : public SVEngine {
public:
    // `outputPixelsPerStageUnit` is the frame's pixels per stage unit: photos are then decoded at the smallest
    // power-of-two reduction that still covers what the frame shows of them at their largest zoom; 0 decodes
    // them whole. It is given here because the engine makes its layers as it is made.
    explicit SVExportRenderEngine(double renderScale, SVFrameRate framerate, double outputPixelsPerStageUnit = 0.0);
    // Pictures decoded ahead and never shown (a cancelled export) are let go.
    ~SVExportRenderEngine() override;

    // Read while an engine makes its layers: off, every layer renders at scale 1.
    static std::atomic<bool> reduceAliasingArtefacts;

    double outputPixelsPerStageUnit() const { return m_outputPixelsPerStageUnit; }
    // The render scale a picture layer needs: its engine scale, lowered to what the frame shows of it.
    static double pictureRenderScale(double engineScale, double outputPixelsPerStageUnit,
                                     const std::vector<SVTransform::Values> &transforms);

    bool supportsLoopAround() const override { return false; }

    std::shared_ptr<SVEngineMediaObject> createEngineTextObject(const std::shared_ptr<SVTextObject> &object,
                                                                const std::shared_ptr<SVSlideObject> &slide,
                                                                const std::shared_ptr<SVDocument> &document) override;
    std::shared_ptr<SVEngineMediaObject> createEngineMapObject(const std::shared_ptr<SVMapObject> &object,
                                                               const std::shared_ptr<SVSlideObject> &slide,
                                                               const std::shared_ptr<SVDocument> &document) override;
    std::shared_ptr<SVEngineMediaObject> createEngineImageObject(const std::shared_ptr<SVImageObject> &object,
                                                                 const std::shared_ptr<SVSlideObject> &slide,
                                                                 const std::shared_ptr<SVDocument> &document) override;
    std::shared_ptr<SVEngineMediaObject> createEngineVideoObject(const std::shared_ptr<SVVideoObject> &object,
                                                                 const std::shared_ptr<SVSlideObject> &slide,
                                                                 const std::shared_ptr<SVDocument> &document) override;
    std::shared_ptr<SVEngineMediaObject> createEngineAudioObject(const std::shared_ptr<SVAudioObject> &object,
                                                                 const std::shared_ptr<SVSlideObject> &slide,
                                                                 const std::shared_ptr<SVDocument> &document) override;

    void provideProcessingTime(const SVTime &systemTime) override;
    SVTime slideshowTime(const SVTime &systemTime) const override { return systemTime; }
    bool canAdvance(int slideIndex) override;
    void advance(int slideIndex) override;
    void loadMediaObjects(const SVTime &slideshowTime) override;

    // Renders frame `frameIndex` at `presentationTime` into the destination through the export stage view;
    // throws SVExportError (renderFailed) without one, and what the view throws.
    void renderFrame(int64_t frameIndex, const SVTime &presentationTime, const platform::gpu::TexturePtr &destination);

protected:
    // A slide that comes on at an audio marker has its transition begun on the first frame at or after the
    // marker: the progress counts from the frame before it, so that a dissolve shows there, not a frame later.
    SVTime transitionStart(const SVEngineSlideObject &slide) const override;

private:
    // Scale rules of the export for a visual object just made by the core.
    std::shared_ptr<SVEngineMediaObject> withExportScales(const std::shared_ptr<SVEngineMediaObject> &object,
                                                          bool animatedOrVideo);

private:
    // Starts the background decode of the slide's pictures, once per picture.
    void prefetchPictures(const SVEngineSlideObject &slide);
    // Whether the next slide is loaded and the pictures of the one after it decoded ahead at `slideshowTime`:
    // once the current slide has settled after its transition.
    bool loadsAheadAreDue(const SVTime &slideshowTime) const;

    double m_outputPixelsPerStageUnit = 0.0;
    std::set<const SVEngineMediaObject *> m_prefetched;
};
