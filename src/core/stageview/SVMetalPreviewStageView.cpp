/*
 * Renders one picture at a time into a texture and keeps it as a QImage. render() chooses the
 * delegate: one that speaks the engine's protocol goes through renderPreview(), which draws, waits
 * for the GPU and reads the pixels back, while another preview delegate is painted without the
 * GPU. Both ways put the result in m_image under its mutex, and a failed frame leaves the earlier
 * picture in place.
 */
#include "SVMetalPreviewStageView.h"

#include "engine/SVEngineRenderProtocol.h"
#include "gpustage/SVMetalContext.h"
#include "platform/foundation/LogCategories.h"
#include "platform/gpu/CommandBuffer.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/GpuError.h"
#include "platform/gpu/PixelReadback.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// Fractions are cut off, so 100.9 by 50 gives 100 by 50. Zero passes here and is turned down later
// by renderPreview().
QSize bufferSizeOf(const QRectF &frame)
{
    const auto whole = [](double extent) {
        // Checked before the cast, since converting a double that does not fit an int is
        // undefined; the comparison with zero alone would let NaN through.
        if (!std::isfinite(extent) || extent < 0.0 || extent >= double(std::numeric_limits<int>::max()))
            throw std::invalid_argument("SVPreviewStageView: the frame's size must be a finite, non-negative number");
        return static_cast<int>(extent);
    };
    return QSize(whole(frame.width()), whole(frame.height()));
}

// A missing GPU is an ordinary outcome here, answered with null instead of an exception.
std::shared_ptr<platform::gpu::Context> makeHeadlessDevice()
{
    try {
        return platform::gpu::Device::shared().makeContext();
    } catch (const platform::gpu::GpuError &) {
        return nullptr;
    }
}

} // namespace

QString SVMetalPreviewStageView::toString(Error error)
{
    switch (error) {
    case Error::invalidSize:
        return QStringLiteral("invalidSize");
    case Error::noContext:
        return QStringLiteral("noContext");
    case Error::noRenderDelegate:
        return QStringLiteral("noRenderDelegate");
    case Error::noPixelBuffer:
        return QStringLiteral("noPixelBuffer");
    case Error::noTexture:
        return QStringLiteral("noTexture");
    case Error::noCommandBuffer:
        return QStringLiteral("noCommandBuffer");
    case Error::noImage:
        return QStringLiteral("noImage");
    }
    return {};
}

void SVMetalPreviewStageView::install()
{
    // A view without a context is dropped, so the caller gets null rather than a view that could
    // not render with the GPU.
    SVPreviewStageView::setMaker([](const QSize &size) -> std::shared_ptr<SVPreviewStageView> {
        auto view = std::make_shared<SVMetalPreviewStageView>(QRectF(QPointF(), QSizeF(size)));
        return view->context() ? view : nullptr;
    });
}

// Delegates so that the size is worked out, and a bad one throws, before a device context is made.
SVMetalPreviewStageView::SVMetalPreviewStageView(const QRectF &frame)
    : SVMetalPreviewStageView(frame, bufferSizeOf(frame))
{
}

SVMetalPreviewStageView::SVMetalPreviewStageView(const QRectF &frame, QSize bufferSize)
    : SVMetalStageView(frame, makeHeadlessDevice(), nullptr), SVPreviewStageView(bufferSize),
      m_bufferWidth(bufferSize.width()), m_bufferHeight(bufferSize.height())
{
    setFramebufferOnly(true);
    setPaused(true);
    setRenderOnMainThread(false);
    if (const auto metal = context()) {
        // Drawable and view get the same whole size at scale 1, so one unit of the view is one
        // pixel of the picture.
        const QSizeF size(m_bufferWidth, m_bufferHeight);
        metal->setDrawableSize(size);
        metal->setViewSize(size);
        metal->setContentScaleFactor(1.0f);
        metal->setClearColor({0, 0, 0, 1});
    }
}

SVMetalPreviewStageView::~SVMetalPreviewStageView()
{
    // Stopped while this part of the object still exists: after this destructor, renderWithMetal()
    // and the image members are gone.
    stopDisplayLink();
}

std::optional<QImage> SVMetalPreviewStageView::image() const
{
    std::lock_guard lock(m_imageMutex);
    return m_image;
}

void SVMetalPreviewStageView::renderWithMetal()
{
    renderPreview(renderDelegate());
}

bool SVMetalPreviewStageView::render()
{
    // The stage view's own delegate wins. Only without one is the preview delegate tried, and the
    // cast gives null if it does not implement the engine's protocol.
    std::shared_ptr<SVEngineRenderProtocol> delegate = renderDelegate();
    const std::shared_ptr<RenderDelegate> previewDelegate = SVPreviewStageView::renderDelegate();
    if (!delegate)
        delegate = std::dynamic_pointer_cast<SVEngineRenderProtocol>(previewDelegate);
    // With no delegate at all this is skipped, and renderPreview() logs the reason.
    if (!delegate && previewDelegate) {
        // A delegate that draws with a painter has nothing for the GPU: its frame is painted here.
        std::optional<QImage> frame = paintFrame(*previewDelegate, QSize(m_bufferWidth, m_bufferHeight));
        if (!frame)
            return false;
        // Locked only after the painting, so image() does not wait for a slow frame.
        std::lock_guard lock(m_imageMutex);
        m_image = std::move(frame);
        return true;
    }
    return renderPreview(delegate);
}

bool SVMetalPreviewStageView::renderPreview(const std::shared_ptr<SVEngineRenderProtocol> &delegate)
{
    const auto fail = [](const QString &reason) {
        platform::logRender().error(QStringLiteral("SVPreviewStageView.renderWithMetal()  ERROR ") + reason +
                                    QStringLiteral(" "));
        return false;
    };
    const std::shared_ptr<SVMetalContext> metal = context();
    if (!metal)
        return fail(toString(Error::noContext));
    if (!delegate)
        return fail(toString(Error::noRenderDelegate));

    // Starts as a failure and is cleared only by the block's last step, so a block that is not
    // run, or leaves early, cannot pass for success.
    std::optional<QString> failure = toString(Error::noContext);
    withDevice([&] {
        // The readback's memory is the pixel buffer: there is none for an empty size.
        if (m_bufferWidth < 1 || m_bufferHeight < 1) {
            failure = toString(Error::noPixelBuffer);
            return;
        }
        platform::gpu::TexturePtr texture;
        try {
            texture = platform::gpu::Texture::create(platform::gpu::PixelFormat::bgra8, m_bufferWidth, m_bufferHeight);
        } catch (const platform::gpu::GpuError &) {
            failure = toString(Error::noTexture);
            return;
        }
        texture->setLabel(QStringLiteral("Preview"));
        const auto commandBuffer = std::make_shared<platform::gpu::CommandBuffer>(QStringLiteral("Render preview"));
        // Both must be set before the delegate renders, since its drawing finds its command buffer
        // and target through the context.
        metal->setCommandBuffer(commandBuffer);
        metal->setDestinationTexture(texture);
        try {
            delegate->render();
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
            return;
        }
        // The readback below needs the finished picture, so the commands are submitted and waited
        // for first.
        commandBuffer->commit();
        commandBuffer->waitUntilCompleted();
        // Stays null if the readback throws, which the check below reports as noImage. The copy()
        // gives the image pixels of its own, independent of the readback object that ends with the
        // try block.
        QImage frame;
        try {
            platform::gpu::PixelReadback readback;
            frame = readback.finish(readback.start(*texture)).image().copy();
        } catch (const platform::gpu::GpuError &) {
        }
        if (frame.isNull()) {
            failure = toString(Error::noImage);
            return;
        }
        {
            std::lock_guard lock(m_imageMutex);
            m_image = std::move(frame);
        }
        failure.reset();
    });
    if (failure)
        return fail(*failure);
    return true;
}
