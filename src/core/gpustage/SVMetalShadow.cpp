/*
 * Draws the input into a new r8 texture, larger by the padding on each side, and blurs that into a
 * second one when a shadow is wanted. Both public calls end in alpha, which runs one call at a
 * time under the mutex, with the kernel's own context current.
 */
#include "SVMetalShadow.h"

#include "SVMetalUniforms.h"

#include "platform/gpu/Buffer.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/GpuError.h"

#include <cmath>

using platform::gpu::PixelFormat;
using platform::gpu::Texture;
using platform::gpu::TexturePtr;

SVMetalShadow &SVMetalShadow::shared()
{
    // Never destroyed: its GL objects could not be deleted once the process's contexts are gone.
    static SVMetalShadow *const shadow = new SVMetalShadow(QStringLiteral("copyAlphaChannel"));
    return *shadow;
}

SVMetalShadow::SVMetalShadow(const QString &functionName) : kernel_(functionName, "CopyAlphaChannelUniforms")
{
}

TexturePtr SVMetalShadow::generate(const Texture &input, double radius)
{
    // The finite test catches NaN, which no comparison would, before it reaches the cast to int.
    if (!std::isfinite(radius) || radius < 0)
        radius = 0;
    // A radius of 5 on a 100 x 50 input gives padding 5 and sigma 2.5, so a 110 x 60 result; a
    // radius of 2.5 gives padding 3 and sigma 1.25.
    return alpha(input, static_cast<int>(std::ceil(radius)), radius * 0.5);
}

TexturePtr SVMetalShadow::copyAlphaChannel(const Texture &input)
{
    return alpha(input, 0, 0);
}

TexturePtr SVMetalShadow::alpha(const Texture &input, int padding, double sigma)
{
    if (!kernel_.program)
        return nullptr;
    const std::lock_guard lock(mutex_);
    // Declared after the lock, so the context is given up before the next caller gets in.
    const platform::gpu::EglContext::Scope scope(*kernel_.context);
    try {
        const int width = input.width() + 2 * padding;
        const int height = input.height() + 2 * padding;
        const TexturePtr copied = Texture::create(PixelFormat::r8, width, height);
        copied->setLabel(QStringLiteral("SVMetalShadow.tmpTexture"));
        const SVMetalUniformsCopyAlphaChannel record(uint32_t(input.width()), uint32_t(input.height()),
                                                     uint32_t(padding), uint32_t(padding));
        const platform::gpu::Buffer uniforms(platform::gpu::Buffer::Kind::uniform, sizeof(record), &record);
        uniforms.bindUniform(0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, input.id());
        kernel_.passes->drawFullScreen(*kernel_.program, *copied, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        // Without a blur the first texture is already the result and no second one is made.
        if (sigma <= 0) {
            copied->setLabel(QStringLiteral("SVMetalShadow.outputTexture"));
            return copied;
        }
        const TexturePtr result = Texture::create(PixelFormat::r8, width, height);
        result->setLabel(QStringLiteral("SVMetalShadow.outputTexture"));
        kernel_.passes->gaussianBlur(*copied, *result, float(sigma));
        return result;
    } catch (const platform::gpu::GpuError &) {
        return nullptr;
    }
}

SVMetalShadow::~SVMetalShadow()
{
}
