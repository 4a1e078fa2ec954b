/*
 * Sets up a GPU context of the frame's size and drives one engine render per call into a given
 * texture. The engine's render() takes no arguments, so renderFrame() first places the command
 * buffer and the destination on the context, then renders, then commits. The delegate is held
 * weakly behind a mutex, so it can be replaced from another thread.
 */
#include "SVExportStageView.h"

#include "SVExportError.h"
#include "engine/SVEngineRenderProtocol.h"
#include "gpustage/SVMetalContext.h"
#include "platform/foundation/LogCategories.h"
#include "platform/gpu/CommandBuffer.h"

SVExportStageView::SVExportStageView(const QRectF &frame, std::shared_ptr<platform::gpu::Context> device)
    : m_frame(frame), m_device(std::move(device))
{
    // Without a device or a context m_context stays null, which renderFrame() reports by throwing.
    if (!m_device)
        return;
    m_context = SVMetalContext::make(m_device);
    if (!m_context)
        return;
    m_context->setClearColor({0, 0, 0, 1});
    m_context->setViewSize(frame.size());
    m_context->setDrawableSize(frame.size());
    m_context->setContentScaleFactor(1.0f);
}

SVExportStageView::~SVExportStageView() = default;

std::shared_ptr<SVEngineRenderProtocol> SVExportStageView::renderDelegate() const
{
    std::lock_guard lock(m_mutex);
    // Gives null once the engine is gone; otherwise the caller's strong reference keeps it alive
    // for the whole render.
    return m_renderDelegate.lock();
}

void SVExportStageView::setRenderDelegate(const std::weak_ptr<SVEngineRenderProtocol> &delegate)
{
    std::lock_guard lock(m_mutex);
    m_renderDelegate = delegate;
}

void SVExportStageView::renderFrame(int64_t frameIndex, const platform::gpu::TexturePtr &destination)
{
    const auto context = m_context;
    if (!context)
        throw SVExportError(SVExportError::Code::renderFailed, QStringLiteral("The export stage has no GPU context"));
    const auto delegate = renderDelegate();
    if (!delegate)
        throw SVExportError(SVExportError::Code::renderFailed, QStringLiteral("The export stage has no engine"));
    const QString prefix = QStringLiteral("SVExportStageView.renderFrame(_:to:)");
    platform::logExport().verbose([&] { return prefix + QStringLiteral("  frameIndex=%1 ").arg(frameIndex); });
    const auto failed = [&](const QString &error) {
        platform::logExport().error(prefix + QStringLiteral(" error = ") + error);
    };
    if (!destination) {
        platform::logExport().error(prefix + QStringLiteral(" failed to create MTLTexture from CVPixelBuffer"));
        failed(SVExportError::caseName(SVExportError::Code::renderFailed));
        return;
    }
    // A fresh buffer per frame, so a render that throws leaves its buffer uncommitted here and the
    // next frame starts with another.
    auto buffer = std::make_shared<platform::gpu::CommandBuffer>(QStringLiteral("Render frame %1").arg(frameIndex));
    context->setCommandBuffer(buffer);
    context->setDestinationTexture(destination);
    try {
        delegate->render();
    } catch (const std::exception &error) {
        failed(QString::fromUtf8(error.what()));
        return;
    }
    buffer->commit();
    // Counts committed frames on the view itself; the frameIndex argument only labels the log and
    // the buffer, and need not match this counter.
    setFrameIndex(this->frameIndex() + 1);
}
