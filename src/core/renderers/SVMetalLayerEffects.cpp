/*
 * Describes each effect kind as a table entry: a test of whether a layer's values want it, the
 * names of the program constants it switches on, and, for kinds computed in the layer's program, a
 * function that writes its numbers into the uniform record. The table is built on first use, and
 * the lookup by kind points into that same table. Fill functions read everything from the frame
 * they are given, random film values included. Those written out here raise their effect's flag
 * without testing whether it is on, so the entry's test has to be asked first.
 */
#include "SVMetalLayerEffects.h"

#include "SVMetalBakedLook.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using Effects = SVLayerEffectValues;
using Record = SVMetalUniformsEffects;
using Frame = SVMetalLayerEffect::Frame;

// The angle constant of the records: the Float just below pi.
constexpr float piF = 3.1415925f;

// The effect's strength at a point of the layer's lifetime, read from its amount curve; it works
// for any effect type with an amount member. The curve is evaluated in double and narrowed only at
// the end, as the record holds floats.
template <class Effect> float envelopeY(const Effect &effect, double t)
{
    return float(effect.amount.y(t));
}

// The kind's own switch.
template <auto kind> bool enabled(const Effects &e)
{
    return (e.*kind).enabled;
}

// For table entries that must exist so a lookup finds them, but that no layer's values can switch
// on.
bool never(const Effects &)
{
    return false;
}

// Tests the mask's own switch as well as its shape: a shape left set on a disabled mask does not
// count.
bool maskOfType(const Effects &e, SVMaskType type)
{
    return e.mask.enabled && e.mask.maskType == type;
}

void fillLensDistortion(const Frame &f, Record &record)
{
    const float aspect = f.aspectRatio;
    record.lensDistortionEnabled = true;
    record.lensDistortionStrength = envelopeY(f.effects.lensDistortion, f.lifetimeFraction) *
                                    float(f.effects.lensDistortion[&SVLensDistortionEffectValues::factor]);
    // Scales the shorter side down so that neither component exceeds 1: an aspect of 2 gives {1,
    // 0.5}, one of 0.5 gives {0.5, 1}.
    record.lensDistortionAspect = aspect >= 1 ? SVFloat2{1, 1 / aspect} : SVFloat2{aspect, 1};
    record.lensDistortionCenter = {0.5f, 0.5f};
    record.lensDistortionParameters = {0.5f, 0.75f};
}

void fillColorCorrection(const Frame &f, Record &record)
{
    const Effects::ColorCorrection &cc = f.effects.colorCorrection;
    const float r = float(cc.tint.r);
    const float g = float(cc.tint.g);
    const float b = float(cc.tint.b);
    const float s = float(cc[&SVColorCorrectionEffectValues::saturation]);
    // Contrast is taken relative to its neutral value 1, so an untouched picture gives c = 0, a
    // contrast scale of 0 and an offset of 1.
    const double c = cc[&SVColorCorrectionEffectValues::contrast] - 1;
    const float u = 1 - s;
    // Each column mixes the tint, weighted by the saturation s, with a grey share weighted by u =
    // 1 - s. At s = 1 only the tint's diagonal is left; at s = 0 the three colour rows are equal
    // and the tint drops out. The grey weights add up to 1, so they keep the brightness of a grey
    // pixel.
    record.colorMatrix.columns[0] = {r * s + 0.299f * u, 0.299f * u, 0.299f * u, 0};
    record.colorMatrix.columns[1] = {0.587f * u, g * s + 0.587f * u, 0.587f * u, 0};
    record.colorMatrix.columns[2] = {0.114f * u, 0.114f * u, b * s + 0.114f * u, 0};
    record.colorMatrix.columns[3] = {0, 0, 0, u + s};
    // Only a gamma below 1 gives a k above 0: gamma 0 makes k = 0.1, ge about -0.111 and the
    // offset about 1.111, while gamma 1 or more makes k = 0 and the offset 1. The division below
    // needs k under 1, so gamma has to stay above -9.
    const float k = std::clamp((1 - float(cc[&SVColorCorrectionEffectValues::gamma])) * 0.1f, 0.0f, 1.0f);
    const float ge = -k / (1 - k);
    // Scale and offset add up to 1 for every contrast: a contrast of 1.4 gives 0.1 and 0.9.
    record.contrastScale = float(c * 0.25);
    record.contrastOffset = float(1 - c * 0.25);
    record.contrastGamma = {float(c), ge};
    record.gammaOffset = 1 - ge;
    record.colorCorrectionGamma = float(cc[&SVColorCorrectionEffectValues::gamma]);
    record.colorCorrectionEnabled = true;
    record.colorCorrectionAmount = envelopeY(cc, f.lifetimeFraction);
}

// Sepia is grey first, then tinted: the grayscale and the sepia block are filled as one look.
void fillGreyLook(const Frame &f, Record &record)
{
    SVMetalBakedLook::fillRecord(record, f.effects, f.lifetimeFraction);
}

void fillVignette(const Frame &f, Record &record)
{
    const Effects::Vignette &v = f.effects.vignette;
    const float h = float(v[&SVVignetteEffectValues::radius] * 0.5);
    const float w = float(f.pixelSize.width());
    const float ph = float(f.pixelSize.height());
    record.vignetteEnabled = true;
    record.vignetteAmount = envelopeY(v, f.lifetimeFraction);
    record.vignetteFactor = float(v[&SVVignetteEffectValues::factor] * v[&SVVignetteEffectValues::factor]);
    record.vignetteInverseFactor = 1 - record.vignetteFactor;
    // The factor 0.99 keeps the inner radius above zero at full feather (0.01 of the radius).
    // Inner and outer lie equally far on either side of the radius: for radius 1, feather 0.5 and
    // a 1000 by 800 layer, the inner radii are 252.5 and 202 pixels, the outer 747.5 and 598.
    // Feather 0 makes them equal.
    const float inner = float(1 - v[&SVVignetteEffectValues::feather] * 0.99);
    const float outer = float(v[&SVVignetteEffectValues::feather] * 0.99 + 1);
    record.vignetteInnerRadius = {inner * h * w, inner * h * ph};
    record.vignetteOuterRadius = {outer * h * w, outer * h * ph};
}

void fillFilm(const Frame &f, Record &record)
{
    const Effects::Film &fv = f.effects.film;
    const SVMetalRenderer::FilmEffectValues &film = f.film;
    const float aspect = f.aspectRatio;
    const float amount = envelopeY(fv, f.lifetimeFraction);
    const float jitter = float(fv[&SVFilmEffectValues::jitter]);
    record.filmEnabled = true;
    record.filmGrainStrength = float(fv[&SVFilmEffectValues::grain]) * (4 * amount);
    // Dividing by the aspect ratio makes the horizontal scale follow the layer's shape, here and
    // in the jitter below; the ratio must not be zero.
    record.filmGrainScale = {0.7168f / aspect, 0.3584f};
    record.filmGrainOffset = film.randomGrainOffset;
    record.filmScratches[0] = float(fv[&SVFilmEffectValues::scratches]) * amount;
    record.filmScratches[1] = film.randomScratchOffset;
    // More blotches lower the threshold the frame's random value has to exceed: 1 at a setting of
    // 0, 0.87 at a setting of 1. The comparison is strict, so a random value of at most 1 never
    // shows a blotch at setting 0.
    record.filmScratches[2] =
        float(1 + fv[&SVFilmEffectValues::blotches] * -0.13) < film.randomBlotchValue ? amount : 0.0f;
    record.filmScratches[3] = float(fv[&SVFilmEffectValues::blotches]) * 0.8f + 1;
    record.filmBlotchOffset = film.randomBlotchOffset;
    record.filmBlotchSize = {0.3f, 0.3f};
    record.filmJitter = {amount * (0.0015f * jitter / aspect) * film.randomJitterFactor.x * film.randomJitterOffset.x,
                         amount * (0.008f * jitter) * film.randomJitterFactor.y * film.randomJitterOffset.y};
    // A multiplier around 1: with no flicker, or an amount of 0, it is exactly 1 and leaves the
    // brightness alone.
    record.filmFlicker = 2 * (float(fv[&SVFilmEffectValues::flicker]) * amount) * film.randomFlickerOffset + 1;
}

void fillVideo(const Frame &f, Record &record)
{
    const Effects::Video &vv = f.effects.video;
    const float amount = envelopeY(vv, f.lifetimeFraction);
    const float z = float(f.layerTransform.zoom);
    const float contrast = float(vv[&SVVideoEffectValues::lineContrast] * 0.75);
    record.videoEnabled = true;
    record.videoLines[0] = amount;
    // The width is divided by the layer's zoom, so doubling the zoom halves this value; the zoom
    // must not be zero.
    record.videoLines[1] = float(vv[&SVVideoEffectValues::lineWidth]) / (z * piF);
    // Falls as the line contrast rises: a setting of 1 gives a contrast of 0.75 and 0.775 here.
    record.videoLines[2] = -0.3f * contrast + 1;
    record.videoLines[3] = contrast;
    // Shares the film effect's random flicker value, so the frame's film values are needed even
    // when only the video effect is on.
    record.videoFlicker = float(vv[&SVVideoEffectValues::flicker]) * amount * f.film.randomFlickerOffset + 1;
}

// The chroma key's diagnostic code, which the program and the stage's record take whether or not the key is
// on (the thumbnails show the keyed picture).
qint64 debugCode(const Effects &e)
{
    return e.chromaKey[&SVChromaKeyEffectValues::debug];
}

// Builds the entries in a fixed order. A kind names its program constant directly when its switch
// alone decides it, and uses a function when the name depends on other values of the layer. An
// entry with neither a constant nor a fill function only answers whether the layer wants it.
std::vector<SVMetalLayerEffect> descriptors()
{
    using Kind = SVMetalLayerEffect;
    using Type = SVEffectType;
    return {
        {.type = Type::shadow,
         .wants = enabled<&Effects::shadow>,
         // A keyed layer's shadow is a pass of its own, cast by the keyed picture.
         .constants =
             [](const Kind::Layer &layer, QStringList &names) {
                 if (layer.effects.shadow.enabled && !layer.castsKeyedShadow)
                     names.append(QStringLiteral("fc_shouldApplyShadow"));
             }},
        {.type = Type::mask,
         .wants = enabled<&Effects::mask>,
         // A mask of no shape, or of several, sets none.
         .constants =
             [](const Kind::Layer &layer, QStringList &names) {
                 const std::pair<const char *, SVMaskType> shapes[] = {{"fc_shouldApplyRectMask", SVMaskType::rect},
                                                                       {"fc_shouldApplyOvalMask", SVMaskType::oval},
                                                                       {"fc_shouldApplyImageMask", SVMaskType::image}};
                 for (const auto &[name, shape] : shapes) {
                     if (maskOfType(layer.effects, shape))
                         names.append(QString::fromLatin1(name));
                 }
             }},
        {.type = Type::stroke,
         .wants = enabled<&Effects::stroke>,
         // Round an oval mask the stroke is an oval; on any other layer a rectangle.
         .constants =
             [](const Kind::Layer &layer, QStringList &names) {
                 // A disabled oval mask counts as no mask, so the stroke is then a rectangle.
                 if (layer.effects.stroke.enabled)
                     names.append(maskOfType(layer.effects, SVMaskType::oval)
                                      ? QStringLiteral("fc_shouldApplyOvalStroke")
                                      : QStringLiteral("fc_shouldApplyRectStroke"));
             }},
        {.type = Type::lensDistortion,
         .wants = enabled<&Effects::lensDistortion>,
         .constant = "fc_shouldApplyLensDistortion",
         .fill = fillLensDistortion},
        {.type = Type::chromaKey,
         .wants = enabled<&Effects::chromaKey>,
         .constant = "fc_shouldApplyChromaKeyEffect",
         .valueConstants =
             [](const Effects &e, QStringList &names) {
                 // Tested after narrowing to 32 bits, so the constant's value and the one written
                 // to the record agree; a code of 0 adds no name.
                 if (const auto debug = int32_t(debugCode(e)); debug != 0)
                     names.append(QStringLiteral("fc_shouldApplyDebugColor=%1").arg(debug));
             },
         .fill = [](const Frame &f, Record &record) { record.setChromaKey(f.effects.chromaKey); },
         .fillAlways = [](const Effects &e, Record &record) { record.chromaKeyDebug = int32_t(debugCode(e)); }},
        {.type = Type::colorCorrection,
         .wants = enabled<&Effects::colorCorrection>,
         .constant = "fc_shouldApplyColorCorrection",
         .fill = fillColorCorrection},
        {.type = Type::grayscale,
         .wants = [](const Effects &e) { return e.grayscale.enabled || e.sepia.enabled; },
         .constant = "fc_shouldApplyGrayscaleEffect",
         .fill = fillGreyLook},
        {.type = Type::sepia,
         .wants = enabled<&Effects::sepia>,
         .constant = "fc_shouldApplySepiaEffect",
         .fill = fillGreyLook},
        {.type = Type::vignette,
         .wants = enabled<&Effects::vignette>,
         .constant = "fc_shouldApplyVignetteEffect",
         .fill = fillVignette},
        {.type = Type::film,
         .wants = enabled<&Effects::film>,
         .constant = "fc_shouldApplyFilmEffect",
         .fill = fillFilm},
        {.type = Type::video,
         .wants = enabled<&Effects::video>,
         .constant = "fc_shouldApplyVideoEffect",
         .fill = fillVideo},
        {.type = Type::backgroundRemoval,
         .wants = enabled<&Effects::backgroundRemoval>,
         .constant = "fc_shouldApplyBackgroundRemoval"},
        // Drawn by other means: the background shape into a text's picture, the stylize looks and the blur
        // into intermediate textures before the frame, the blend mode as the program's blend state.
        {.type = Type::background, .wants = enabled<&Effects::background>},
        {.type = Type::comic, .wants = enabled<&Effects::comic>},
        {.type = Type::watercolor, .wants = enabled<&Effects::watercolor>},
        {.type = Type::etching, .wants = enabled<&Effects::etching>},
        {.type = Type::woodcut, .wants = enabled<&Effects::woodcut>},
        {.type = Type::blur, .wants = enabled<&Effects::blur>},
        {.type = Type::blendMode, .wants = enabled<&Effects::blendMode>},
        // A kind no layer carries, and a stored kind no class creates.
        {.type = Type::none, .wants = never},
        {.type = Type::posterize, .wants = never},
    };
}

} // namespace

const std::vector<SVMetalLayerEffect> &SVMetalLayerEffect::all()
{
    // Initialised once, even when several threads ask first, and never changed afterwards, so
    // references and pointers to its entries stay valid.
    static const std::vector<SVMetalLayerEffect> table = descriptors();
    return table;
}

const SVMetalLayerEffect &SVMetalLayerEffect::of(SVEffectType type)
{
    // By kind, made once from the table; a kind the table lacks (which its test refuses) wants nothing.
    static const std::array<const SVMetalLayerEffect *, SVEffectType::caseCount> byType = [] {
        std::array<const SVMetalLayerEffect *, SVEffectType::caseCount> made{};
        // The array starts with null pointers, so a kind without an entry stays null; if a kind
        // were listed twice, the later entry would win. Every kind in the table must have a value
        // below caseCount, as the index is not checked here.
        for (const SVMetalLayerEffect &kind : all())
            made[std::size_t(SVEffectType::Value(kind.type))] = &kind;
        return made;
    }();
    static const SVMetalLayerEffect none{SVEffectType::none, never};
    const auto index = std::size_t(SVEffectType::Value(type));
    // A value outside the array, including a negative one that turns into a huge index, gets the
    // fallback entry, so callers always receive a valid reference.
    return index < byType.size() && byType[index] ? *byType[index] : none;
}
