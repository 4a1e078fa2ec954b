#pragma once

#include "SVMetalVideoLayerRenderer.h"

#include <memory>
#include <mutex>
#include <optional>

// A video layer renderer that shows the movie's frame at a time it is given instead of playing: every
// change of `time` asks for that frame, decoded one at a time on the shared serial queue, the newest time
// winning over the ones still waiting. Times are held to the movie's length, and a time within the 60th of
// a second already shown decodes nothing.
class SVScrubbingVideoLayerRenderer : public SVMetalVideoLayerRenderer {
public:
    explicit SVScrubbingVideoLayerRenderer(const SVStageSettingsValues &settingsValues);
    ~SVScrubbingVideoLayerRenderer() override;

    double time() const;
    void setTime(double seconds) override;
    // The frame stays until the time changes: there is nothing to pull.
    bool getNextFrame() override { return true; }
    // "hh:mm:ss:ff" at 60 frames a second of the frame shown; empty before the first.
    QString timecode() const;
    static QString timecodeText(double seconds);

protected:
    bool loadMedia() override;
    void unloadMedia() override;

private:
    struct Decoding;
    void requestFrame();

    std::shared_ptr<Decoding> m_decoding;
};
