/*
 * Turns a layer's effects into one uniform record and draws an image or texture through a shader
 * kernel with it. Control runs from process() through effectsUniforms() to apply(), which queues a
 * job that enters the kernel's context, draws with run() and reads the pixels back. The serial
 * queue lets one job at a time use that context. GPU errors end inside the job and reach the
 * caller as empty results.
 */
#include "SVMetalFilter.h"

#include "effects/SVChromaKeyEffectObject.h"
#include "effects/SVColorCorrectionEffectObject.h"
#include "effects/SVGrayscaleEffectObject.h"
#include "effects/SVSepiaEffectObject.h"
#include "engine/SVLayerEffectValues.h"
#include "layers/SVVisualObject.h"

#include "platform/gpu/Buffer.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/GpuError.h"
#include "platform/gpu/PixelReadback.h"

#include <algorithm>
#include <epoxy/egl.h>

using platform::gpu::PixelFormat;
using platform::gpu::Texture;
using platform::gpu::TexturePtr;

namespace {

// The amount curve is sampled at 0.5; values without a curve count as full strength.
double midLifetime(const EffectValuesProtocol &values)
{
    return values.amount ? values.amount->values().y(0.5) : 1.0;
}

} // namespace

SVMetalFilter &SVMetalFilter::sharedThumbnailFilter()
{
    // Never destroyed: its GL objects could not be deleted once the process's contexts are gone.
    static SVMetalFilter *const filter = new SVMetalFilter(QStringLiteral("thumbnailFilter"));
    return *filter;
}

// A failed shader build leaves kernel_.program null, and apply() then answers without queuing a
// job.
SVMetalFilter::SVMetalFilter(const QString &functionName)
    : kernel_(functionName, "EffectsUniforms"),
      queue_(platform::DispatchQueue::create(QStringLiteral("SVMetalFilter.") + functionName))
{
}

bool SVMetalFilter::anyEffect(const SVMetalUniformsEffects &effects)
{
    return effects.colorCorrectionEnabled || effects.grayscaleEnabled || effects.sepiaEnabled ||
           effects.chromaKeyEnabled;
}

// The chroma key is added to the finished record because the overload below does not take it.
SVMetalUniformsEffects SVMetalFilter::effectsUniforms(const SVVisualObject &visualObject)
{
    const auto colorCorrection = visualObject.effectColorCorrection();
    const auto grayscale = visualObject.effectGrayscale();
    const auto sepia = visualObject.effectSepia();
    SVMetalUniformsEffects record = effectsUniforms(
        colorCorrection ? colorCorrection->values() : SVColorCorrectionEffectValues{},
        grayscale ? grayscale->values() : SVGrayscaleEffectValues{}, sepia ? sepia->values() : SVSepiaEffectValues{});
    // A keyed layer's thumbnail shows what the stage keeps of it.
    if (const auto chromaKey = visualObject.effectChromaKey())
        record.setChromaKey(SVLayerEffectValues::ChromaKey(chromaKey->values()));
    return record;
}

SVMetalUniformsEffects SVMetalFilter::effectsUniforms(const SVColorCorrectionEffectValues &colorCorrection,
                                                      const SVGrayscaleEffectValues &grayscale,
                                                      const SVSepiaEffectValues &sepia)
{
    SVMetalUniformsEffects record(true);
    if (colorCorrection.enabled) {
        const float s = float(colorCorrection.saturation);
        const float c = float(colorCorrection.contrast - 1);
        const SVColor::Values tint =
            colorCorrection.tint ? colorCorrection.tint->values() : SVColor::Values{1, 1, 1, 1};
        // Blends a luma weight with the tinted channel by saturation, one input channel per
        // column. With s = 0.5 and no tint the red column is 0.5 * 0.299 + 0.5 = 0.6495 for red
        // and 0.1495 for green and blue; with s = 0 the three outputs are the same luma sum and
        // the tint has no effect.
        const auto column = [s](float luma, SVFloat4 tinted) {
            return SVFloat4{(1 - s) * luma + s * tinted.x, (1 - s) * luma + s * tinted.y, (1 - s) * luma + s * tinted.z,
                            0};
        };
        record.colorMatrix.columns[0] = column(0.299f, {float(tint.r), 0, 0, 0});
        record.colorMatrix.columns[1] = column(0.587f, {0, float(tint.g), 0, 0});
        record.colorMatrix.columns[2] = column(0.114f, {0, 0, float(tint.b), 0});
        record.colorMatrix.columns[3] = {0, 0, 0, 1};
        // Gamma 1 and above give j = 0, so k is 0 and gammaOffset 1. Gamma 0 gives j = 0.1, k =
        // -0.1 / 0.9 = -0.111 and gammaOffset 1.111.
        const float j = float(std::clamp((1 - colorCorrection.gamma) * 0.1, 0.0, 1.0));
        const float k = -j / (1 - j);
        // Scale and offset add up to 1: contrast 1 gives 0 and 1, contrast 2 gives 0.25 and 0.75.
        record.contrastScale = 0.25f * c;
        record.contrastOffset = 1 - 0.25f * c;
        record.contrastGamma = {c, k};
        record.gammaOffset = 1 - k;
        record.colorCorrectionGamma = float(colorCorrection.gamma);
        record.colorCorrectionAmount = float(midLifetime(colorCorrection));
        record.colorCorrectionEnabled = true;
    }
    // Sepia switches the grayscale part on as well, even where the grayscale effect itself is off.
    if (grayscale.enabled || sepia.enabled) {
        record.grayscaleWeights = {float(grayscale.red + 0.299), float(grayscale.green + 0.587),
                                   float(grayscale.blue + 0.114), 1.0f};
        if (sepia.enabled) {
            // Tone -1 to 1 becomes t 0 to 1; tone 0 gives t = 0.5 and the colour 0.79, 0.845,
            // 0.975.
            const float t = float(sepia.tone * 0.5 + 0.5);
            // Blue first, in the channel order of the stage's textures.
            record.sepiaColor = {1.02f - 0.46f * t, 0.93f - 0.17f * t, 0.8f + 0.35f * t, 1.0f};
            // Sepia's amount drives both parts; grayscale's own amount counts only when sepia is
            // off.
            record.grayscaleAmount = float(midLifetime(sepia));
            record.sepiaAmount = float(midLifetime(sepia));
            record.sepiaReserved = 0;
            record.sepiaStrength = 1;
            record.sepiaEnabled = true;
        } else {
            record.grayscaleAmount = float(midLifetime(grayscale));
        }
        record.grayscaleEnabled = true;
    }
    return record;
}

// Needs the kernel's context current. Uniform binding 0 and texture unit 0 must match those set in
// the SVMetalKernelProgram constructor. A GpuError passes through to the job in apply().
TexturePtr SVMetalFilter::run(const Texture &input, const SVMetalUniformsEffects &effects)
{
    const TexturePtr output = Texture::create(PixelFormat::bgra8, input.width(), input.height());
    output->setLabel(QStringLiteral("SVMetalFilter.outputTexture"));
    const platform::gpu::Buffer uniforms(platform::gpu::Buffer::Kind::uniform, sizeof(effects), &effects);
    uniforms.bindUniform(0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, input.id());
    kernel_.passes->drawFullScreen(*kernel_.program, *output, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    return output;
}

void SVMetalFilter::apply(TexturePtr inputTexture, const SVMetalUniformsEffects &effects, TextureCompletion completion)
{
    if (!kernel_.program || !inputTexture) {
        completion(std::nullopt, nullptr);
        return;
    }
    // What the caller's context drew into the input must reach the GPU before our context reads it.
    if (eglGetCurrentContext() != EGL_NO_CONTEXT)
        glFinish();
    // The job holds the filter by bare pointer, which stays valid because the destructor waits for
    // the queue.
    queue_->async([this, input = std::move(inputTexture), effects, completion = std::move(completion)] {
        std::optional<QImage> image;
        TexturePtr output;
        {
            // The inner block ends the scope before the handler is called, so the handler does not
            // run inside it.
            const platform::gpu::EglContext::Scope scope(*kernel_.context);
            try {
                output = run(*input, effects);
                platform::gpu::PixelReadback readback;
                image = readback.finish(readback.start(*output)).image();
            } catch (const platform::gpu::GpuError &) {
                output.reset();
                image.reset();
            }
        }
        if (output)
            completion(std::move(image), std::move(output));
        else
            completion(std::nullopt, nullptr);
    });
}

void SVMetalFilter::apply(const QImage &inputImage, const SVMetalUniformsEffects &effects, ImageCompletion completion)
{
    // Tested before the program, so an image without effects comes back even when the shaders
    // could not be built.
    if (!anyEffect(effects)) {
        completion(inputImage);
        return;
    }
    if (!kernel_.program || inputImage.isNull()) {
        completion(std::nullopt);
        return;
    }
    queue_->async([this, inputImage, effects, completion = std::move(completion)] {
        std::optional<QImage> result;
        {
            const platform::gpu::EglContext::Scope scope(*kernel_.context);
            try {
                const TexturePtr input = Texture::fromImage(inputImage, PixelFormat::rgba8);
                input->setLabel(QStringLiteral("SVMetalFilter.inputTexture"));
                const TexturePtr output = run(*input, effects);
                platform::gpu::PixelReadback readback;
                result = readback.finish(readback.start(*output)).image();
            } catch (const platform::gpu::GpuError &) {
                result.reset();
            }
        }
        completion(std::move(result));
    });
}

void SVMetalFilter::installThumbnailFilter()
{
    // Only stores the function: the shared filter is not built here but on the first call of
    // sharedThumbnailFilter(). The layer is dereferenced, so it must not be null.
    SVVisualObject::thumbnailEffectsFilterFunction() = [](const std::shared_ptr<SVVisualObject> &layer,
                                                          const QImage &image,
                                                          SVVisualObject::ThumbnailCompletion completion) {
        sharedThumbnailFilter().process(*layer, image, std::move(completion));
    };
}

// The layer is read here, on the calling thread; the queued job sees only the record, so later
// changes to the layer do not reach it.
void SVMetalFilter::process(const SVVisualObject &visualObject, const QImage &inputImage, ImageCompletion completion)
{
    apply(inputImage, effectsUniforms(visualObject), std::move(completion));
}

SVMetalFilter::~SVMetalFilter()
{
    // An empty synchronous job on a serial queue returns only after the jobs queued before it, so
    // none of them outlives the members.
    queue_->sync([] {});
}
