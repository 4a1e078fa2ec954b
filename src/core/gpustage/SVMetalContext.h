#pragma once

#include "SVRenderMode.h"

#include "platform/foundation/Cancellable.h"
#include "platform/foundation/HVInstanceInfoMixin.h"
#include "platform/gpu/CommandBuffer.h"
#include "platform/gpu/Context.h"
#include "platform/gpu/Framebuffer.h"
#include "platform/gpu/Pipeline.h"
#include "platform/gpu/RenderCommandEncoder.h"
#include "platform/gpu/RenderPassDescriptor.h"
#include "platform/gpu/ShaderLibrary.h"
#include "platform/gpu/Texture.h"

#include <QSizeF>
#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// The GPU state of one stage view: its GL context (the "device"), the drawable's pixel format, the shader
// library, the texture of the frame being drawn, the stage textures of the outgoing and incoming slides,
// the film-effect texture, the sampler, the view's geometry and the fixed catalogue of pipelines, built
// once when the context is made. Used on the thread that renders its view, with its GL context current.
//
// Which way the stage's textures run: the stage textures (and every other pass of the stage) hold the
// stage as GL draws it, row 0 at the stage's bottom, as the texture coordinates of layers and
// transitions expect. The frame drawn into the destination texture is what leaves the stage (windows,
// full screen, previews, export): its pass puts the stage's top into row 0, as QImage, uploads, readbacks
// and the window's blit count rows. renderPassDescriptor() is the one place that decides this.
class SVMetalContext : public HVInstanceInfoMixin {
public:
    using Texture = platform::gpu::Texture;
    using TexturePtr = platform::gpu::TexturePtr;
    using PixelFormat = platform::gpu::PixelFormat;
    using BlendState = platform::gpu::BlendState;
    using RenderPipelinePtr = platform::gpu::RenderPipelinePtr;
    using RenderPassDescriptor = platform::gpu::RenderPassDescriptor;
    using ClearColor = RenderPassDescriptor::ClearColor;
    using RenderCommandEncoderPtr = platform::gpu::RenderCommandEncoderPtr;

    // The catalogue, in the order in which it is built. Render pipelines draw with "vertexGeneric" and
    // the vertex layout of SVVertex; the kernels run as full-screen passes.
    enum class Pipeline {
        basic,
        layerSelectionLayer,
        layerSelectionMask,
        dashedRoundedRectLayer,
        dashedRoundedRectMask,
        transitionBasic,
        transitionShadow,
        transitionCut,
        transitionFade,
        transitionDissolve,
        transitionWipeLinear,
        transitionWipeCircular,
        transitionWipeAngular,
        transitionFlash,
        transitionPixelate,
        transitionBrokenTube,
        transitionPageCurl,
        fixPixelFormat,
        bilateralBlur,
        watercolorEffect,
        comicEffect,
    };
    struct CatalogueRow {
        Pipeline pipeline;
        const char *function;
        bool kernel;
        BlendState blend;
    };
    static const std::vector<CatalogueRow> &catalogue();

    // Where the context finds its shader functions and its film-effect image.
    struct Resources {
        QString shaderRoot = QString::fromLatin1(platform::gpu::ShaderLibrary::defaultRoot);
        QString filmEffectImage = QStringLiteral(":/slidovia/images/SVFilmEffect.png");
    };

    // No context without a device. Otherwise always a context, whatever could not be built. The device
    // must be current on the calling thread.
    static std::shared_ptr<SVMetalContext> make(std::shared_ptr<platform::gpu::Context> device, PixelFormat pixelFormat,
                                                const Resources &resources);
    static std::shared_ptr<SVMetalContext> make(std::shared_ptr<platform::gpu::Context> device,
                                                PixelFormat pixelFormat = PixelFormat::bgra8);
    ~SVMetalContext() override;

    const std::shared_ptr<platform::gpu::Context> &device() const { return device_; }
    PixelFormat pixelFormat() const { return pixelFormat_; }
    // Empty when the shader functions cannot be found.
    platform::gpu::ShaderLibrary *library() const { return library_.get(); }
    // Where render pipelines whose parameters all go through records take their programs: compiled once for
    // every context of the process's share group, or this context's own library outside it. Programs that
    // take uniforms set per pass come from library(). Empty when the shader functions cannot be found.
    platform::gpu::ShaderLibrary *pipelineLibrary() const
    {
        return sharedLibrary_ ? sharedLibrary_.get() : library_.get();
    }

    virtual ClearColor clearColor() const { return clearColor_; }
    virtual void setClearColor(const ClearColor &color) { clearColor_ = color; }
    virtual TexturePtr destinationTexture() const { return destinationTexture_; }
    virtual void setDestinationTexture(TexturePtr texture) { destinationTexture_ = std::move(texture); }
    // The frame's command buffer, set by the view before it asks its render delegate for the frame.
    using CommandBufferPtr = platform::gpu::CommandBufferPtr;
    virtual CommandBufferPtr commandBuffer() const { return commandBuffer_; }
    virtual void setCommandBuffer(CommandBufferPtr buffer) { commandBuffer_ = std::move(buffer); }
    // The encoder of the pass open now, which the renderers draw through; the stage renderer sets it.
    virtual RenderCommandEncoderPtr renderCommandEncoder() const { return renderCommandEncoder_; }
    virtual void setRenderCommandEncoder(RenderCommandEncoderPtr encoder)
    {
        renderCommandEncoder_ = std::move(encoder);
    }
    // The sampler of layer and transition fragments; remade here when the mipmap debug flag changed since
    // it was built (the flag may change on a thread where this context is not current).
    virtual std::shared_ptr<platform::gpu::Sampler> textureSampler();
    virtual SVRenderMode renderMode() const { return renderMode_; }
    virtual void setRenderMode(SVRenderMode mode) { renderMode_ = mode; }
    virtual double pixelAspectRatio() const { return pixelAspectRatio_; }
    virtual void setPixelAspectRatio(double ratio) { pixelAspectRatio_ = ratio; }
    virtual QSizeF viewSize() const { return viewSize_; }
    virtual void setViewSize(QSizeF size) { viewSize_ = size; }
    virtual QSizeF drawableSize() const { return drawableSize_; }
    virtual void setDrawableSize(QSizeF size) { drawableSize_ = size; }
    virtual float contentScaleFactor() const { return contentScaleFactor_; }
    virtual void setContentScaleFactor(float factor) { contentScaleFactor_ = factor; }
    virtual TexturePtr outgoingStageTexture() const { return outgoing_; }
    virtual void setOutgoingStageTexture(TexturePtr texture) { outgoing_ = std::move(texture); }
    virtual TexturePtr incomingStageTexture() const { return incoming_; }
    virtual void setIncomingStageTexture(TexturePtr texture) { incoming_ = std::move(texture); }
    virtual TexturePtr outgoingSecondaryStageTexture() const { return outgoingSecondary_; }
    virtual void setOutgoingSecondaryStageTexture(TexturePtr texture) { outgoingSecondary_ = std::move(texture); }
    virtual TexturePtr incomingSecondaryStageTexture() const { return incomingSecondary_; }
    virtual void setIncomingSecondaryStageTexture(TexturePtr texture) { incomingSecondary_ = std::move(texture); }
    virtual TexturePtr filmEffectTexture() const { return filmEffect_; }
    virtual void setFilmEffectTexture(TexturePtr texture) { filmEffect_ = std::move(texture); }
    // A pipeline of the catalogue; empty when it could not be built.
    RenderPipelinePtr pipeline(Pipeline which) const;
    // The variant of a transition pipeline with the slide effects compiled out, for frames on which neither
    // slide has one: the software rasteriser otherwise pays for every effect's code on every pixel. Made on
    // first use with the context current; the pipeline itself when the variant cannot be built.
    RenderPipelinePtr withoutSlideEffects(const RenderPipelinePtr &pipeline);
    // The define that compiles the slide effects out of the transition functions.
    static constexpr const char *withoutSlideEffectsDefine = "tc_withoutSlideEffects";

    // The device's GL_MAX_TEXTURE_SIZE: the largest side of one texture; larger images are cut into tiles.
    virtual int maxTextureSize() const;

    // A render pipeline of two functions with a blend state and function-constant values (preprocessor
    // defines of the variant); none without a library or when building fails (logged on the render log).
    // Its program is compiled once for every context of the process's share group (its parameters go
    // through records), the catalogue's with it; other programs are this context's own.
    virtual RenderPipelinePtr buildPipeline(const QString &vertexFunction, const QString &fragmentFunction,
                                            const BlendState &blend = BlendState::premultipliedOver(),
                                            const QStringList &values = {});
    // A kernel run as a full-screen pass; none, silently, without a library or such a function; none with
    // a log line when building fails.
    virtual RenderPipelinePtr buildPipeline(const QString &kernelFunction);

    // Keeps both sides' stage textures at a size in pixels (see updateOutgoingTexture).
    virtual void updateIntermediateTextures(QSizeF size);
    // Remakes the side's primary texture only when the whole-pixel size changed, and its secondary texture
    // with it when there is one; a size of 0 or not finite changes nothing.
    virtual void updateOutgoingTexture(QSizeF size);
    virtual void updateIncomingTexture(QSizeF size);
    // A bgra8 texture without mipmaps, or none for a size of 0, below or not finite, or when it cannot be
    // made.
    virtual TexturePtr createTexture(QSizeF size);

    // One colour attachment on the texture, cleared to the colour and stored; top row first when the
    // texture is the destination texture.
    virtual RenderPassDescriptor renderPassDescriptor(TexturePtr texture, const ClearColor &clearColor = {0, 0, 0, 0});
    // Builds the sampler (mip filter nearest when debugging), stores it and returns it.
    virtual std::shared_ptr<platform::gpu::Sampler> buildTextureSampler(bool debug);
    // The user default "debugRendering", read at each call.
    virtual bool debugRendering() const;

protected:
    SVMetalContext(std::shared_ptr<platform::gpu::Context> device, PixelFormat pixelFormat, const Resources &resources);

private:
    void updateSide(QSizeF size, TexturePtr &primary, TexturePtr &secondary, const QString &label);
    RenderPipelinePtr buildKernel(platform::gpu::ShaderLibrary &library, const QString &kernelFunction);

    std::shared_ptr<platform::gpu::Context> device_;
    PixelFormat pixelFormat_;
    ClearColor clearColor_{0, 0, 0, 1};
    std::unique_ptr<platform::gpu::ShaderLibrary> library_;
    // The share group's library of render pipelines and of the catalogue; none outside the group.
    std::shared_ptr<platform::gpu::ShaderLibrary> sharedLibrary_;
    TexturePtr destinationTexture_;
    CommandBufferPtr commandBuffer_;
    RenderCommandEncoderPtr renderCommandEncoder_;
    std::shared_ptr<platform::gpu::Sampler> textureSampler_;
    SVRenderMode renderMode_ = SVRenderMode::letterbox;
    double pixelAspectRatio_ = 1.0;
    QSizeF viewSize_;
    QSizeF drawableSize_;
    float contentScaleFactor_ = 1.0f;
    TexturePtr outgoing_;
    TexturePtr incoming_;
    TexturePtr outgoingSecondary_;
    TexturePtr incomingSecondary_;
    TexturePtr filmEffect_;
    std::vector<RenderPipelinePtr> pipelines_;
    // Variants without slide effects, by the pipeline they were made from (held weakly, so that a pipeline
    // made later at the same address is not mistaken for it).
    std::map<const platform::gpu::RenderPipeline *,
             std::pair<std::weak_ptr<const platform::gpu::RenderPipeline>, RenderPipelinePtr>>
        withoutSlideEffects_;
    // The debug flag as last published; textureSampler() follows it.
    std::shared_ptr<std::atomic<bool>> wantsDebugSampler_;
    std::vector<platform::Cancellable> subscribers_;
};
