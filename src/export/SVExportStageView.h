#pragma once

#include "engine/SVStageViewProtocol.h"
#include "gpustage/SVMetalViewMixin.h"
#include "platform/gpu/Texture.h"

#include <QRectF>
#include <QString>
#include <memory>
#include <mutex>

class SVMetalContext;
namespace platform::gpu {
class Context;
}

// The stage of a movie export: never shown and never ticked by a display. The render loop hands it one
// destination texture per frame; the view makes its render delegate (the export engine) draw the current
// frame into it and commits the frame without waiting for the GPU: what reads the texture afterwards on the
// same context (a readback behind a fence) sees the finished frame, and the next frame is drawn meanwhile.
// Its drawable is exactly the frame's size (a content scale of 1). Frames are rendered on one thread, the
// one on which the view's GL context is current.
class SVExportStageView : public SVStageViewProtocol, public SVMetalViewMixin {
public:
    // A view of `frame`'s size on the device, which must be current on the calling thread; without a
    // device the view has no context and every frame fails.
    SVExportStageView(const QRectF &frame, std::shared_ptr<platform::gpu::Context> device);
    ~SVExportStageView() override;

    std::shared_ptr<SVEngineRenderProtocol> renderDelegate() const override;
    void setRenderDelegate(const std::weak_ptr<SVEngineRenderProtocol> &delegate) override;
    // Always paused: no display ever ticks it.
    bool isPaused() const override { return true; }
    void setPaused(bool) override {}
    bool renderOnMainThread() const override { return false; }
    void setRenderOnMainThread(bool) override {}
    std::shared_ptr<SVMetalContext> context() const override { return m_context; }
    bool framebufferOnly() const override { return false; }
    QRectF bounds() const override { return QRectF(QPointF(0, 0), m_frame.size()); }
    double contentScaleFactor() const override { return 1.0; }
    const std::shared_ptr<platform::gpu::Context> &device() const { return m_device; }

    // Renders the delegate's current frame into `destination` and commits it (no wait for the GPU).
    // Throws SVExportError (renderFailed) without a context or a render delegate; any other failure (no
    // destination, the engine's own error) is logged on the export log and the call returns with the
    // destination as it was and frameIndex() unchanged.
    virtual void renderFrame(int64_t frameIndex, const platform::gpu::TexturePtr &destination);

protected:
    QString metalViewClassName() const override { return QStringLiteral("SVExportStageView"); }

private:
    QRectF m_frame;
    std::shared_ptr<platform::gpu::Context> m_device;
    std::shared_ptr<SVMetalContext> m_context;
    mutable std::mutex m_mutex;
    std::weak_ptr<SVEngineRenderProtocol> m_renderDelegate;
};
