#pragma once

#include "SVMetalKernelProgram.h"

#include "SVMetalUniforms.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/gpu/EglContext.h"
#include "platform/gpu/Passes.h"
#include "platform/gpu/Texture.h"

#include <QImage>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class SVVisualObject;
struct SVColorCorrectionEffectValues;
struct SVGrayscaleEffectValues;
struct SVSepiaEffectValues;

// Applies a kernel of the shader library, with a layer's effect record, to a texture or an image outside
// the stage: the thumbnail filter shows a layer's chroma key, colour correction, grayscale and sepia on its
// thumbnail.
// It owns a context in the process's share group and runs each job on a serial queue of its own: every
// completion handler is called exactly once, on that queue after a run, or at once on the calling thread
// when the filter cannot run.
class SVMetalFilter {
public:
    // The thumbnail filter ("thumbnailFilter").
    static SVMetalFilter &sharedThumbnailFilter();
    // Makes it the filter of every layer's fresh thumbnail; once, at start-up.
    static void installThumbnailFilter();
    explicit SVMetalFilter(const QString &functionName);
    // Releases its GL objects in its own context (after the runs still queued).
    ~SVMetalFilter();
    SVMetalFilter(const SVMetalFilter &) = delete;
    SVMetalFilter &operator=(const SVMetalFilter &) = delete;

    const QString &functionName() const { return kernel_.functionName; }
    bool hasPipeline() const { return kernel_.program != nullptr; }

    // The result read back into an image (the CPU's copy) and the texture that holds it; none and none
    // when the run fails. The input must be a texture of the process's share group.
    using TextureCompletion = std::function<void(std::optional<QImage>, platform::gpu::TexturePtr)>;
    void apply(platform::gpu::TexturePtr inputTexture, const SVMetalUniformsEffects &effects,
               TextureCompletion completion);
    using ImageCompletion = std::function<void(std::optional<QImage>)>;
    // An image without any of the four effects comes back unchanged, at once.
    void apply(const QImage &inputImage, const SVMetalUniformsEffects &effects, ImageCompletion completion);
    void process(const SVVisualObject &visualObject, const QImage &inputImage, ImageCompletion completion);

    // The effect record of a layer's thumbnail: every amount taken at the middle of the lifetime.
    static SVMetalUniformsEffects effectsUniforms(const SVVisualObject &visualObject);
    static SVMetalUniformsEffects effectsUniforms(const SVColorCorrectionEffectValues &colorCorrection,
                                                  const SVGrayscaleEffectValues &grayscale,
                                                  const SVSepiaEffectValues &sepia);
    // Whether the record switches any of the four effects on.
    static bool anyEffect(const SVMetalUniformsEffects &effects);

private:
    // The run on the queue, with the context current; none when it fails.
    platform::gpu::TexturePtr run(const platform::gpu::Texture &input, const SVMetalUniformsEffects &effects);

    SVMetalKernelProgram kernel_;
    std::shared_ptr<platform::DispatchQueue> queue_;
};
