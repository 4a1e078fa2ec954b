#pragma once

#include "engine/SVEngine.h"
#include "engine/SVFrameRate.h"

#include <vector>

class SVExportPreflightEngineAudibleObject;

// Runs the show once, frame by frame, without loading or drawing anything, so that every audio item and
// every video's sound records the gain the engine's audio rules give it at each frame of the movie.
class SVExportPreflightEngine : public SVEngine {
public:
    explicit SVExportPreflightEngine(double renderScale, SVFrameRate framerate);

    bool supportsLoopAround() const override { return false; }

    std::shared_ptr<SVEngineMediaObject> createEngineVideoObject(const std::shared_ptr<SVVideoObject> &object,
                                                                 const std::shared_ptr<SVSlideObject> &slide,
                                                                 const std::shared_ptr<SVDocument> &document) override;
    std::shared_ptr<SVEngineMediaObject> createEngineAudioObject(const std::shared_ptr<SVAudioObject> &object,
                                                                 const std::shared_ptr<SVSlideObject> &slide,
                                                                 const std::shared_ptr<SVDocument> &document) override;
    void createRenderers() override {}
    void provideProcessingTime(const SVTime &systemTime) override;
    SVTime slideshowTime(const SVTime &systemTime) const override { return systemTime; }
    bool canAdvance(int slideIndex) override;
    void advance(int slideIndex) override;
    // Makes the coming slide's media current without loading them.
    void loadMediaObjects(const SVTime &slideshowTime) override;
    void renderAt(const SVTime &) override {}

    // The audible objects of every slide that lasts, in slide and list order.
    std::vector<std::shared_ptr<SVExportPreflightEngineAudibleObject>> allAudibleObjects() const;
};
