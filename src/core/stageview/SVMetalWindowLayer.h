#pragma once

#include "gpustage/SVOffscreenMetalLayer.h"

class QWindow;
namespace platform::gpu {
class QtWindowContext;
}

// The layer of a stage view in a window: frames are drawn into a texture of the drawable size and shown
// by copying that texture into the window's framebuffer and swapping buffers. A window that is not
// exposed shows nothing; the frame still counts as presented.
class SVMetalWindowLayer : public SVOffscreenMetalLayer {
public:
    SVMetalWindowLayer(QWindow &window, platform::gpu::QtWindowContext &context);

protected:
    void present(const platform::gpu::TexturePtr &texture) override;

private:
    QWindow &m_window;
    platform::gpu::QtWindowContext &m_context;
};
