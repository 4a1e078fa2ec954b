/*
 * Runs the whole-texture effects of a layer (blur, comic, watercolor, etching, woodcut) and leaves
 * the result in the last texture of each group, whose first texture is the source. makeGroup() and
 * makeGuidedFilterGroup() allocate the textures; preApplyEffects() then picks at most one effect
 * per call and chains blurs and shader passes over them. The stylize effects are marked as applied
 * and skipped until invalidatePreAppliedEffects() clears the marks, while blur is compared with
 * the sigma and textures of its last run. The helpers catch GpuError themselves, so a failed pass
 * does not stop the steps after it.
 */
#include "SVMetalPreAppliedEffects.h"

#include "SVMetalLayerEffects.h"

#include "effects/SVComicEffectObject.h"
#include "gpustage/SVMetalUniforms.h"

#include "platform/gpu/Buffer.h"
#include "platform/gpu/GpuError.h"

#include <cmath>

using platform::gpu::PixelFormat;
using platform::gpu::Texture;
using TexturePtr = SVMetalPreAppliedEffects::TexturePtr;
using TextureGroup = SVMetalPreAppliedEffects::TextureGroup;

namespace {

// Binds a texture to a unit for a kernel's fragment reads.
void bindTexture(GLuint unit, const Texture &texture)
{
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, texture.id());
}

void unbindTextures(GLuint count)
{
    // Counts down so that unit 0 is the active one at the end: a count of 3 clears units 2, 1 and
    // 0. A count of 0 touches nothing.
    for (GLuint unit = count; unit-- > 0;) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
}

bool sameSize(const Texture &a, const Texture &b)
{
    return a.width() == b.width() && a.height() == b.height();
}

// The pointer leads into `values` and is valid only as long as that object. Null means that the
// type is not one of the stylize effects.
const SVLayerEffectValues::Stylize *stylizeValues(const SVLayerEffectValues &values, SVEffectType type)
{
    switch (SVEffectType::Value(type)) {
    case SVEffectType::comic:
        return &values.comic;
    case SVEffectType::watercolor:
        return &values.watercolor;
    case SVEffectType::etching:
        return &values.etching;
    case SVEffectType::woodcut:
        return &values.woodcut;
    default:
        return nullptr;
    }
}

} // namespace

const std::vector<SVEffectType> &SVMetalPreAppliedEffects::preAppliedEffectTypes()
{
    // Must name the same types as the switch in stylizeValues(): a type found only there would
    // count as pre-applied, yet invalidatePreAppliedEffects() would not clear its mark.
    static const std::vector<SVEffectType> types = {SVEffectType::comic, SVEffectType::watercolor,
                                                    SVEffectType::etching, SVEffectType::woodcut};
    return types;
}

bool SVMetalPreAppliedEffects::isPreAppliedEffect(SVEffectType type)
{
    // The type alone decides whether a pointer comes back, so default values will do. The pointer
    // into the temporary is tested within this expression and not kept.
    return stylizeValues(SVLayerEffectValues{}, type) != nullptr;
}

bool SVMetalPreAppliedEffects::wantsEffect(const SVLayerEffectValues &v, SVEffectType type)
{
    return SVMetalLayerEffect::of(type).wants(v);
}

// Tests blur first, as preApplyEffects() does, because the effect methods depend on the group
// size: with the source added, comic and watercolor require exactly 3 textures, etching and
// woodcut exactly 2. Blur together with comic gives 1 here, as blur then runs alone.
int SVMetalPreAppliedEffects::neededIntermediateTextureCount(const SVLayerEffectValues &values)
{
    if (values.blur.enabled)
        return 1;
    if (values.comic.enabled || values.watercolor.enabled)
        return 2;
    if (values.etching.enabled || values.woodcut.enabled)
        return 1;
    return 0;
}

bool SVMetalPreAppliedEffects::needsGuidedFilter(const SVLayerEffectValues &values)
{
    return values.comic.enabled || values.watercolor.enabled;
}

TextureGroup SVMetalPreAppliedEffects::makeGroup(const TexturePtr &source, const SVLayerEffectValues &values)
{
    if (!source)
        return {};
    // The source itself becomes the first element, shared rather than copied, so the effects must
    // not write to it.
    TextureGroup group{source};
    try {
        for (int i = 0; i < neededIntermediateTextureCount(values); ++i) {
            group.push_back(Texture::create(PixelFormat::bgra8, source->width(), source->height()));
            group.back()->setLabel(QStringLiteral("SVMetalPreAppliedEffects.intermediateTexture"));
        }
    } catch (const platform::gpu::GpuError &) {
        // All or nothing: a group cut short by a failed allocation would not have the size its
        // effect expects.
        return {};
    }
    return group;
}

TextureGroup SVMetalPreAppliedEffects::makeGuidedFilterGroup(const TexturePtr &source,
                                                             const SVLayerEffectValues &values)
{
    if (!source || !needsGuidedFilter(values))
        return {};
    // The lower bound of 1 keeps a very narrow source from asking for a texture of size 0.
    const int width = std::max(1, source->width() / guidedFilterSubsampling);
    const int height = std::max(1, source->height() / guidedFilterSubsampling);
    try {
        // In the order preApplyComicEffect2() reads them: the scaled-down source, then
        // coefficients A and B. The coefficients get float textures because bgra8 would clamp them
        // to the range 0 to 1.
        return {Texture::create(PixelFormat::bgra8, width, height),
                Texture::create(PixelFormat::rgba32f, width, height),
                Texture::create(PixelFormat::rgba32f, width, height)};
    } catch (const platform::gpu::GpuError &) {
        return {};
    }
}

bool SVMetalPreAppliedEffects::shouldApplyEffect(const SVLayerEffectValues &values, SVEffectType type) const
{
    if (!wantsEffect(values, type))
        return false;
    // A stylize effect runs once and then waits for invalidation; its settings are not compared
    // here, so changed settings need invalidatePreAppliedEffects() first. Blur is not in that list
    // and passes whenever it is wanted, leaving the check for repeated work to
    // preApplyBlurEffect().
    return !isPreAppliedEffect(type) || !_didApplyEffect(type);
}

void SVMetalPreAppliedEffects::invalidatePreAppliedEffects()
{
    for (SVEffectType type : preAppliedEffectTypes())
        applied_.erase(type);
    // Enough to force a new blur even though the blur mark stays set, since preApplyBlurEffect()
    // skips only when both the mark and this record are there.
    blurred_.reset();
}

// True when the last blur used the same sigma on the same textures in the same order. Only the
// first and last texture of a group matter, as blur reads one and writes the other.
bool SVMetalPreAppliedEffects::Blurred::holds(float blurSigma, const std::vector<TextureGroup> &current) const
{
    if (blurSigma != sigma || current.size() != groups.size())
        return false;
    for (std::size_t i = 0; i < current.size(); ++i) {
        const TextureGroup &group = current[i];
        const TexturePtr source = group.empty() ? nullptr : group.front();
        const TexturePtr target = group.empty() ? nullptr : group.back();
        // The record does not keep the textures alive. Once one is freed, lock() gives null, which
        // differs from any live texture and so leads to a new blur.
        if (groups[i].first.lock() != source || groups[i].second.lock() != target)
            return false;
    }
    return true;
}

bool SVMetalPreAppliedEffects::ready(SVMetalContext &context, bool needsPipeline, SVMetalContext::Pipeline pipeline)
{
    if (!context.device() || !context.library() || !context.commandBuffer())
        return false;
    // `pipeline` is looked at only when one is needed, which is why the blur can pass an empty
    // value.
    return !needsPipeline || context.pipeline(pipeline) != nullptr;
}

platform::gpu::Passes *SVMetalPreAppliedEffects::passes(SVMetalContext &context)
{
    if (!context.library())
        return nullptr;
    // Passes is built from one context's library, so a call with another context replaces it.
    if (passesContext_ != &context || !passes_) {
        passes_ = std::make_unique<platform::gpu::Passes>(*context.library());
        passesContext_ = &context;
    }
    return passes_.get();
}

void SVMetalPreAppliedEffects::preApplyEffects(SVMetalContext &context, const SVLayerEffectValues &values,
                                               double lifetimeFraction, const std::vector<TextureGroup> &groups,
                                               const std::vector<TextureGroup> &guidedGroups)
{
    // gaussianBlur() uses passes_ directly and does nothing while it is null, so it has to be set
    // up before any effect runs.
    passes(context);
    if (shouldApplyEffect(values, SVEffectType::blur)) {
        preApplyBlurEffect(context, values, lifetimeFraction, groups);
        // Returns even if the blur was skipped as unchanged: as long as blur is wanted, no stylize
        // effect runs, and the last texture keeps the blurred picture.
        return;
    }
    if (shouldApplyEffect(values, SVEffectType::comic)) {
        if (SVComicEffectObject::enableAlgorithm2 && values.comic[&SVStylizeEffectValues::algorithm] == 2)
            preApplyComicEffect2(context, values.comic, groups, guidedGroups);
        else
            preApplyComicEffect1(context, values.comic, groups);
        return;
    }
    if (shouldApplyEffect(values, SVEffectType::watercolor))
        preApplyWatercolorEffect(context, values.watercolor, groups);
    else if (shouldApplyEffect(values, SVEffectType::etching))
        preApplyInkEffect(context, SVEffectType::etching, values.etching, groups);
    else if (shouldApplyEffect(values, SVEffectType::woodcut))
        preApplyInkEffect(context, SVEffectType::woodcut, values.woodcut, groups);
}

void SVMetalPreAppliedEffects::preApplyBlurEffect(SVMetalContext &context, const SVLayerEffectValues &values,
                                                  double lifetimeFraction, const std::vector<TextureGroup> &groups)
{
    if (!ready(context, false, {}))
        return;
    const double amount = values.blur.amount.y(lifetimeFraction);
    // An amount of 0.8 at this point of the lifetime and a radius of 20 give a sigma of 8. An
    // amount that varies over time changes sigma and so causes a new blur, while a constant one
    // lets the check below skip it.
    const float sigma = float(amount * values.blur[&SVBlurEffectValues::radius]) * 0.5f;
    if (_didApplyEffect(SVEffectType::blur) && blurred_ && blurred_->holds(sigma, groups))
        return;
    Blurred written{sigma, {}};
    for (const TextureGroup &group : groups) {
        // Recorded even for groups that are skipped below, because holds() compares the lists by
        // count and position.
        written.groups.emplace_back(group.empty() ? nullptr : group.front(), group.empty() ? nullptr : group.back());
        if (group.size() < 2 || group.front() == group.back())
            continue;
        gaussianBlur(group.front(), group.back(), sigma);
    }
    blurred_ = std::move(written);
    didApplyEffect(SVEffectType::blur);
}

void SVMetalPreAppliedEffects::preApplyComicEffect1(SVMetalContext &context, const SVLayerEffectValues::Stylize &v,
                                                    const std::vector<TextureGroup> &groups)
{
    if (!ready(context, true, SVMetalContext::Pipeline::comicEffect))
        return;
    // More smoothing means a smaller filter here: smoothing 0.25 gives s = 0.75, sigma 9, radius
    // 18 and threshold 0.075. The radius uses the truncated sigma, so 8.4 gives 16.
    const float s = float(1 - v[&SVStylizeEffectValues::smoothing]);
    const float sigma = 12 * s;
    const int radius = 2 * int(sigma);
    const float threshold = 0.1f * s;
    for (const TextureGroup &group : groups) {
        // Leaves without marking the effect as applied, so a later call starts over; that is
        // harmless for groups already done, since group[0] is only read.
        if (group.size() != 3)
            return;
        // group[2] serves three times: as scratch for the bilateral blur, then for the Gaussian
        // copy of the smoothed picture in group[1], and last as the output. Each step needs the
        // one before it, so the order is fixed.
        applySeparatedBilateralBlur(context, group[0], group[2], group[1], radius, sigma, threshold);
        gaussianBlur(group[1], group[2], float(v[&SVStylizeEffectValues::inkStroke]) * 10);
        runComicShader(context, group[1], group[2], group[2],
                       {float(v[&SVStylizeEffectValues::colorSteps]), float(v[&SVStylizeEffectValues::colorFill] * 2),
                        float(v[&SVStylizeEffectValues::inkStroke] * 50), 0.004f,
                        float(v[&SVStylizeEffectValues::inkFill] * 1.1 - 0.05)});
    }
    didApplyEffect(SVEffectType::comic);
}

void SVMetalPreAppliedEffects::preApplyComicEffect2(SVMetalContext &context, const SVLayerEffectValues::Stylize &v,
                                                    const std::vector<TextureGroup> &groups,
                                                    const std::vector<TextureGroup> &guidedGroups)
{
    if (!ready(context, true, SVMetalContext::Pipeline::comicEffect))
        return;
    // Groups are paired by index, so both lists must be in the same order; the loop ends with the
    // shorter one.
    for (std::size_t i = 0; i < groups.size() && i < guidedGroups.size(); ++i) {
        const TextureGroup &t = groups[i];
        const TextureGroup &g = guidedGroups[i];
        if (t.size() != 3 || g.size() != 3)
            return;
        const double size = std::max(t[0]->width(), t[0]->height());
        // guidedFilterParams() receives this inverted value, so full smoothing arrives there as 0.
        const double s = 1 - v[&SVStylizeEffectValues::smoothing];
        const auto [kernelSize, epsilon] = guidedFilterParams(size, s);
        applyGuidedFilter(context, t[0], g[0], g[1], g[2], t[1], kernelSize, epsilon);
        // Sigma grows with the longer side, which keeps strokes in proportion to the picture: with
        // an ink stroke of 0.25, a side of 4000 gives 6 and a side of 2000 gives 3.
        gaussianBlur(t[1], t[2], float(std::sqrt(v[&SVStylizeEffectValues::inkStroke]) * size / 4000 * 12));
        runComicShader(context, t[1], t[2], t[2],
                       {float(v[&SVStylizeEffectValues::colorSteps]), float(v[&SVStylizeEffectValues::colorFill] * 2),
                        float(v[&SVStylizeEffectValues::inkStroke] * 50), 0.004f,
                        float(v[&SVStylizeEffectValues::inkFill] * 1.1 - 0.05)});
    }
    didApplyEffect(SVEffectType::comic);
}

void SVMetalPreAppliedEffects::preApplyWatercolorEffect(SVMetalContext &context, const SVLayerEffectValues::Stylize &v,
                                                        const std::vector<TextureGroup> &groups)
{
    if (!ready(context, true, SVMetalContext::Pipeline::watercolorEffect))
        return;
    const float s = float(1 - v[&SVStylizeEffectValues::smoothing]);
    // Smoothing 0.5 gives sigma 10 and radius 20. Unlike in the comic effect, the threshold stays
    // fixed.
    const float sigma = 20 * s;
    const int radius = 2 * int(sigma);
    for (const TextureGroup &group : groups) {
        if (group.size() != 3)
            return;
        applySeparatedBilateralBlur(context, group[0], group[1], group[2], radius, sigma, 0.05f);
        // Works in place on the smoothed picture. The three ink values of the record are 0, as
        // this effect sets only colour steps and fill.
        runFillShader(
            context, group[2],
            {float(v[&SVStylizeEffectValues::colorSteps]), float(v[&SVStylizeEffectValues::colorFill] * 2), 0, 0, 0});
    }
    didApplyEffect(SVEffectType::watercolor);
}

// Etching and woodcut share the comic shader and differ only in their numbers. At an ink stroke of
// 0.5, etching blurs with sigma 2 and has an ink gain of 15; woodcut has 22.5 and 20.
void SVMetalPreAppliedEffects::preApplyInkEffect(SVMetalContext &context, SVEffectType type,
                                                 const SVLayerEffectValues::Stylize &v,
                                                 const std::vector<TextureGroup> &groups)
{
    if (!ready(context, true, SVMetalContext::Pipeline::comicEffect))
        return;
    const bool etching = type == SVEffectType::etching;
    const float sigma = etching ? float(v[&SVStylizeEffectValues::inkStroke]) * 2 + 1
                                : float(v[&SVStylizeEffectValues::inkStroke]) * 15 + 15;
    const ComicRecord record{
        5.0f, 0, float(v[&SVStylizeEffectValues::inkStroke] * (etching ? 30 : 40)), 0,
        float(etching ? v[&SVStylizeEffectValues::inkFill] : v[&SVStylizeEffectValues::inkFill] * 1.1 - 0.05)};
    for (const TextureGroup &group : groups) {
        if (group.size() != 2)
            return;
        // The shader compares the unfiltered source with this blurred copy, then its output
        // replaces the copy in group[1].
        gaussianBlur(group[0], group[1], sigma);
        runComicShader(context, group[0], group[1], group[1], record);
    }
    didApplyEffect(type);
}

void SVMetalPreAppliedEffects::gaussianBlur(const TexturePtr &source, const TexturePtr &target, float sigma)
{
    // A blur between textures of different sizes is skipped, leaving the target as it was.
    if (!passes_ || !source || !target || !sameSize(*source, *target))
        return;
    try {
        passes_->gaussianBlur(*source, *target, sigma);
    } catch (const platform::gpu::GpuError &) {
    }
}

void SVMetalPreAppliedEffects::runComicShader(SVMetalContext &context, const TexturePtr &colour,
                                              const TexturePtr &blurred, const TexturePtr &output,
                                              const ComicRecord &record)
{
    // The textures are dereferenced without a null test, so callers must pass existing ones.
    if (!sameSize(*colour, *output) || !sameSize(*blurred, *output))
        return;
    runComicKernel(context, SVMetalContext::Pipeline::comicEffect, {colour, blurred}, output, record);
}

void SVMetalPreAppliedEffects::runFillShader(SVMetalContext &context, const TexturePtr &texture,
                                             const ComicRecord &record)
{
    // Input and output may be the same texture because runComicKernel() draws into a separate one
    // first.
    runComicKernel(context, SVMetalContext::Pipeline::watercolorEffect, {texture}, texture, record);
}

void SVMetalPreAppliedEffects::runComicKernel(SVMetalContext &context, SVMetalContext::Pipeline which,
                                              const std::vector<TexturePtr> &inputs, const TexturePtr &output,
                                              const ComicRecord &r)
{
    const auto pipeline = context.pipeline(which);
    platform::gpu::Passes *pass = passes(context);
    if (!pipeline || !pass)
        return;
    SVMetalUniformsComicEffect record(true);
    record.levels = r.levels;
    // The uniform fields have other names than those of ComicRecord: colour fill goes to
    // edgeStrength, ink gain to edgeThreshold, the dead zone to smoothness and the ink fill level
    // to amount. A change to either struct must keep this pairing.
    record.edgeStrength = r.colorFill;
    record.edgeThreshold = r.inkGain;
    record.smoothness = r.inkDeadZone;
    record.amount = r.inkFillLevel;
    const GLuint units = GLuint(inputs.size());
    try {
        // The output may be one of the inputs; GL cannot read and draw one texture, so draw aside first.
        const auto work = Texture::create(PixelFormat::bgra8, output->width(), output->height());
        const platform::gpu::Buffer uniforms(platform::gpu::Buffer::Kind::uniform, sizeof(record), &record);
        uniforms.bindUniform(0);
        pipeline->program->bindUniformBlock("ComicEffectUniforms", 0);
        pipeline->program->bindSampler("inputTexture", 0);
        pipeline->program->bindSampler("blurredTexture", 1);
        // The position in `inputs` is the texture unit, so the picture must come first and the
        // blurred copy, if there is one, second, to match the samplers set above.
        for (GLuint unit = 0; unit < units; ++unit)
            bindTexture(unit, *inputs[unit]);
        pass->drawFullScreen(*pipeline->program, *work, 0);
        // Unbound before the copy, since the output may be one of these inputs and would otherwise
        // still be bound for reading while it is written.
        unbindTextures(units);
        pass->copy(*work, 0, *output, 0);
    } catch (const platform::gpu::GpuError &) {
        unbindTextures(units);
    }
}

// Blurs along rows from input into tmp, then along columns from tmp into output. tmp must differ
// from both, as a pass cannot read the texture it draws to; input and output may be the same.
void SVMetalPreAppliedEffects::applySeparatedBilateralBlur(SVMetalContext &context, const TexturePtr &input,
                                                           const TexturePtr &tmp, const TexturePtr &output, int radius,
                                                           float sigma, float threshold)
{
    const auto pipeline = context.pipeline(SVMetalContext::Pipeline::bilateralBlur);
    platform::gpu::Passes *pass = passes(context);
    if (!pipeline || !pass || !input || !tmp || !output || input == tmp || tmp == output)
        return;
    SVMetalUniformsSeparatedBilateralBlur record(true);
    record.minimum = {0, 0};
    // The last valid pixel, not the size: a 1920 by 1080 input gives 1919 and 1079.
    record.maximum = {input->width() - 1, input->height() - 1};
    record.direction = {1, 0};
    record.radius = radius;
    record.step = 2;
    record.sigma = sigma;
    record.threshold = threshold;
    try {
        pipeline->program->bindUniformBlock("SeparatedBilateralBlurUniforms", 0);
        pipeline->program->bindSampler("inputTexture", 0);
        {
            const platform::gpu::Buffer uniforms(platform::gpu::Buffer::Kind::uniform, sizeof(record), &record);
            uniforms.bindUniform(0);
            bindTexture(0, *input);
            pass->drawFullScreen(*pipeline->program, *tmp, 0);
        }
        // Changing the record does not alter the buffer already filled from it, so the second pass
        // gets a buffer of its own.
        record.direction = {0, 1};
        const platform::gpu::Buffer uniforms(platform::gpu::Buffer::Kind::uniform, sizeof(record), &record);
        uniforms.bindUniform(0);
        bindTexture(0, *tmp);
        pass->drawFullScreen(*pipeline->program, *output, 0);
        unbindTextures(1);
    } catch (const platform::gpu::GpuError &) {
        unbindTextures(1);
    }
}

// Fits coefficients A and B on a scaled-down copy of the input, then combines them with the
// full-size input, so the costly fitting handles fewer pixels while the output keeps its
// resolution.
void SVMetalPreAppliedEffects::applyGuidedFilter(SVMetalContext &context, const TexturePtr &input,
                                                 const TexturePtr &source, const TexturePtr &coeffA,
                                                 const TexturePtr &coeffB, const TexturePtr &output, int kernelSize,
                                                 double epsilon)
{
    platform::gpu::Passes *pass = passes(context);
    if (!pass || !input || !output)
        return;
    try {
        const auto regression = context.buildPipeline(QStringLiteral("guidedFilterRegression"));
        const auto reconstruction = context.buildPipeline(QStringLiteral("guidedFilterReconstruction"));
        // Falls back to a plain copy, so the next steps still find a picture in the output. Full
        // smoothing ends here, because epsilon is then 0. Written as !(epsilon > 0), the test
        // catches NaN as well.
        if (kernelSize < 2 || !(epsilon > 0) || !regression || !reconstruction || !source || !coeffA || !coeffB) {
            if (sameSize(*input, *output))
                pass->copy(*input, 0, *output, 0);
            return;
        }
        pass->bilinearScale(*input, 0, *source, 0);
        const platform::gpu::Program &fit = *regression->program;
        fit.bindSampler("inputTexture", 0);
        // glUniform calls act on the program in use, so it must be made current before the values
        // are set.
        fit.use();
        glUniform1i(fit.uniformLocation("kernelSize"), kernelSize);
        glUniform1f(fit.uniformLocation("epsilon"), float(epsilon));
        bindTexture(0, *source);
        glUniform1i(fit.uniformLocation("coefficient"), 0);
        pass->drawFullScreen(fit, *coeffA, 0);
        // Only the selector changes for the second draw; kernel size, epsilon and the bound source
        // carry over, which relies on `fit` still being the program in use after the first draw.
        glUniform1i(fit.uniformLocation("coefficient"), 1);
        pass->drawFullScreen(fit, *coeffB, 0);
        const platform::gpu::Program &apply = *reconstruction->program;
        apply.bindSampler("inputTexture", 0);
        apply.bindSampler("coefficientA", 1);
        apply.bindSampler("coefficientB", 2);
        bindTexture(0, *input);
        bindTexture(1, *coeffA);
        bindTexture(2, *coeffB);
        pass->drawFullScreen(apply, *output, 0);
        unbindTextures(3);
    } catch (const platform::gpu::GpuError &) {
        unbindTextures(3);
    }
}

// Derives an odd kernel size, which has a centre pixel, and moves what rounding took away into
// epsilon. Size 1875 with smoothing 0.5 gives a = 8, so k = 7 and epsilon = 0.0275 + 0.0035 * 1 =
// 0.031. With smoothing 0, any size gives k = 3 and epsilon 0.
std::pair<int, double> SVMetalPreAppliedEffects::guidedFilterParams(double imageSize, double smoothing)
{
    const double a = imageSize / 3000 * 16 * smoothing + 3;
    int k = int(a);
    if (k % 2 == 0)
        k -= 1;
    const double epsilon = 0.055 * smoothing + 0.007 * smoothing * (a - k);
    return {k, epsilon};
}

// The normal density at x: with sigma 1 it is about 0.399 at 0 and 0.242 at 1. Sigma must not be
// 0, since both divisions would then be by zero.
float SVMetalPreAppliedEffects::gauss(float x, float sigma)
{
    constexpr float pi = 3.1415925f;
    const float d = 2 * sigma * sigma;
    return std::exp(-(x * x) / d) / std::sqrt(pi * d);
}

float SVMetalPreAppliedEffects::gauss(float x, float y, float sigma)
{
    return gauss(x, sigma) * gauss(y, sigma);
}

// Gives weights for -n to n, so the length is odd: a count of 5 gives 5 weights, a count of 4 only
// 3. They are not normalised; count 3 with sigma 1 sums to about 0.88, so a caller that needs a
// sum of 1 must divide by the total.
std::vector<float> SVMetalPreAppliedEffects::gaussianBlurKernel(int count, float sigma)
{
    const int n = (count - 1) / 2;
    std::vector<float> weights;
    for (int i = -n; i <= n; ++i)
        weights.push_back(gauss(float(i), sigma));
    return weights;
}

std::vector<float> SVMetalPreAppliedEffects::gaussianBlurKernel(int width, int height, float sigma)
{
    std::vector<float> weights;
    // Row by row, with x running fastest: width 5 and height 3 give 15 weights with the centre at
    // index 7. Integer division rounds toward zero on both sides, so an even size loses one row or
    // column and the kernel stays symmetric.
    for (int y = -(height - 1) / 2; y <= (height - 1) / 2; ++y)
        for (int x = -(width - 1) / 2; x <= (width - 1) / 2; ++x)
            weights.push_back(gauss(float(x), sigma) * gauss(float(y), sigma));
    return weights;
}
