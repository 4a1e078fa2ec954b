#pragma once

#include "SVMetalKernelProgram.h"

#include "platform/gpu/EglContext.h"
#include "platform/gpu/Passes.h"
#include "platform/gpu/Texture.h"

#include <QString>
#include <memory>
#include <mutex>

// Turns the alpha of a texture into a one-channel (r8) texture: blurred and padded for drop shadows, or
// as it is for masks. It draws on a context of its own in the process's share group and waits for the GPU
// before it hands the new texture back. Every failure gives none, silently.
class SVMetalShadow {
public:
    // The instance of the function "copyAlphaChannel".
    static SVMetalShadow &shared();
    explicit SVMetalShadow(const QString &functionName);
    // Releases its GL objects in its own context (after the runs still queued).
    ~SVMetalShadow();
    SVMetalShadow(const SVMetalShadow &) = delete;
    SVMetalShadow &operator=(const SVMetalShadow &) = delete;

    const QString &functionName() const { return kernel_.functionName; }
    bool hasPipeline() const { return kernel_.program != nullptr; }

    // The input's alpha, padded by ceil(radius) texels on every side and blurred with a Gaussian of sigma
    // radius / 2. A negative or non-finite radius counts as 0 (no padding, no blur).
    platform::gpu::TexturePtr generate(const platform::gpu::Texture &input, double radius);
    // The input's alpha at the input's size.
    platform::gpu::TexturePtr copyAlphaChannel(const platform::gpu::Texture &input);

private:
    platform::gpu::TexturePtr alpha(const platform::gpu::Texture &input, int padding, double sigma);

    SVMetalKernelProgram kernel_;
    std::mutex mutex_;
};
