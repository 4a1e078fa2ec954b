#pragma once

#include "SVMetalStageView.h"
#include "slideshow/SVPreviewStageView.h"

#include <QImage>
#include <QRectF>
#include <mutex>
#include <optional>

// The offscreen stage view of slide previews and thumbnails, on the GPU: never in a window and without
// a display link. Asked to render, it draws one frame through its render delegate into a new bgra8
// texture of its buffer size, waits for the GPU, reads the frame back and keeps it as `image()`. The
// buffer size is the whole part of the frame's size when the view is made, whatever the screen's scale.
// It serves the model as a preview stage view: a preview delegate that is also an engine (the preview
// engine) renders into it as its engine delegate does. Made on the main thread, rendered on the caller's.
class SVMetalPreviewStageView : public SVMetalStageView, public SVPreviewStageView {
public:
    // Why a render failed; only the log sees it. `invalidSize` is never raised by a render: a frame that
    // cannot give a buffer size is refused when the view is made.
    enum class Error { invalidSize, noContext, noRenderDelegate, noPixelBuffer, noTexture, noCommandBuffer, noImage };
    static QString toString(Error error);

    // Throws std::invalid_argument for a frame whose size is negative or not a finite number.
    explicit SVMetalPreviewStageView(const QRectF &frame);
    // Never linked, but stopped all the same, as every stage view is before its parts go.
    ~SVMetalPreviewStageView() override;
    // Makes these the views that slide and document previews render into (where a GPU context can be made;
    // elsewhere previews keep painting on the CPU).
    static void install();

    int bufferWidth() const { return m_bufferWidth; }
    int bufferHeight() const { return m_bufferHeight; }
    // The buffer size, in pixels.
    QSize size() const override { return SVPreviewStageView::size(); }
    double contentScaleFactor() const override { return 1.0; }

    std::shared_ptr<SVEngineRenderProtocol> renderDelegate() const override
    {
        return SVMetalStageView::renderDelegate();
    }
    void setRenderDelegate(const std::weak_ptr<SVEngineRenderProtocol> &delegate) override
    {
        SVMetalStageView::setRenderDelegate(delegate);
    }

    void withContext(const std::function<void()> &work) override { withDevice(work); }
    // One frame, synchronously; a failure is logged on the render log and keeps the previous image.
    void renderWithMetal() override;
    // The last frame rendered; none before the first.
    std::optional<QImage> image() const override;
    // renderWithMetal() through the engine delegate, or else through the preview delegate when it is an
    // engine; a preview delegate that only paints is painted on the CPU. True when a new image was made.
    bool render() override;

private:
    SVMetalPreviewStageView(const QRectF &frame, QSize bufferSize);
    bool renderPreview(const std::shared_ptr<SVEngineRenderProtocol> &delegate);

    const int m_bufferWidth;
    const int m_bufferHeight;
    mutable std::mutex m_imageMutex;
    std::optional<QImage> m_image;
};
