#pragma once

#include "SVMetalBakedLook.h"
#include "SVMetalMaskTexture.h"
#include "SVMetalPreAppliedEffects.h"
#include "effects/SVEffectType.h"
#include "engine/SVLayerEffectValues.h"
#include "engine/SVLayerRendererProtocol.h"
#include "gpustage/SVMetalRenderer.h"
#include "gpustage/SVMetalUniforms.h"
#include "gpustage/SVVertex.h"
#include "layers/SVImageObject.h"
#include "layers/SVVisualObject.h"
#include "platform/gpu/RenderPassDescriptor.h"
#include "slideshow/SVSettings.h"

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QUrl>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

class QImageReader;
class QPainter;

// The base of the layer renderers: the layer's value snapshots, the pipeline variant built for its effects,
// the per-frame records and the drawing of the layer into the open pass (the layer through drawTexture(),
// its outer shadow, the placeholder frame, points of interest and the selection frame). It also keeps the
// last frame's values, so that paint() can draw that frame on the CPU for previews.
class SVMetalLayerRenderer : public SVMetalRenderer, public SVLayerRendererProtocol {
public:
    // What one draw call was given. The caller's visual values live no longer than the call, so the context
    // points at the record's own copy of them, which the record's copies share.
    struct DrawRecord {
        explicit DrawRecord(const SVLayerDrawContext &frame);

        SVLayerDrawContext context;
        std::shared_ptr<const SVLayerVisualValues> visualValues;
    };

    explicit SVMetalLayerRenderer(const SVStageSettingsValues &settingsValues);
    ~SVMetalLayerRenderer() override = default;
    SVMetalLayerRenderer(const SVMetalLayerRenderer &) = delete;
    SVMetalLayerRenderer &operator=(const SVMetalLayerRenderer &) = delete;

    const SVStageSettingsValues &settingsValues() const override { return m_settingsValues; }
    // The editing stage copies changed settings in (its background and foreground draw from them).
    void setSettingsValues(const SVStageSettingsValues &values) { m_settingsValues = values; }

    // ---- Set-up, before the pipelines are built ----
    // Takes the record, hands its view and padding to the base, and builds the pipelines and intermediate
    // textures for its effects.
    void setUp(const SVLayerRendererSetup &setup) override;
    const SVLayerRendererSetup &setup() const override { return m_setup; }
    double lifetimeFraction() const { return m_setup.lifetimeFraction; }
    bool isAnimated() const { return m_setup.isAnimated; }
    const SVImageObject::DeflickerValues &deflickerValues() const { return m_setup.deflickerValues; }
    const SVVisualObject::PlaceholderValues &placeholderValues() const { return m_setup.placeholderValues; }
    const std::vector<SVTransform::Values> &transformValues() const { return m_setup.transformValues; }
    // The editing stage changes single values of a set-up renderer as its layer is edited, then builds
    // again with createSpecializedRenderingPipelines() and updateIntermediateTextures().
    void setUrl(std::optional<QUrl> url) { m_setup.url = std::move(url); }
    void setRenderScale(double scale) { m_setup.renderScale = scale; }
    void setMediaContentScale(double scale) { m_setup.mediaContentScale = scale; }
    void setLifetimeFraction(double fraction) { m_setup.lifetimeFraction = fraction; }
    void setIsAnimated(bool animated) { m_setup.isAnimated = animated; }
    void setVisualValues(SVLayerVisualValues values) { m_setup.visualValues = std::move(values); }
    void setDeflickerValues(const SVImageObject::DeflickerValues &values) { m_setup.deflickerValues = values; }
    void setPlaceholderValues(SVVisualObject::PlaceholderValues values)
    {
        m_setup.placeholderValues = std::move(values);
    }
    void setTransformValues(std::vector<SVTransform::Values> values) { m_setup.transformValues = std::move(values); }
    void setEffectValues(const SVLayerEffectValues &values) { m_setup.effectValues = values; }

    double stageViewScale() const { return m_stageViewScale; }
    void setStageViewScale(double scale) { m_stageViewScale = scale; }
    bool isSelected() const { return m_isSelected; }
    void setSelected(bool selected) { m_isSelected = selected; }
    SVFloat2 currentFilmJitterOffset() const { return m_currentFilmJitterOffset; }
    void setCurrentFilmJitterOffset(SVFloat2 offset) { m_currentFilmJitterOffset = offset; }
    // The pixel size of the loaded media; derived classes set it while loading.
    QSizeF physicalSize() const { return pixelSize(); }
    void setPhysicalSize(const QSizeF &size);
    float layerAspectRatio() const;
    // The smallest zoom among the keyframe transforms; 1 without any.
    double minZoom() const;
    // Drawable pixels per stage unit in the context's view; 1 without a context.
    double calcStageViewScale() const;

    // ---- Effects and pipelines ----
    // Whether the layer's value set of that kind is on (grayscale also for sepia; never posterize).
    virtual bool wantsEffect(SVEffectType type) const;
    // The function constants of the layer's variant, in their fixed order, as the shaders' defines: a
    // name for each switch that is on, and the chroma key's debug code when it is not 0.
    QStringList functionConstants() const;
    // The layer pipeline's blend state, by the blend mode effect (normal when it is off).
    platform::gpu::BlendState layerBlendState() const;
    // Builds the layer, shadow and shadow-texture pipelines for the effects set so far. The programs are
    // compiled now when a GL context is current, else at the next draw (the render thread's context).
    virtual void createSpecializedRenderingPipelines();
    // The effects the pipelines were built for; none before the first build.
    const std::optional<SVLayerEffectValues> &pipelineEffectValues() const { return m_pipelineEffectValues; }
    platform::gpu::RenderPipelinePtr layerPipeline() const;
    // The layer's program for draws whose target lies wholly inside its opaque rectangle: built at the
    // first of them, none before.
    platform::gpu::RenderPipelinePtr coveringLayerPipeline() const;
    // On by default; off draws the targets the layer covers with layerPipeline() as well, the picture
    // being the same.
    void setDrawsCoveredTargetsPlainly(bool plainly);
    platform::gpu::RenderPipelinePtr shadowPipeline() const;
    platform::gpu::RenderPipelinePtr shadowTexturePipeline() const;
    // Why the last pipeline build failed; none after a build that worked.
    std::optional<QString> pipelineError() const;
    virtual void updateIntermediateTextures() {}
    // How many intermediate textures the pre-applied effects need per tile (none without such an effect,
    // so that layers then draw their input textures).
    virtual int neededIntermediateTextureCount() const;
    virtual bool needsGuidedFilter() const;
    virtual int guidedFilterSubsampling() const { return 4; }
    // The kinds already rendered into the intermediate textures, or filled into this frame's records.
    std::set<SVEffectType> appliedEffects() const;
    void setAppliedEffects(std::set<SVEffectType> effects);
    // The one-channel mask of an image mask or of a person segmentation; the mask is drawn as a plain
    // rectangle while there is none.
    platform::gpu::TexturePtr imageMaskTexture() const;
    void setImageMaskTexture(platform::gpu::TexturePtr texture);
    // Which mask the layer needs now (an image mask, or the person segmentation of the media file) and
    // the mask texture made from it; kept while its file and quality stay the same. A movie file gets no
    // mask this way: its frames go through loadPersonMaskTexture(frame).
    virtual void loadImageMaskTexture();
    // The person mask of a decoded frame of the layer's media; false, and the layer drawn without the cut,
    // when nobody is found in it.
    bool loadPersonMaskTexture(const QImage &frame);
    // Texture groups of the pre-applied effects: per tile (or frame) the source and its intermediate
    // textures, and the guided filter's work textures; none in the base.
    virtual std::vector<std::vector<platform::gpu::TexturePtr>> getIntermediateTextures() const { return {}; }
    virtual std::vector<std::vector<platform::gpu::TexturePtr>> guidedFilterIntermediateTextures() const { return {}; }
    // A new frame or changed stylize values: the enabled stylize effect is rendered again at the next
    // pre-application.
    void invalidatePreAppliedEffects();
    void invalidateEffect(SVEffectType type);
    // Point-of-interest marks of an authoring stage, drawn with the context's basic pipeline when set.
    void setPoiVertices(std::vector<SVVertex> vertices);

    // ---- Records of a frame ----
    virtual SVMetalUniformsVertex vertexUniforms(const SVTransform::Values &layerTransform,
                                                 const SVTransform::Values &maskTransform) const;
    virtual SVMetalUniformsLayer layerUniforms(double lifetimeFraction, double opacity,
                                               const SVTransform::Values &layerTransform,
                                               const SVTransform::Values &maskTransform) const;
    // Also notes the kind of every block it fills in appliedEffects().
    SVMetalUniformsEffects effectsUniforms(double lifetimeFraction, const SVTransform::Values &layerTransform);
    virtual bool shouldUseFillShader() const { return true; }
    virtual bool shouldUseStrokeShader() const { return true; }
    virtual bool shouldUseShadowShader() const { return true; }
    // A chroma-keyed layer casts its shadow from the keyed picture, not from its rectangle: the keyed-out
    // area casts none.
    bool castsKeyedShadow() const;

    // ---- Geometry ----
    // Two triangles over the rectangle x0…x1 × y0…y1 with the texture coordinates s0…s1 × t0…t1.
    static std::vector<SVVertex> verticesForTile(float x0, float x1, float y0, float y1, float s0 = 0, float s1 = 1,
                                                 float t0 = 0, float t1 = 1);
    // The layer's own vertices; derived classes build them while loading.
    virtual void buildVertexBuffer() {}
    // One quad around the layer (or its mask) with room for the frame drawn outside it.
    virtual void buildSelectionVertexBuffer();
    // The eight tiles around the rectangle l…r × b…t (layer pixels) that carry the outer shadow.
    virtual void buildShadowVertexBuffer(float l, float r, float b, float t);
    // A blurred one-channel shadow of the texture's alpha; none when the mask effect is on.
    platform::gpu::TexturePtr buildShadowTexture(const platform::gpu::Texture &texture) const;
    std::vector<SVVertex> layerVertices() const;
    std::vector<SVVertex> shadowVertices() const;
    std::vector<SVVertex> selectionVertices() const;

    // ---- Media ----
    void load(platform::DispatchGroup *group = nullptr) override;
    void unload(platform::DispatchGroup *group = nullptr) override;
    // Loads the media again, as an unload and a load do.
    virtual void reloadMedia(platform::DispatchGroup *group = nullptr);
    // The media could not be read: the renderer draws nothing.
    bool loadFailed() const override;
    // The picture drawn now; none before loading, after a failed load and for kinds without one.
    virtual std::optional<QImage> picture() const;
    // The pixel size of the media as stored (the picture itself may be decoded smaller).
    QSizeF pixelSize() const;
    // The layer's size in stage points: the media's pixel size at its content scale.
    QSizeF logicalSize() const override;

    // ---- Frames ----
    void preApplyEffects(double currentLayerLifetimeFraction, const std::optional<SVTime> &currentSystemTime) override;
    void draw(const SVLayerDrawContext &context) override;
    // Where the kind's texture is opaque (opaquePictureBounds()), less the soft band along the layer's
    // edges, placed by the frame's transform; none under an opacity below 1, a rotation off the axes, or
    // an effect that makes pixels translucent or mixes them with what lies beneath.
    std::optional<QRectF> opaqueRect(const SVLayerDrawContext &context) const override;
    // The map object turns its head picture round by this flag frame by frame.
    void setMirrored(bool mirrored) override { m_setup.visualValues.mirrored = mirrored; }
    void resize(const QSizeF &size) override;
    // The frame that paint() draws.
    std::optional<DrawRecord> lastDraw() const;

    // Customises the selection frame's record just before it is drawn; the base leaves it alone.
    virtual void customizeSelectionUniforms(SVMetalUniformsSelection &uniforms) const { (void)uniforms; }

    // Paints the last drawn frame into a painter whose origin is the stage centre, y running up, one unit per
    // stage pixel. Nothing before the first draw or without a picture.
    void paint(QPainter &painter) const override;

protected:
    // The kind's own media work, never overlapping another load or unload but outside the renderer's lock:
    // what it stores is guarded by the lock of its own field. Failures are reported by returning false.
    virtual bool loadMedia();
    virtual void unloadMedia();
    // After loading, outside the renderer's lock (so a listener told here may take locks of its own).
    virtual void didLoad(bool succeeded) { (void)succeeded; }
    // For media that come after load() returned: the load is marked failed once they cannot be had.
    void setLoadFailed(bool failed);
    // Reads the picture file at url(), decoded at most at the stage's size.
    bool loadPictureFile();
    // The size a picture stored at `stored` pixels is seen at, read by an auto-transforming reader.
    static QSize shownSize(const QImageReader &reader, QSize stored);
    void setPicture(std::optional<QImage> picture, const QSizeF &pixelSize);
    // Binds the layer's vertices and textures on an encoder where the layer pipeline, the records, the
    // film texture, the sampler and the mask texture are set, and draws; the base draws nothing.
    virtual void drawTexture(platform::gpu::RenderCommandEncoder &encoder) { (void)encoder; }
    // The rectangle, in layer coordinates (those of the layer's vertices, origin at its centre), that
    // drawTexture() fills with opaque texels; none (the base) where it draws translucent ones or nothing.
    virtual std::optional<QRectF> opaquePictureBounds() const { return std::nullopt; }
    // What drawTexture() draws from (its textures and vertices), where these objects keep the same contents
    // for as long as they live, so that a draw of the same objects under the same records makes the same
    // pixels; none (the base) where contents may change in place.
    virtual std::optional<std::vector<std::shared_ptr<const void>>> stillDrawnInputs() { return std::nullopt; }
    // Whether the textures drawTexture() binds now hold the layer's grayscale or sepia look already
    // (SVMetalBakedLook), so that the layer's program leaves it out; the base's never do.
    virtual bool drawsBakedLook() const { return false; }
    // Set while drawTexture() draws the layer with the program that leaves the look out: the textures to
    // bind are then the look's own.
    bool drawingBakedLook() const { return m_drawingBakedLook; }
    // Set while drawTexture() draws, with the program's covering form, pixels that the layer covers
    // opaquely: a kind that sets a program of its own then sets its covering form too ("fc_coversTarget").
    bool drawingCoveredPart() const { return m_drawingCoveredPart; }
    // The layer's program with `defines` added to its variant's, for a kind that holds its picture in a
    // form of its own (a movie's planes, "fc_yuvPlanes"): built when first asked for and kept until the
    // pipelines are built again; none when it does not build. On the render thread, from drawTexture().
    platform::gpu::RenderPipelinePtr layerProgramWith(const QStringList &defines);
    // Where the layer pass reads a movie's chroma planes (its luma is the layer texture, index 0).
    static constexpr int blueChromaTextureIndex = 4;
    static constexpr int redChromaTextureIndex = 5;
    // The passes the pre-applied effects run with on the context's device, made on first use; none without
    // the context's library.
    platform::gpu::Passes *imagePasses(SVMetalContext &context);
    // A GL buffer kept beside the vertices it was made from; made at the first draw that needs it.
    struct VertexStore {
        std::vector<SVVertex> vertices;
        std::shared_ptr<const platform::gpu::Buffer> buffer;
        std::shared_ptr<const platform::gpu::Buffer> bufferOnDemand();
    };
    // The layer's vertices with their buffer, when one was made.
    VertexStore layerVertexStore() const;
    void setLayerVertices(std::vector<SVVertex> vertices);
    void setShadowVertices(std::vector<SVVertex> vertices);
    // The GL buffer of the layer's vertices, made at the first draw that needs it (on the render thread).
    std::shared_ptr<const platform::gpu::Buffer> layerVertexBuffer();
    // Drops the vertices, the mask texture and the applied kinds, as an unload does.
    void dropGpuResources();
    // Paints `image` over a rectangle of the media's size centred on the origin, under the frame's values.
    void paintImage(QPainter &painter, const QImage &image, const DrawRecord &record) const;

    mutable std::recursive_mutex m_lock;

private:
    // Keeps load() and unload() from overlapping.
    std::mutex m_loadingLock;
    SVStageSettingsValues m_settingsValues;
    SVLayerRendererSetup m_setup;
    std::optional<SVLayerEffectValues> m_pipelineEffectValues;
    double m_stageViewScale = 1.0;
    bool m_isSelected = false;
    SVFloat2 m_currentFilmJitterOffset;

    struct Pipelines {
        QStringList constants;
        platform::gpu::BlendState blend;
        bool built = false;
        platform::gpu::RenderPipelinePtr layer;
        platform::gpu::RenderPipelinePtr shadow;
        platform::gpu::RenderPipelinePtr shadowTexture;
        // The drop shadow cast by what a chroma key keeps (castsKeyedShadow()).
        platform::gpu::RenderPipelinePtr keyedShadow;
        std::optional<QString> error;
        // A form of the layer's program, built when first asked for (layerVariant()).
        struct Variant {
            bool built = false;
            platform::gpu::RenderPipelinePtr pipeline;
        };
        // For a draw whose every fragment it covers whole.
        Variant covering;
        // Without the grayscale and sepia part, plain and covering, for a picture whose textures hold that
        // look already (drawsBakedLook()).
        Variant baked;
        Variant bakedCovering;
        // With a kind's own defines added (layerProgramWith()), its plain and its covering form, say.
        struct Added : Variant {
            QStringList defines;
        };
        std::vector<Added> added;
    };
    bool m_drawsCoveredTargetsPlainly = true;
    bool m_drawingBakedLook = false;
    bool m_drawingCoveredPart = false;
    void buildPipelinesIfNeeded();
    // The layer's program, or one of its forms: `covering` leaves out its soft edge, mask and highlight,
    // which leave a fragment as it is where the layer covers it opaquely and nothing is highlighted (for a
    // draw whose target lies wholly inside the opaque rectangle); `bakedLook` leaves out the grayscale and
    // sepia part. Built when first asked for; none when it cannot be built.
    platform::gpu::RenderPipelinePtr layerVariant(bool covering, bool bakedLook);
    // One program of the layer's pass with its texture indices tied; none, with the error noted, when it
    // does not build. Without `blends`, its fragments replace the target's (the covering form's are opaque,
    // and no blend mode is on where it draws).
    platform::gpu::RenderPipelinePtr buildLayerPipeline(SVMetalContext &metal, const char *fragment,
                                                        const platform::gpu::BlendState &blend,
                                                        const QStringList &constants, bool blends = true);
    void drawLayer(platform::gpu::RenderCommandEncoder &encoder, SVMetalContext &context, double lifetimeFraction,
                   double opacity, const SVTransform::Values &layerTransform, const SVTransform::Values &maskTransform,
                   const std::optional<SVTime> &systemTime, SVLayerSelectionStyle selectionStyle);
    // The picture's opaque bounds in layer points, where the opacity and the effects let it cover what lies
    // beneath; else none.
    std::optional<QRectF> opaqueBounds(double opacity) const;
    // Whether the pixels inside `rect` (device coordinates) are half the encoder's target or more.
    static bool takesInMostOfTarget(const platform::gpu::RenderCommandEncoder &encoder, const QRectF &rect);
    // Those bounds less the soft band, placed in device coordinates by the frame's records; none where the
    // records fade the layer or turn it off the axes.
    std::optional<QRectF> opaqueDeviceRect(const QRectF &bounds, const SVMetalUniformsLayer &record,
                                           const SVMetalUniformsVertex &vertex) const;
    // The keyed shadow of a layer drawn from still textures, drawn into a texture of the target's size and
    // laid under the layer from there, so that frames which repeat what it was drawn from (a layer standing
    // still) lay it again instead of paying its 25 keyed taps a pixel, many times the layer's own draw on a
    // software rasteriser.
    struct KeyedShadowCache {
        std::vector<std::byte> records;
        std::vector<std::shared_ptr<const void>> inputs;
        QSize size;
        platform::gpu::RenderPassDescriptor::Origin origin{};
        platform::gpu::TexturePtr texture;
        // Two triangles over the whole target, its rows counted as the origin places them.
        VertexStore quad;
    };
    // Lays the kept keyed shadow under the layer, drawing it again first where the frame's records or the
    // objects drawn differ from those it was drawn with; false where the caller draws it straight.
    bool drawKeptKeyedShadow(platform::gpu::RenderCommandEncoder &encoder, const SVMetalUniformsVertex &moved,
                             const SVMetalUniformsLayer &caster, const SVMetalUniformsEffects &effects,
                             const platform::gpu::TexturePtr &filmTexture,
                             const std::shared_ptr<platform::gpu::Sampler> &sampler,
                             const platform::gpu::RenderPipelinePtr &basic);
    KeyedShadowCache m_keyedShadow;
    Pipelines m_pipelines;
    VertexStore m_layerVertices;
    VertexStore m_shadowVertices;
    VertexStore m_selectionVertices;
    VertexStore m_poiVertices;
    std::set<SVEffectType> m_appliedEffects;
    platform::gpu::TexturePtr m_imageMaskTexture;
    // The pre-applied effects' state, under m_lock.
    SVMetalPreAppliedEffects m_preAppliedEffects;
    // Of its own lock, so that a segmentation under way never holds up a frame.
    std::mutex m_maskLock;
    SVMetalMaskTexture m_maskTexture;
    // The five pre-applied kinds' values, switched on only where wantsEffect() agrees.
    SVLayerEffectValues preAppliedEffectValues() const;
    // Bound in place of a missing image mask, so that the mask reads as "keep".
    platform::gpu::TexturePtr m_blankMaskTexture;
    // What the point-of-interest marks sample, so that they keep their own colours.
    platform::gpu::TexturePtr m_whiteTexture;
    bool m_loggedMissingFilmTexture = false;

    bool m_loadFailed = false;
    std::optional<QImage> m_picture;
    QSizeF m_pixelSize;
    std::optional<DrawRecord> m_lastDraw;
};
