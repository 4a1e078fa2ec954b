#include "SVMetalViewMixin.h"

#include "SVMetalContext.h"
#include "SVMetalLayer.h"
#include "engine/SVEngineRenderProtocol.h"
#include "engine/SVPlaybackDiagnosticsController.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/LogCategories.h"

SVMetalViewMixin::SVMetalViewMixin() : m_lifetime(std::make_shared<int>(0))
{
}

SVMetalViewMixin::~SVMetalViewMixin() = default;

SVTime SVMetalViewMixin::lastRenderTime() const
{
    std::lock_guard lock(m_stateMutex);
    return m_lastRenderTime;
}

void SVMetalViewMixin::setLastRenderTime(const SVTime &time)
{
    std::lock_guard lock(m_stateMutex);
    m_lastRenderTime = time;
    m_hasTicked = true;
}

SVMetalViewMixin::DidRenderFrame SVMetalViewMixin::didRenderFrame() const
{
    std::lock_guard lock(m_stateMutex);
    return m_didRenderFrame;
}

void SVMetalViewMixin::setDidRenderFrame(DidRenderFrame handler)
{
    std::lock_guard lock(m_stateMutex);
    m_didRenderFrame = std::move(handler);
}

void SVMetalViewMixin::synchronized(const std::function<void()> &work)
{
    std::lock_guard lock(m_viewLock);
    work();
}

void SVMetalViewMixin::resizeDrawable()
{
    if (context()) {
        resizeDrawableNow();
        return;
    }
    platform::DispatchQueue::main().async([this, alive = std::weak_ptr<int>(m_lifetime)] {
        if (alive.lock())
            resizeDrawableNow();
    });
}

void SVMetalViewMixin::resizeDrawableNow()
{
    const QSizeF size = bounds().size();
    const double scale = contentScaleFactor();
    const QSizeF drawableSize(size.width() * scale, size.height() * scale);
    const auto resize = [&] {
        withDevice([&] {
            if (SVMetalLayer *layer = metalLayer())
                layer->setDrawableSize(drawableSize);
            if (const auto metal = context()) {
                metal->setViewSize(size);
                metal->setDrawableSize(drawableSize);
                metal->setContentScaleFactor(static_cast<float>(scale));
            }
            if (const auto delegate = renderDelegate())
                delegate->resize(drawableSize);
        });
    };
    if (renderOnMainThread())
        resize();
    else
        synchronized(resize);
}

void SVMetalViewMixin::renderWithMetal()
{
    SVMetalLayer *layer = metalLayer();
    if (!layer)
        return;
    const std::shared_ptr<SVMetalLayer::Drawable> drawable = layer->nextDrawable();
    if (!drawable)
        return;
    const std::shared_ptr<SVMetalContext> metal = context();
    if (!metal)
        return;
    const platform::gpu::TexturePtr texture = drawable->texture();
    metal->setDestinationTexture(texture);
    const auto commandBuffer = std::make_shared<platform::gpu::CommandBuffer>(QStringLiteral("Render frame"));
    metal->setCommandBuffer(commandBuffer);

    const auto delegate = renderDelegate();
    if (!delegate) {
        platform::logRender().warning(metalViewClassName() +
                                      QStringLiteral(".renderWithMetal() self.renderDelegate is not set - "
                                                     "causing undefined present"));
        return;
    }
    try {
        delegate->render();
    } catch (const std::exception &error) {
        platform::logRender().error(metalViewClassName() + QStringLiteral(".renderWithMetal() Error ") +
                                    QString::fromUtf8(error.what()));
        return;
    }
    if (DidRenderFrame handler = didRenderFrame())
        commandBuffer->addCompletedHandler([handler = std::move(handler), texture] { handler(texture); });
    commandBuffer->commit();
    drawable->present();
    setFrameIndex(frameIndex() + 1);
}

void SVMetalViewMixin::detectDroppedFrames(const SVTime &time)
{
    const SVTime tick = time.timescale() == SVTime::defaultTimescale ? time : SVTime::fromSeconds(time.seconds());
    bool first = false;
    int64_t ticks = 0;
    {
        std::lock_guard lock(m_stateMutex);
        first = !m_hasTicked;
        ticks = tick.value() - m_lastRenderTime.value();
        m_lastRenderTime = tick;
        m_hasTicked = true;
    }
    // The first tick of a view has nothing before it: its distance from time zero is no frame's length.
    if (first)
        return;
    if (logsSkippedFrames() && frameIndex() >= 4 && ticks >= 2)
        platform::logRender().warning(QStringLiteral("SVMetalView skipped %1 frames").arg(ticks - 1));
    const double duration = static_cast<double>(ticks) / 60.0;
    platform::DispatchQueue::main().async(
        [duration] { SVPlaybackDiagnosticsController::shared().setFrameDuration(duration); });
}
