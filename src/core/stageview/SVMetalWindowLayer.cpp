#include "SVMetalWindowLayer.h"

#include "platform/gpu/Framebuffer.h"
#include "platform/gpu/GpuError.h"
#include "platform/gpu/QtWindowContext.h"

// libepoxy's headers must come before Qt's, which would pull in the system GL header.
#include <epoxy/gl.h>

#include <QWindow>
#include <cmath>

SVMetalWindowLayer::SVMetalWindowLayer(QWindow &window, platform::gpu::QtWindowContext &context)
    : m_window(window), m_context(context)
{
}

void SVMetalWindowLayer::present(const platform::gpu::TexturePtr &texture)
{
    SVOffscreenMetalLayer::present(texture);
    if (!texture || !m_window.isExposed() || !m_context.drawsOnSurface())
        return;
    const QSizeF target = drawableSize();
    const int width = static_cast<int>(std::ceil(target.width()));
    const int height = static_cast<int>(std::ceil(target.height()));
    try {
        const platform::gpu::Framebuffer source(*texture);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source.id());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_context.defaultFramebuffer());
        // The texture's row 0 is the top of the frame; the window's framebuffer counts rows from the bottom.
        glBlitFramebuffer(0, 0, texture->width(), texture->height(), 0, height, width, 0, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    } catch (const platform::gpu::GpuError &) {
        return;
    }
    m_context.swapBuffers();
}
