#pragma once

#include "SVMetalVector.h"

#include "platform/foundation/Subject.h"
#include "platform/gpu/EglContext.h"
#include "platform/gpu/Passes.h"
#include "platform/gpu/Pipeline.h"
#include "platform/gpu/Texture.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

// Fills the smaller mip levels of image textures with high-quality copies: an optional Gaussian pre-blur
// of level 0, Lanczos scaling from each level to the next (bilinear for very wide levels) and an optional
// sharpening of every smaller level. A debug mode tints every level from 1 on with a colour of its own.
// It draws on a context of its own in the process's share group (platform::gpu::Device), so it works
// on any texture made there; each call waits for the GPU before it returns. Calls from several threads
// take turns.
class SVMetalMipmapBuilder {
public:
    static SVMetalMipmapBuilder &shared();

    // Whether it has a GPU context and its passes; without one every operation does nothing.
    bool hasDevice() const { return context_ != nullptr; }

    bool debugMipmap() const { return debugMipmap_; }
    // Publishes the new value to the subscribers, on the calling thread (the main thread).
    void setDebugMipmap(bool debug);
    platform::Publisher<bool> &debugMipmapPublisher() { return debugMipmapSubject_; }

    // Fills levels 1 and up of a texture from level 0: with blurLevel0 > 0 a Gaussian of that sigma in
    // pixels blurs level 0 in place first; sharpening runs after all levels are scaled.
    void createHighQualityMipmapLevels(platform::gpu::Texture &texture, double blurLevel0, bool sharpenLevels = false);
    // A texture of `width` x `height` (no mip levels) holding level 0 of `source` scaled with the same filters
    // as the levels are, keeping `band` of the copy's own band where the Lanczos kernel scales it (see
    // SVSoftwareResample::stretch()); with blur > 0 a Gaussian of that sigma in the new texture's pixels
    // blurs it after.
    // Once the copy is scaled, `source` is let go (reset) and its pixels freed before the blur makes its work
    // texture, so that a large picture and the blur's work are never held at once; a blur that fails then
    // leaves the copy unblurred. None without a device or where the copy cannot be made (`source` is kept).
    platform::gpu::TexturePtr createPrefilteredCopy(platform::gpu::TexturePtr &source, int width, int height,
                                                    double blur, double band = 1.0);
    // Tints levels 1 and up with their debug colours.
    void setDebugColors(platform::gpu::Texture &texture);

    // Twice the identity minus the 3 x 3 binomial blur, rows top to bottom; the weights sum to 1.
    static std::array<float, 9> sharpenKernel();
    // The debug colour of a level: red, green, blue at a quarter alpha, from level 1 on, repeating.
    SVFloat4 color(int level) const;
    // The stripe width of a level's debug tint: 256 shifted right by the level (0 from level 64 on).
    static float debugStride(int level);
    // Levels wider than this are scaled with the bilinear filter rather than Lanczos.
    static constexpr int lanczosWidthLimit = 16299;
    static bool scalesBilinear(int sourceLevelWidth) { return sourceLevelWidth > lanczosWidthLimit; }

    const std::vector<SVFloat4> &debugColors() const { return debugColors_; }

private:
    SVMetalMipmapBuilder();
    ~SVMetalMipmapBuilder();

    std::unique_ptr<platform::gpu::EglContext> context_;
    std::unique_ptr<platform::gpu::ShaderLibrary> library_;
    std::unique_ptr<platform::gpu::Passes> passes_;
    platform::gpu::ProgramPtr debugMipmapProgram_;
    std::mutex mutex_;
    // Read by stage contexts on their render threads; set on the main thread.
    std::atomic<bool> debugMipmap_ = false;
    platform::Subject<bool> debugMipmapSubject_;
    std::vector<SVFloat4> debugColors_{{1, 0, 0, 0.25f}, {0, 1, 0, 0.25f}, {0, 0, 1, 0.25f}};
};
