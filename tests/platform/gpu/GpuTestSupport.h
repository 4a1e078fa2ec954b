#pragma once

#include "platform/gpu/EglContext.h"
#include "platform/gpu/Texture.h"

#include <QImage>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace gputest {

// Every test of this fixture runs with a fresh headless context current. A context that cannot be made
// throws out of SetUp, and the test fails with EGL's reason.
class GpuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        context = platform::gpu::EglContext::create();
        context->makeCurrent();
    }
    void TearDown() override
    {
        if (context)
            context->doneCurrent();
    }

    std::unique_ptr<platform::gpu::EglContext> context;
};

// A float texture from one RGBA value per texel, row 0 first.
inline platform::gpu::TexturePtr floatTexture(int width, int height, const std::vector<float> &rgba)
{
    auto texture = platform::gpu::Texture::create(platform::gpu::PixelFormat::rgba32f, width, height);
    texture->upload(rgba.data());
    return texture;
}

inline std::vector<float> flat(int width, int height, float r, float g, float b, float a)
{
    std::vector<float> values;
    values.reserve(static_cast<std::size_t>(width) * height * 4);
    for (int i = 0; i < width * height; ++i)
        values.insert(values.end(), {r, g, b, a});
    return values;
}

// Channel `c` of texel (x, y) in readFloats() output of an RGBA texture `width` wide.
inline float at(const std::vector<float> &values, int width, int x, int y, int c = 0)
{
    return values[(static_cast<std::size_t>(y) * width + x) * 4 + c];
}

} // namespace gputest
