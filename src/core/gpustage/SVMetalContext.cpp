/*
 * Builds the GPU objects one stage view draws with and keeps its stage textures at the right size.
 * The constructor works in a fixed order: shader library, catalogue pipelines, film-effect
 * texture, sampler, then the subscription to the mipmap debug flag. A pipeline or film-effect
 * picture that cannot be made leaves an empty pointer and construction goes on, so callers have to
 * expect empty results. Later calls add to this state on demand: variants without slide effects
 * are made and remembered at first request, and stage textures are replaced when their whole-pixel
 * size changes.
 */
#include "SVMetalContext.h"

#include "SVMetalMipmapBuilder.h"
#include "SVMetalRenderer.h"

#include "model/SVModelPreferences.h"

#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/gpu/Framebuffer.h"
#include "platform/gpu/GpuError.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <cmath>
#include <mutex>

namespace {

using platform::gpu::BlendState;

// A size in whole pixels; a value that is not finite counts as 0.
int wholePixels(double value)
{
    // The cast drops the fraction, so 1919.9 becomes 1919. The finite check comes first because
    // converting an infinity or a NaN to int is undefined.
    return std::isfinite(value) ? static_cast<int>(value) : 0;
}

BlendState dashedBlend()
{
    BlendState blend;
    // The source colour is weighted by what the destination lacks: over a channel at 0.25 it
    // counts for 75 percent, over a channel at 1 for nothing. The remaining factors stay at the
    // defaults of BlendState.
    blend.sourceRGB = BlendState::Factor::oneMinusDestinationColor;
    return blend;
}

// The film-effect picture, decoded once per process when it is one of the program's own resources (every stage
// view's context uploads the same one); a file elsewhere is read each time.
QImage filmEffectImage(const QString &path)
{
    if (!path.startsWith(QLatin1Char(':')))
        return QImage(path);
    static std::mutex mutex;
    static QHash<QString, QImage> decoded;
    // Held while decoding too, so a second context asking for the same path waits for the first
    // decode and does not repeat it.
    const std::lock_guard lock(mutex);
    if (const auto found = decoded.constFind(path); found != decoded.constEnd())
        return found.value();
    const QImage image(path);
    // A picture that failed to decode is stored as well, as a null image, and is not tried again
    // in this process. Returning a QImage is cheap, since copies share their pixels.
    decoded.insert(path, image);
    return image;
}

} // namespace

const std::vector<SVMetalContext::CatalogueRow> &SVMetalContext::catalogue()
{
    // Every Pipeline enumerator needs exactly one row: the number of rows sizes pipelines_, and
    // the enumerator's value is the index into it. An enumerator without a row would leave its
    // slot empty or push the last index past the end. The blend of a kernel row is not used, as
    // buildKernel() turns blending off.
    static const std::vector<CatalogueRow> rows = {
        {Pipeline::basic, "fragmentBasic", false, BlendState::premultipliedOver()},
        {Pipeline::layerSelectionLayer, "fragmentSelectionFrameLayer", false, BlendState::premultipliedOver()},
        {Pipeline::layerSelectionMask, "fragmentSelectionFrameMask", false, BlendState::premultipliedOver()},
        {Pipeline::dashedRoundedRectLayer, "fragmentDashedRoundedRectLayer", false, dashedBlend()},
        {Pipeline::dashedRoundedRectMask, "fragmentDashedRoundedRectMask", false, dashedBlend()},
        {Pipeline::transitionBasic, "fragmentTransitionBasic", false, BlendState::premultipliedOver()},
        {Pipeline::transitionShadow, "fragmentTransitionShadow", false, BlendState::premultipliedOver()},
        {Pipeline::transitionCut, "fragmentTransitionCut", false, BlendState::premultipliedOver()},
        {Pipeline::transitionFade, "fragmentTransitionFade", false, BlendState::premultipliedOver()},
        {Pipeline::transitionDissolve, "fragmentTransitionDissolve", false, BlendState::premultipliedOver()},
        {Pipeline::transitionWipeLinear, "fragmentTransitionWipeLinear", false, BlendState::premultipliedOver()},
        {Pipeline::transitionWipeCircular, "fragmentTransitionWipeCircular", false, BlendState::premultipliedOver()},
        {Pipeline::transitionWipeAngular, "fragmentTransitionWipeAngular", false, BlendState::premultipliedOver()},
        {Pipeline::transitionFlash, "fragmentTransitionFlash", false, BlendState::premultipliedOver()},
        {Pipeline::transitionPixelate, "fragmentTransitionPixelate", false, BlendState::premultipliedOver()},
        {Pipeline::transitionBrokenTube, "fragmentTransitionBrokenTube", false, BlendState::premultipliedOver()},
        {Pipeline::transitionPageCurl, "fragmentTransitionPageCurl", false, BlendState::premultipliedOver()},
        {Pipeline::fixPixelFormat, "fixPixelFormatShader", true, {}},
        {Pipeline::bilateralBlur, "bilateralBlurShader", true, {}},
        {Pipeline::watercolorEffect, "comicFillShader", true, {}},
        {Pipeline::comicEffect, "comicEffectShader", true, {}},
    };
    return rows;
}

std::shared_ptr<SVMetalContext> SVMetalContext::make(std::shared_ptr<platform::gpu::Context> device,
                                                     PixelFormat pixelFormat)
{
    return make(std::move(device), pixelFormat, Resources{});
}

std::shared_ptr<SVMetalContext> SVMetalContext::make(std::shared_ptr<platform::gpu::Context> device,
                                                     PixelFormat pixelFormat, const Resources &resources)
{
    if (!device)
        return nullptr;
    // The constructor is protected, which std::make_shared cannot reach, hence the plain new.
    return std::shared_ptr<SVMetalContext>(new SVMetalContext(std::move(device), pixelFormat, resources));
}

SVMetalContext::SVMetalContext(std::shared_ptr<platform::gpu::Context> device, PixelFormat pixelFormat,
                               const Resources &resources)
    : device_(std::move(device)), pixelFormat_(pixelFormat)
{
    platform::logRender().verbose(QStringLiteral("SVMetalContext.init(device:pixelFormat:) - GPU: ") +
                                  device_->renderer());
    auto library = std::make_unique<platform::gpu::ShaderLibrary>(resources.shaderRoot);
    // The vertex function shared by all render pipelines serves as the test that the shader root
    // is usable. Without it library_ stays empty, and every pipeline of the catalogue does too.
    if (library->hasFunction(QStringLiteral("vertexGeneric"))) {
        library_ = std::move(library);
        if (const void *group = device_->deviceShareGroup())
            sharedLibrary_ = platform::gpu::ShaderLibrary::ofShareGroup(group, resources.shaderRoot);
    }

    // Both libraries must be settled before this loop, because pipelineLibrary() chooses between
    // them. The buildPipeline() call is virtual, but during construction it runs this class's
    // version, so an override in a subclass has no part in building the catalogue.
    pipelines_.resize(catalogue().size());
    for (const CatalogueRow &row : catalogue()) {
        const QString function = QString::fromLatin1(row.function);
        pipelines_[static_cast<std::size_t>(row.pipeline)] =
            row.kernel ? (library_ ? buildKernel(*pipelineLibrary(), function) : nullptr)
                       : buildPipeline(QStringLiteral("vertexGeneric"), function, row.blend);
    }

    if (QFile::exists(resources.filmEffectImage)) {
        const QImage image = filmEffectImage(resources.filmEffectImage);
        if (!image.isNull()) {
            try {
                // If the upload throws, the context goes on without a film-effect texture.
                filmEffect_ = Texture::fromImage(image, PixelFormat::rgba8, false);
                filmEffect_->setLabel(QStringLiteral("SVFilmEffect"));
            } catch (const platform::gpu::GpuError &) {
                filmEffect_.reset();
            }
        }
    }

    SVMetalMipmapBuilder &builder = SVMetalMipmapBuilder::shared();
    // The flag lives in its own shared allocation so that the subscription below can hold it
    // weakly. The callback never touches the context itself, and once the context has gone it
    // finds no flag and does nothing. The flag must exist before the subscription captures it.
    wantsDebugSampler_ = std::make_shared<std::atomic<bool>>(builder.debugMipmap());
    buildTextureSampler(builder.debugMipmap());
    // The flag changes on the main thread, where this context may not be current: only note the wish, and
    // let textureSampler() remake the sampler on the render thread.
    subscribers_.push_back(builder.debugMipmapPublisher().sink(
        [wanted = std::weak_ptr<std::atomic<bool>>(wantsDebugSampler_)](const bool &debug) {
            if (const auto flag = wanted.lock())
                flag->store(debug);
        }));
}

SVMetalContext::~SVMetalContext() = default;

SVMetalContext::RenderPipelinePtr SVMetalContext::pipeline(Pipeline which) const
{
    return pipelines_[static_cast<std::size_t>(which)];
}

SVMetalContext::RenderPipelinePtr SVMetalContext::withoutSlideEffects(const RenderPipelinePtr &pipeline)
{
    if (!pipeline || !pipeline->program)
        return pipeline;
    // The raw address is only a lookup key. The entry counts only if its weak pointer still leads
    // to this very pipeline; otherwise the address has been reused and the entry is dropped.
    if (const auto found = withoutSlideEffects_.find(pipeline.get()); found != withoutSlideEffects_.end()) {
        if (found->second.first.lock() == pipeline)
            return found->second.second;
        withoutSlideEffects_.erase(found);
    }
    // The program's key names its functions and defines: "vertex|fragment|define,define".
    const QStringList parts = pipeline->program->key().split(QLatin1Char('|'));
    RenderPipelinePtr variant;
    // For example, "vertexGeneric|fragmentTransitionFade|" splits into three parts, the last one
    // empty. SkipEmptyParts turns that last part into an empty list, and the variant is then built
    // with the slide-effects define alone. A key of another shape gets no variant.
    if (parts.size() == 3) {
        QStringList defines = parts[2].split(QLatin1Char(','), Qt::SkipEmptyParts);
        // A pipeline that already has the define is its own variant; adding it again would only
        // ask for the same program under another key.
        if (defines.contains(QLatin1String(withoutSlideEffectsDefine)))
            return pipeline;
        defines.append(QLatin1String(withoutSlideEffectsDefine));
        // The variant keeps the blend state and the other defines, so it can take the place of the
        // original in a pass.
        variant = buildPipeline(parts[0], parts[1], pipeline->blend, defines);
    }
    // The fallback is remembered like a real variant, so a build that failed is not repeated, and
    // not logged again, on every frame.
    if (!variant)
        variant = pipeline;
    withoutSlideEffects_[pipeline.get()] = {pipeline, variant};
    return variant;
}

int SVMetalContext::maxTextureSize() const
{
    return device_->maxTextureSize();
}

SVMetalContext::RenderPipelinePtr SVMetalContext::buildPipeline(const QString &vertexFunction,
                                                                const QString &fragmentFunction,
                                                                const BlendState &blend, const QStringList &values)
{
    if (!library_)
        return nullptr;
    try {
        // The context's pixel format goes into the pipeline along with the blend state, which is
        // passed as its six separate parts.
        return SVMetalRenderer::buildRenderPipeline(*device_, pixelFormat_, *pipelineLibrary(), vertexFunction,
                                                    fragmentFunction, blend.rgbOperation, blend.sourceRGB,
                                                    blend.destinationRGB, blend.alphaOperation, blend.sourceAlpha,
                                                    blend.destinationAlpha, values);
    } catch (const platform::gpu::GpuError &error) {
        platform::logRender().error(
            instanceIdentifier() +
            QStringLiteral(".buildPipeline(_:_:rgbBlendOperation:sourceRGBBlendFactor:destinationRGBBlendFactor:"
                           "alphaBlendOperation:sourceAlphaBlendFactor:destinationAlphaBlendFactor:values:) - ") +
            error.message());
        return nullptr;
    }
}

SVMetalContext::RenderPipelinePtr SVMetalContext::buildPipeline(const QString &kernelFunction)
{
    // Kernels outside the catalogue may set uniforms of their own: they stay this context's.
    return library_ ? buildKernel(*library_, kernelFunction) : nullptr;
}

SVMetalContext::RenderPipelinePtr SVMetalContext::buildKernel(platform::gpu::ShaderLibrary &library,
                                                              const QString &kernelFunction)
{
    // Checked ahead of the build so that an unknown function gives an empty result without a log
    // line; only a failure in the build below is logged.
    if (!library.hasFunction(kernelFunction))
        return nullptr;
    try {
        auto made = std::make_shared<platform::gpu::RenderPipeline>();
        made->program = library.program(QStringLiteral("vertexFullScreen"), kernelFunction);
        // A kernel computes the final value of each pixel, so its output has to replace what the
        // target holds instead of mixing with it.
        made->blend.enabled = false;
        made->label = kernelFunction;
        return made;
    } catch (const platform::gpu::GpuError &error) {
        platform::logRender().error(instanceIdentifier() + QStringLiteral(".buildPipeline(_:) - ") + error.message());
        return nullptr;
    }
}

void SVMetalContext::updateIntermediateTextures(QSizeF size)
{
    updateOutgoingTexture(size);
    updateIncomingTexture(size);
}

void SVMetalContext::updateOutgoingTexture(QSizeF size)
{
    // Each side is sized on its own, so the outgoing texture can be remade while the incoming one
    // keeps its picture.
    updateSide(size, outgoing_, outgoingSecondary_, QStringLiteral("outgoing layers"));
}

void SVMetalContext::updateIncomingTexture(QSizeF size)
{
    updateSide(size, incoming_, incomingSecondary_, QStringLiteral("incoming & active layers"));
}

void SVMetalContext::updateSide(QSizeF size, TexturePtr &primary, TexturePtr &secondary, const QString &label)
{
    const int width = wholePixels(size.width());
    const int height = wholePixels(size.height());
    // The old textures stay in place for an empty size, for instance while a view has no area yet.
    if (width <= 0 || height <= 0)
        return;
    // Compares whole pixels: going from 1920.2 to 1920.7 keeps the texture and its contents. Only
    // the primary texture is compared; the secondary one follows it.
    if (primary && primary->width() == width && primary->height() == height)
        return;
    // The new texture replaces the old one even when it could not be made. The side is then empty,
    // and the next call with a usable size tries again.
    primary = createTexture(size);
    if (primary)
        primary->setLabel(label);
    // A secondary texture is only ever replaced here, never introduced: a side that has none stays
    // without one until its setter supplies it.
    if (secondary) {
        secondary = createTexture(size);
        if (secondary)
            secondary->setLabel(label);
    }
}

SVMetalContext::TexturePtr SVMetalContext::createTexture(QSizeF size)
{
    const int width = wholePixels(size.width());
    const int height = wholePixels(size.height());
    if (width <= 0 || height <= 0)
        return nullptr;
    try {
        // The format is fixed and does not follow pixelFormat_, which describes the drawable.
        return Texture::create(PixelFormat::bgra8, width, height, 1);
    } catch (const platform::gpu::GpuError &) {
        return nullptr;
    }
}

SVMetalContext::RenderPassDescriptor SVMetalContext::renderPassDescriptor(TexturePtr texture,
                                                                          const ClearColor &clearColor)
{
    // Decided before the return statement, which moves the texture away. The null check keeps an
    // empty texture from matching an unset destination and being taken for the frame.
    const bool frame = texture && texture == destinationTexture();
    return {std::move(texture), clearColor,
            frame ? RenderPassDescriptor::Origin::upperLeft : RenderPassDescriptor::Origin::lowerLeft};
}

std::shared_ptr<platform::gpu::Sampler> SVMetalContext::buildTextureSampler(bool debug)
{
    // Callers that still hold the previous sampler keep it alive through their own pointer.
    textureSampler_ = std::make_shared<platform::gpu::Sampler>(debug);
    return textureSampler_;
}

std::shared_ptr<platform::gpu::Sampler> SVMetalContext::textureSampler()
{
    const bool wanted = wantsDebugSampler_->load();
    // Compares the wish with what the present sampler was built for, so a flag switched on and off
    // again between two calls costs no rebuild.
    if (!textureSampler_ || textureSampler_->nearestMipFilter() != wanted)
        buildTextureSampler(wanted);
    return textureSampler_;
}

bool SVMetalContext::debugRendering() const
{
    return platform::prefs().boolValue(SVModelPreferences::shared().debugRendering);
}
