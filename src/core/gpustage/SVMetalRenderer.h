#pragma once

#include "SVMetalVector.h"
#include "SVRenderMode.h"
#include "engine/SVStageSettingsValues.h"
#include "engine/SVTime.h"
#include "platform/foundation/HVInstanceInfoMixin.h"
#include "platform/gpu/Pipeline.h"
#include "platform/gpu/RenderCommandEncoder.h"
#include "platform/gpu/Texture.h"
#include "slideshow/SVSettings.h"

#include <QSizeF>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

class SVMetalContext;
class SVStageViewProtocol;
namespace platform {
class DispatchGroup;
namespace gpu {
class Context;
class ShaderLibrary;
} // namespace gpu
} // namespace platform

// The base of every renderer: the stage view it draws into (held weakly), through which it reaches the
// view's GPU context and the encoder of the pass open now, the padding around the stage, the geometry every
// renderer shares and the film effect's random values. Pending main-queue work that a renderer coalesced
// under its instance identifier (followed by a suffix) is dropped when it goes away.
class SVMetalRenderer : public HVInstanceInfoMixin {
public:
    SVMetalRenderer() = default;
    ~SVMetalRenderer() override;
    SVMetalRenderer(const SVMetalRenderer &) = delete;
    SVMetalRenderer &operator=(const SVMetalRenderer &) = delete;

    std::shared_ptr<SVStageViewProtocol> view() const;
    virtual void setView(const std::shared_ptr<SVStageViewProtocol> &view);
    // Points of padding around the stage.
    float maskPadding() const { return m_maskPadding.load(); }
    void setMaskPadding(float padding) { m_maskPadding = padding; }
    // The GPU state of the view when the view offers one; looked up afresh at every call, so it is none
    // once the view has gone. Never kept by the renderer.
    std::shared_ptr<SVMetalContext> context() const;
    // The encoder of the context's current pass; none without a context.
    platform::gpu::RenderCommandEncoderPtr renderCommandEncoder() const;

    // Kinds that load or unload enter the group before they return and leave it when their work is done,
    // also when they finish on another queue. The base does nothing and leaves the group alone.
    virtual void load(platform::DispatchGroup *group = nullptr);
    virtual void unload(platform::DispatchGroup *group = nullptr);
    // The drawable's new size in pixels; the base does nothing.
    virtual void resize(const QSizeF &size);
    bool isLoaded() const { return m_isLoaded.load(); }

    // Stable while the renderer lives, and the same in its destructor, where the dynamic type is gone.
    QString instanceIdentifier() const override;

    // A blended render pipeline of two functions over the vertex layout of SVVertex, its uniform blocks
    // tied to the encoder's bindings of the records. `values` are the function constants (the variant's
    // defines). Throws GpuError when a function is missing or the program does not build. The device
    // must be current.
    using BlendOperation = platform::gpu::BlendState::Operation;
    using BlendFactor = platform::gpu::BlendState::Factor;
    static platform::gpu::RenderPipelinePtr buildRenderPipeline(
        const platform::gpu::Context &device, platform::gpu::PixelFormat pixelFormat,
        platform::gpu::ShaderLibrary &library, const QString &vertexFunctionName, const QString &fragmentFunctionName,
        BlendOperation rgbBlendOperation = BlendOperation::add, BlendFactor sourceRGBBlendFactor = BlendFactor::one,
        BlendFactor destinationRGBBlendFactor = BlendFactor::oneMinusSourceAlpha,
        BlendOperation alphaBlendOperation = BlendOperation::add, BlendFactor sourceAlphaBlendFactor = BlendFactor::one,
        BlendFactor destinationAlphaBlendFactor = BlendFactor::oneMinusSourceAlpha,
        const std::optional<QStringList> &values = std::nullopt);

    // ---- The geometry every stage renderer shares ----
    // Stage coordinates are pixels of the stage, origin at its centre, y up. Matrices are by columns;
    // vectors are columns multiplied from the right.
    // The stage's scale in the frame inside the padding: the smaller of the two axes' for letterbox, the
    // larger for crop.
    static float stageScaleFactor(const SVStageSettingsValues &settings, const QSizeF &encodedSize,
                                  double pixelAspectRatio = 1.0, float padding = 0.0f,
                                  SVRenderMode renderMode = SVRenderMode::letterbox);
    // Stage coordinates to clip coordinates of the encoded frame; depth is scaled with the stage.
    static SVFloat4x4 stageToViewMatrix(const SVStageSettingsValues &settings, const QSizeF &encodedSize,
                                        double pixelAspectRatio = 1.0, float padding = 0.0f,
                                        SVRenderMode renderMode = SVRenderMode::letterbox, bool flipVertical = false);
    // The same for the view of a context (its size, pixel aspect ratio and render mode); the identity
    // without one.
    static SVFloat4x4 stageToViewMatrix(const SVStageSettingsValues &settings, const SVMetalContext *context,
                                        float padding = 0.0f, bool flipVertical = false);
    // The same with this renderer's context.
    SVFloat4x4 stageToViewMatrix(const SVStageSettingsValues &settings, float padding = 0.0f,
                                 bool flipVertical = false) const;
    // A symmetric frustum (left and bottom are not used).
    static SVFloat4x4 frustum(double left, double right, double bottom, double top, double near, double far);
    // The perspective of three-dimensional transitions on a stage texture of this size (3840 x 2160 for an
    // empty one): a point at depth 0 keeps its x and y.
    static SVFloat4x4 projectionMatrix(const QSizeF &stageTextureSize);
    // The same for the context's outgoing stage texture.
    SVFloat4x4 projectionMatrix() const;
    // The context's content scale; 2 without a context.
    float scaleFactor() const;
    static SVFloat4x4 multiply(const SVFloat4x4 &left, const SVFloat4x4 &right);
    static SVFloat4x4 translation(float x, float y, float z);
    // The scale of the stage in a view of `viewSize` inside the padding (the smaller axis).
    static double scalingFactor(const SVStageSettingsValues &settings, const QSizeF &viewSize, double padding);
    // The size of an intermediate stage texture for that view; not rounded.
    static QSizeF intermediateTextureSize(const SVStageSettingsValues &settings, const QSizeF &viewSize,
                                          double padding);

    // ---- The film effect's random values, one set for the whole process ----
    // So that grain, scratches, blotches, jitter and flicker move in step across layers and transitions.
    struct FilmEffectValues {
        SVTime fps = SVTime(2, 60); // the interval between updates
        SVTime lastUpdate = SVTime(0, 60);
        SVFloat2 randomGrainOffset;
        float randomScratchOffset = 0.0f;
        float randomBlotchValue = 0.0f;
        SVFloat2 randomBlotchOffset;
        SVFloat2 randomJitterOffset;
        SVFloat2 randomJitterFactor{1.0f, 1.0f};
        float randomFlickerOffset = 0.0f;
    };
    static FilmEffectValues sharedFilmEffectValues();
    // The interval and the last update back to their start; the random values stay.
    static void resetSharedFilmEffectValues();
    // New random values when the interval has passed since the last update (at most 30 a second of `time`).
    static void updateSharedFilmEffectValues(const SVTime &time);
    // Uniform in [0, 1] from the system's random source, in steps of 2^-24.
    static float random();

protected:
    // Enters the group for the length of the work, when there is one.
    class GroupScope {
    public:
        explicit GroupScope(platform::DispatchGroup *group);
        ~GroupScope();
        GroupScope(const GroupScope &) = delete;
        GroupScope &operator=(const GroupScope &) = delete;

    private:
        platform::DispatchGroup *m_group;
    };

    void setLoaded(bool loaded) { m_isLoaded = loaded; }

private:
    mutable std::mutex m_viewMutex;
    mutable std::mutex m_identifierMutex;
    mutable std::optional<QString> m_instanceIdentifier;
    std::weak_ptr<SVStageViewProtocol> m_view;
    std::atomic<float> m_maskPadding{0.0f};
    std::atomic<bool> m_isLoaded{false};
};
