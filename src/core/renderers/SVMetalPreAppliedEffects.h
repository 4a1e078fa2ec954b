#pragma once

#include "effects/SVEffectType.h"
#include "engine/SVLayerEffectValues.h"
#include "gpustage/SVMetalContext.h"

#include "platform/gpu/Passes.h"
#include "platform/gpu/Texture.h"

#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

// The effects that need a neighbourhood of pixels (blur, comic, watercolor, etching, woodcut), rendered on
// the GPU into a layer's intermediate textures before the layers of the frame are drawn. A texture group is
// a source texture followed by the intermediate textures of that source; the last one is what the layer
// shows. The source is only ever read: it may be a tile that other renderers share, so every result goes
// into intermediate textures that belong to one renderer (made by makeGroup()). A stylize result is kept
// until it is invalidated; the blur follows its envelope and runs again when its sigma or its textures
// change, or once invalidated. Used on the render thread with the context's device current.
class SVMetalPreAppliedEffects {
public:
    using TexturePtr = platform::gpu::TexturePtr;
    using TextureGroup = std::vector<TexturePtr>;

    // The stylize kinds, in the order in which they are tried.
    static const std::vector<SVEffectType> &preAppliedEffectTypes();
    static bool isPreAppliedEffect(SVEffectType type);
    static bool isRenderEffect(SVEffectType type) { return !isPreAppliedEffect(type); }
    // Whether the layer's record of that kind is switched on (grayscale also through sepia; posterize never).
    static bool wantsEffect(const SVLayerEffectValues &values, SVEffectType type);

    // Intermediate textures a source needs: blur 1, comic 2, watercolor 2, etching 1, woodcut 1, else 0
    // (the first enabled kind in this order decides).
    static int neededIntermediateTextureCount(const SVLayerEffectValues &values);
    static bool needsGuidedFilter(const SVLayerEffectValues &values);
    static constexpr int guidedFilterSubsampling = 4;
    // A group for `source`: the source, then new bgra8 textures of its size, as many as the effects need.
    // None of them is shared with anybody; the source is left as it is. Empty when a texture cannot be made.
    static TextureGroup makeGroup(const TexturePtr &source, const SVLayerEffectValues &values);
    // The guided filter's guidance image (bgra8) and coefficients A and B (rgba32f) at the source's size
    // divided by the subsampling; empty when the effects need no guided filter.
    static TextureGroup makeGuidedFilterGroup(const TexturePtr &source, const SVLayerEffectValues &values);

    const std::set<SVEffectType> &appliedEffects() const { return applied_; }
    bool shouldApplyEffect(const SVLayerEffectValues &values, SVEffectType type) const;
    void didApplyEffect(SVEffectType type) { applied_.insert(type); }
    bool _didApplyEffect(SVEffectType type) const { return applied_.count(type) > 0; }
    void invalidateEffect(SVEffectType type)
    {
        applied_.erase(type);
        if (type == SVEffectType::blur)
            blurred_.reset();
    }
    // The next pre-application renders the enabled stylize effect and the blur again (a video's new frame,
    // say).
    void invalidatePreAppliedEffects();
    // Unloading forgets every result.
    void reset()
    {
        applied_.clear();
        blurred_.reset();
    }

    // At most one pass: the blur when it is wanted, else the first stylize kind not yet applied. Needs the
    // context's library and command buffer; without them nothing runs and nothing is marked.
    void preApplyEffects(SVMetalContext &context, const SVLayerEffectValues &values, double lifetimeFraction,
                         const std::vector<TextureGroup> &groups, const std::vector<TextureGroup> &guidedGroups);

    // The passes of the context's device, made on first use; none without the context's library.
    platform::gpu::Passes *passes(SVMetalContext &context);

    // ---- Building blocks ----
    // Edge-keeping blur in two directions: input into temporary, temporary into output.
    void applySeparatedBilateralBlur(SVMetalContext &context, const TexturePtr &inputTexture,
                                     const TexturePtr &tmpTexture, const TexturePtr &outputTexture, int radius,
                                     float sigma, float threshold);
    // Self-guided filter of the input, regression at the subsampled guidance size; kernel sizes below 2 or
    // an epsilon of 0 or below copy the input.
    void applyGuidedFilter(SVMetalContext &context, const TexturePtr &inputTexture, const TexturePtr &sourceTexture,
                           const TexturePtr &coeffTextureA, const TexturePtr &coeffTextureB,
                           const TexturePtr &outputTexture, int kernelSize, double epsilon);
    // (kernel size, always odd; epsilon) for the larger side of an image and a smoothing argument.
    static std::pair<int, double> guidedFilterParams(double imageSize, double smoothing);

    static float gauss(float x, float sigma);
    static float gauss(float x, float y, float sigma);
    static std::vector<float> gaussianBlurKernel(int count, float sigma);
    static std::vector<float> gaussianBlurKernel(int width, int height, float sigma);

private:
    void preApplyBlurEffect(SVMetalContext &context, const SVLayerEffectValues &values, double lifetimeFraction,
                            const std::vector<TextureGroup> &groups);
    void preApplyComicEffect1(SVMetalContext &context, const SVLayerEffectValues::Stylize &values,
                              const std::vector<TextureGroup> &groups);
    void preApplyComicEffect2(SVMetalContext &context, const SVLayerEffectValues::Stylize &values,
                              const std::vector<TextureGroup> &groups, const std::vector<TextureGroup> &guidedGroups);
    void preApplyWatercolorEffect(SVMetalContext &context, const SVLayerEffectValues::Stylize &values,
                                  const std::vector<TextureGroup> &groups);
    // Etching and woodcut: one Gaussian, then the ink pass.
    void preApplyInkEffect(SVMetalContext &context, SVEffectType type, const SVLayerEffectValues::Stylize &values,
                           const std::vector<TextureGroup> &groups);

    struct ComicRecord {
        float levels;
        float colorFill;
        float inkGain;
        float inkDeadZone;
        float inkFillLevel;
    };
    // The ink pass: colour from `colour`, edges from the difference to `blurred`, written into `output`.
    void runComicShader(SVMetalContext &context, const TexturePtr &colour, const TexturePtr &blurred,
                        const TexturePtr &output, const ComicRecord &record);
    void runFillShader(SVMetalContext &context, const TexturePtr &texture, const ComicRecord &record);
    // A kernel with the comic record, its inputs at units 0, 1 …, drawn into `output`.
    void runComicKernel(SVMetalContext &context, SVMetalContext::Pipeline which, const std::vector<TexturePtr> &inputs,
                        const TexturePtr &output, const ComicRecord &record);
    void gaussianBlur(const TexturePtr &source, const TexturePtr &target, float sigma);
    static bool ready(SVMetalContext &context, bool needsPipeline, SVMetalContext::Pipeline pipeline);

    std::set<SVEffectType> applied_;
    // What the last blur wrote: its sigma and each group's source and result, so that a still picture is
    // blurred once while only its transform changes. Weak, so that a texture made since at the same place
    // is not taken for the old one.
    struct Blurred {
        float sigma = 0;
        std::vector<std::pair<std::weak_ptr<platform::gpu::Texture>, std::weak_ptr<platform::gpu::Texture>>> groups;
        bool holds(float sigma, const std::vector<TextureGroup> &groups) const;
    };
    std::optional<Blurred> blurred_;
    const SVMetalContext *passesContext_ = nullptr;
    std::unique_ptr<platform::gpu::Passes> passes_;
};
