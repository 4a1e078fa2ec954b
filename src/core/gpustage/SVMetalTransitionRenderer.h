#pragma once

#include "SVMetalContext.h"
#include "SVMetalRenderer.h"
#include "SVMetalUniforms.h"
#include "SVVertex.h"
#include "engine/SVStageTransitionValues.h"
#include "engine/SVTransitionRendererProtocol.h"
#include "platform/gpu/Buffer.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVTransitionObject.h"
#include "slideshow/SVTransitionType.h"

#include <map>
#include <memory>
#include <vector>

// The base of the transition renderers: the transition's and the slideshow's values, the slide-level
// effects of both slides, the direction, the stage quads, the per-frame records and the two ways of
// drawing (both stage textures in one pass, or one texture with or without its drop shadow). Its own
// frame blends both stage textures through renderPipeline() with the weights of transitionUniforms(); a
// kind changes the look by overriding some of the virtual steps below.
class SVMetalTransitionRenderer : public SVMetalRenderer, public SVTransitionRendererProtocol {
public:
    using BufferPtr = std::shared_ptr<platform::gpu::Buffer>;
    using TexturePtr = platform::gpu::TexturePtr;
    using RenderPipelinePtr = platform::gpu::RenderPipelinePtr;
    using Encoder = platform::gpu::RenderCommandEncoder;

    // Which slide's effect values a record is built from.
    enum class Kind { outgoing, incoming };

    SVMetalTransitionRenderer(SVTransitionType kind, const SVStageTransitionValues &transitionValues,
                              const SVStageSettingsValues &settingsValues);

    // The renderer of the transition's kind; dissolve for dissolve and for every type without a class of
    // its own (the pseudo kinds, a number no type has), logged once per such value.
    static std::shared_ptr<SVMetalTransitionRenderer> make(const SVStageTransitionValues &transitionValues,
                                                           const SVStageSettingsValues &settingsValues);

    // Whether a slide's record asks for any slide effect the transition functions apply (grayscale or
    // sepia, vignette, film, video); without one on either side the passes draw with the variant that
    // leaves them out.
    static bool hasSlideEffects(const SVMetalUniformsEffects &effects)
    {
        return effects.grayscaleEnabled || effects.vignetteEnabled || effects.filmEnabled || effects.videoEnabled;
    }

    SVTransitionType kind() const { return m_kind; }
    const SVStageTransitionValues &transitionValues() const { return m_transitionValues; }
    const SVStageSettingsValues &settingsValues() const { return m_settingsValues; }

    const SVSlideEffectValues &outgoingSlideEffectValues() const override { return m_outgoing; }
    void setOutgoingSlideEffectValues(const SVSlideEffectValues &values) override { m_outgoing = values; }
    const SVSlideEffectValues &incomingSlideEffectValues() const override { return m_incoming; }
    void setIncomingSlideEffectValues(const SVSlideEffectValues &values) override { m_incoming = values; }
    // The base does not read it; kinds whose motion has a direction do.
    bool reversed() const override { return m_reversed; }
    void setReversed(bool reversed) override { m_reversed = reversed; }
    // The base prepares nothing.
    void prepareTransition(double transitionFraction, double outgoingSlideLifetimeFraction,
                           double incomingSlideLifetimeFraction, const std::optional<SVTime> &systemTime) override;
    // The base frame: effect filters for the time, then both stage textures through renderPipeline().
    void renderTransition(double transitionFraction, double outgoingSlideLifetimeFraction,
                          double incomingSlideLifetimeFraction, const std::optional<SVTime> &systemTime) override;
    // Every kind but the blur leaves only the incoming slide once its fraction is past 1.
    bool drawsOnlyTheSlideOnceOver() const override { return true; }
    void resize(const QSizeF &size) override;
    void setMaskPadding(float padding) override { SVMetalRenderer::setMaskPadding(padding); }
    void setView(const std::shared_ptr<SVStageViewProtocol> &view) override { SVMetalRenderer::setView(view); }
    // At once, on the calling thread, where the view's GL context must be current for the buffers to be
    // made; without one they are made at the first frame. With a group, the group is entered meanwhile.
    void load(platform::DispatchGroup *group = nullptr) override;
    void unload(platform::DispatchGroup *group = nullptr) override;

    // The stage quad (6 vertices, two triangles over the stage) and the extended quad (twice the stage in
    // each direction, texture coordinates running on linearly outside 0 ... 1); empty until loaded.
    const BufferPtr &vertexBuffer() const { return m_vertexBuffer; }
    const BufferPtr &extendedVertexBuffer() const { return m_extendedVertexBuffer; }
    // The quad that a slide with its drop shadow covers: the stage quad grown to `shadowOuterSize` (half
    // sizes, kept within the extended quad), texture coordinates running on linearly as on the extended
    // quad. Past the shadow's outer size the shadow pipelines draw nothing, so the picture is that of the
    // extended quad, over fewer fragments. Made again only when the size changes; none until loaded.
    const BufferPtr &shadowVertexBuffer(const SVFloat2 &shadowOuterSize);
    // Stage width over height, set on load.
    float stageAspectRatio() const { return m_stageAspectRatio; }

    // The quads' vertices for a stage of `width` x `height` units. Debug rendering tints the first
    // triangle red and the second green.
    static std::vector<SVVertex> stageQuadVertices(float width, float height, bool debug);
    static std::vector<SVVertex> extendedQuadVertices(float width, float height, bool debug);

    // The pipeline of double-texture drawing; the dissolve's in the base, none without a context.
    virtual RenderPipelinePtr renderPipeline() const;
    // Identity matrices but the view projection: the perspective times the stage-to-view matrix.
    virtual SVMetalUniformsVertex vertexUniforms() const;
    // The slide effects of one side at that slide's lifetime fraction.
    virtual SVMetalUniformsEffects effectsUniforms(Kind kind, double fraction) const;
    virtual SVMetalUniformsEffects effectsUniforms(const SVSlideEffectValues &values, double fraction) const;
    // The record's defaults in the base (the incoming slide alone); the fraction is not used.
    virtual SVMetalUniformsTransition transitionUniforms(double fraction) const;
    // Pixels of the context's incoming stage texture; (0, 0) without one.
    QSizeF textureSize() const;
    // The transition's angle snapped to a quarter turn (degrees); not a number stays as it is.
    double restrictedAngle() const;
    double restrictedRadians() const;
    static double restrictedAngle(double degrees);

    // The dissolve's weights: the outgoing slide fades out as the incoming one fades in.
    static SVMetalUniformsTransition dissolveUniforms(double fraction);

    // Matrices of the moving kinds. A turn by `degrees` about the z axis (counter-clockwise with y up).
    static SVFloat4x4 rotation(double degrees);
    // x and y scaled by the factor.
    static SVFloat4x4 zoom(double factor);
    // x and y negated as the flags say.
    static SVFloat4x4 mirror(bool flipHorizontally, bool flipVertically);

protected:
    // What load() and unload() run: the quads and the aspect ratio; the release of every buffer.
    virtual void loadResources();
    virtual void unloadResources();
    virtual void buildVertexBuffer();
    // Kinds that cover another area than the stage put their own quads in place.
    void setVertexBuffers(BufferPtr vertexBuffer, BufferPtr extendedVertexBuffer)
    {
        m_vertexBuffer = std::move(vertexBuffer);
        m_extendedVertexBuffer = std::move(extendedVertexBuffer);
    }
    // Fresh film-effect random values for the frame's time; nothing without a time.
    virtual void updateEffectsFilters(const std::optional<SVTime> &systemTime);

    // One texture over the stage quad, or with its drop shadow over the quad that the shadow covers.
    virtual void drawSingleTexture(const TexturePtr &texture, const SVMetalUniformsVertex &vertexUniforms,
                                   const SVMetalUniformsTransition &transitionUniforms,
                                   const SVMetalUniformsEffects &effectsUniforms, bool drawShadow);
    virtual void drawSingleTexture(const BufferPtr &vertexBuffer, int vertexStart, int vertexCount,
                                   const TexturePtr &texture, const SVMetalUniformsVertex &vertexUniforms,
                                   const SVMetalUniformsTransition &transitionUniforms,
                                   const SVMetalUniformsEffects &effectsUniforms, bool drawShadow);
    // Both stage textures in one full-stage pass over the stage quad.
    virtual void drawDoubleTextures(const SVMetalUniformsVertex &vertexUniforms,
                                    const SVMetalUniformsTransition &transitionUniforms,
                                    const SVMetalUniformsEffects &outgoingEffectsUniforms,
                                    const SVMetalUniformsEffects &incomingEffectsUniforms);
    // Both stage textures through `pipeline` over `count` vertices of `buffer`, for kinds that draw
    // their own geometry in one pass.
    void drawDoubleTextures(const RenderPipelinePtr &pipeline, const BufferPtr &buffer, int vertexStart,
                            int vertexCount, const SVMetalUniformsVertex &vertexUniforms,
                            const SVMetalUniformsTransition &transitionUniforms,
                            const SVMetalUniformsEffects &outgoingEffectsUniforms,
                            const SVMetalUniformsEffects &incomingEffectsUniforms);
    // The same with other textures in the places of the two stage textures (a kind that filters them first).
    void drawDoubleTextures(const RenderPipelinePtr &pipeline, const BufferPtr &buffer, int vertexStart,
                            int vertexCount, const TexturePtr &outgoing, const TexturePtr &incoming,
                            const SVMetalUniformsVertex &vertexUniforms,
                            const SVMetalUniformsTransition &transitionUniforms,
                            const SVMetalUniformsEffects &outgoingEffectsUniforms,
                            const SVMetalUniformsEffects &incomingEffectsUniforms);

    // A vertex buffer of the vertices; none without vertices or when the device cannot make it.
    static BufferPtr makeVertexBuffer(const std::vector<SVVertex> &vertices);
    // Whether the context holds both stage textures, which every kind that draws slide by slide needs.
    bool hasStageTextures() const;
    // A pipeline of the context's catalogue; none without a context.
    RenderPipelinePtr contextPipeline(SVMetalContext::Pipeline which) const;
    // A fragment function of the kind over the generic vertex function with these defines, blended
    // premultiplied over: built when first drawn with, once per context even when it cannot be built; none
    // without a context.
    RenderPipelinePtr variantPipeline(const QString &fragmentFunction, const QStringList &defines = {}) const;
    // The buffers once more when the renderer was loaded where no GL context was current.
    bool ensureLoaded();
    // Empties the texture units a draw of the base bound, so that later draws of the pass find them empty.
    static void releaseTextures(Encoder &encoder);
    // A line on the render log, once per renderer and operation, for a frame that cannot be drawn.
    void reportOnce(const char *operation, const QString &problem);

private:
    SVTransitionType m_kind;
    SVStageTransitionValues m_transitionValues;
    SVStageSettingsValues m_settingsValues;
    SVSlideEffectValues m_outgoing;
    SVSlideEffectValues m_incoming;
    bool m_reversed = false;
    BufferPtr m_vertexBuffer;
    BufferPtr m_extendedVertexBuffer;
    BufferPtr m_shadowVertexBuffer;
    SVFloat2 m_shadowQuadSize{0, 0};
    float m_stageAspectRatio = 1.0f;
    std::vector<QString> m_reported;
    mutable std::weak_ptr<SVMetalContext> m_variantContext;
    mutable std::map<QString, RenderPipelinePtr> m_variants;
};
