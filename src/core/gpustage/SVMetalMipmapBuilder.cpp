/*
 * Draws the smaller mip levels of a texture, scaled copies of pictures and debug tints with passes
 * on a private context. The drawing methods first test context_, then take mutex_, then enter the
 * context, so that one thread at a time has it current. Errors during drawing stay inside: the
 * mipmap method keeps what was drawn, and the copy method returns null if scaling fails.
 */
#include "SVMetalMipmapBuilder.h"

#include "SVMetalUniforms.h"

#include "platform/gpu/Buffer.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Framebuffer.h"
#include "platform/gpu/GpuError.h"

#include <epoxy/gl.h>

using platform::gpu::Texture;

SVMetalMipmapBuilder &SVMetalMipmapBuilder::shared()
{
    // Never destroyed: its GL objects could not be deleted once the process's contexts are gone.
    static SVMetalMipmapBuilder *const builder = new SVMetalMipmapBuilder;
    return *builder;
}

SVMetalMipmapBuilder::SVMetalMipmapBuilder()
{
    try {
        auto context = platform::gpu::Device::shared().makeContext();
        const platform::gpu::EglContext::Scope scope(*context);
        library_ = std::make_unique<platform::gpu::ShaderLibrary>();
        passes_ = std::make_unique<platform::gpu::Passes>(*library_);
        // A missing debug shader is caught on its own, so it costs only the tints and not the
        // scaling.
        try {
            debugMipmapProgram_ = library_->program(QStringLiteral("vertexFullScreen"), QStringLiteral("debugMipmap"));
        } catch (const platform::gpu::GpuError &) {
            debugMipmapProgram_.reset();
        }
        // Set last, so a non-null context_ means that library_ and passes_ exist; the other
        // methods rely on this.
        context_ = std::move(context);
    } catch (const platform::gpu::GpuError &) {
        passes_.reset();
        library_.reset();
    }
}

void SVMetalMipmapBuilder::setDebugMipmap(bool debug)
{
    // Stored before it is sent, so a subscriber that asks debugMipmap() already gets the new
    // value.
    debugMipmap_ = debug;
    debugMipmapSubject_.send(debug);
}

std::array<float, 9> SVMetalMipmapBuilder::sharpenKernel()
{
    const std::array<float, 9> binomial = {1, 2, 1, 2, 4, 2, 1, 2, 1};
    std::array<float, 9> kernel{};
    // The centre is 2 - 4/16 = 1.75, each edge -0.125 and each corner -0.0625: 1.75 - 0.5 - 0.25 =
    // 1, so flat areas keep their brightness.
    for (std::size_t i = 0; i < kernel.size(); ++i)
        kernel[i] = (i == 4 ? 2.0f : 0.0f) - binomial[i] / 16;
    return kernel;
}

SVFloat4 SVMetalMipmapBuilder::color(int level) const
{
    const int count = static_cast<int>(debugColors_.size());
    // Adding count before the second remainder keeps the index from going negative: level 1 gives
    // 0, level 4 gives 0 again, and level 0 gives -1 + 3 = 2.
    return debugColors_[static_cast<std::size_t>((((level - 1) % count) + count) % count)];
}

float SVMetalMipmapBuilder::debugStride(int level)
{
    // Shifting a 64-bit value by 64 or more, or by a negative count, is undefined, hence the
    // guard. Level 1 gives 128, level 8 gives 1 and level 9 already 0.
    return level >= 64 || level < 0 ? 0.0f : float(256ull >> level);
}

void SVMetalMipmapBuilder::createHighQualityMipmapLevels(Texture &texture, double blurLevel0, bool sharpenLevels)
{
    if (!context_)
        return;
    const std::lock_guard lock(mutex_);
    const platform::gpu::EglContext::Scope scope(*context_);
    const int levels = texture.levelCount();
    try {
        if (blurLevel0 > 0)
            passes_->gaussianBlur(texture, texture, float(blurLevel0), 0);
        // Must run upwards, since each level is made from the one just filled. A 20000 wide level
        // 0 is scaled bilinearly to 10000, and from there on Lanczos takes over.
        for (int level = 1; level < levels; ++level) {
            if (scalesBilinear(texture.width(level - 1)))
                passes_->bilinearScale(texture, level - 1, texture, level);
            else
                passes_->lanczosScale(texture, level - 1, texture, level);
        }
        // Runs after the scaling so that no level is made from a sharpened one. Each result goes
        // through a scratch texture because the convolution cannot write the level it is reading.
        if (sharpenLevels) {
            const std::array<float, 9> kernel = sharpenKernel();
            for (int level = 1; level < levels; ++level) {
                const auto scratch = Texture::create(texture.format(), texture.width(level), texture.height(level));
                passes_->convolve3x3(texture, level, *scratch, 0, kernel);
                passes_->copy(*scratch, 0, texture, level);
            }
        }
    } catch (const platform::gpu::GpuError &) {
        // A level that cannot be drawn into keeps what it holds; the texture stays usable.
    }
}

platform::gpu::TexturePtr SVMetalMipmapBuilder::createPrefilteredCopy(platform::gpu::TexturePtr &source, int width,
                                                                      int height, double blur, double band)
{
    if (!context_ || !source)
        return nullptr;
    const std::lock_guard lock(mutex_);
    const platform::gpu::EglContext::Scope scope(*context_);
    platform::gpu::TexturePtr copy;
    try {
        copy = Texture::create(source->format(), width, height);
        // The source's width picks the filter, not the copy's; band matters only to Lanczos.
        if (scalesBilinear(source->width()))
            passes_->bilinearScale(*source, 0, *copy, 0);
        else
            passes_->lanczosScale(*source, 0, *copy, 0, float(band));
    } catch (const platform::gpu::GpuError &) {
        // Returns before any reset, so the caller still has the source and can try another way.
        return nullptr;
    }
    if (blur > 0) {
        // A software rasteriser frees a texture's pixels only once the passes that read it have run: the
        // picture and the scale's work texture go before the blur makes its own.
        source.reset();
        glFinish();
        try {
            passes_->gaussianBlur(*copy, *copy, float(blur), 0);
        } catch (const platform::gpu::GpuError &) {
            // The copy stays as scaled.
        }
    }
    source.reset();
    // The scope's end waits for the passes, so the copy is whole when another context reads it.
    return copy;
}

void SVMetalMipmapBuilder::setDebugColors(Texture &texture)
{
    if (!context_ || !debugMipmapProgram_ || texture.levelCount() < 2)
        return;
    const std::lock_guard lock(mutex_);
    const platform::gpu::EglContext::Scope scope(*context_);
    platform::gpu::Buffer record(platform::gpu::Buffer::Kind::uniform, sizeof(SVMetalUniformsDebugMipmap));
    debugMipmapProgram_->bindUniformBlock("DebugMipmapUniforms", 0);
    // The colours repeat while the stripes halve: level 1 is red at 128, level 2 green at 64,
    // level 3 blue at 32, level 4 red at 16.
    for (int level = 1; level < texture.levelCount(); ++level) {
        const SVMetalUniformsDebugMipmap uniforms(color(level), debugStride(level));
        record.write(0, &uniforms, sizeof(uniforms));
        record.bindUniform(0);
        // The tint is blended over the level, so the pass never reads the level it writes.
        passes_->drawFullScreen(*debugMipmapProgram_, texture, level, true);
    }
}

SVMetalMipmapBuilder::~SVMetalMipmapBuilder()
{
    if (!context_)
        return;
    // The GL objects must go while their context is current, and the passes before the library
    // they were built on.
    const platform::gpu::EglContext::Scope scope(*context_);
    debugMipmapProgram_.reset();
    passes_.reset();
    library_.reset();
}
