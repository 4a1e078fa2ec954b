#pragma once

#include "SVExportFramerateMixin.h"
#include "engine/SVEngine.h"

#include <vector>

class SVExportPreflightEngineAudibleObject;

// Runs the show once, frame by frame, without loading or drawing anything, so that every audio item and
// every video's sound records the gain the engine's audio rules give it at each frame of the movie.
class SVExportPreflightEngine : public SVEngine, public SVExportFramerateMixin {
public:
    using SVEngine::SVEngine;

    bool supportsLoopAround() const override { return false; }
    SVTime frameDurationFor(double framerate) const override { return exportFrameDuration(framerate); }
    int64_t frameCount(double framerate, double extraSeconds) const
    {
        return SVExportFramerateMixin::frameCount(*this, framerate, extraSeconds);
    }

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
