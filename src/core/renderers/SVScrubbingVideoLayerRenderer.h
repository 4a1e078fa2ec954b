#pragma once

#include "SVMetalVideoLayerRenderer.h"

#include <memory>
#include <mutex>
#include <optional>

// A video layer renderer that shows the movie's frame at a time it is given instead of playing: every
// change of `time` asks for that frame, decoded one at a time on the shared serial queue, the newest time
// winning over the ones still waiting.
class SVScrubbingVideoLayerRenderer : public SVMetalVideoLayerRenderer {
public:
    explicit SVScrubbingVideoLayerRenderer(const SVSettings::Values &settingsValues);
    ~SVScrubbingVideoLayerRenderer() override;

    double time() const;
    void setTime(double seconds) override;

protected:
    bool loadMedia() override;
    void unloadMedia() override;

private:
    struct Decoding;
    void requestFrame();

    std::shared_ptr<Decoding> m_decoding;
};
