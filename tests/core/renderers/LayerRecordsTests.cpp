/*
 * Checks the data that a layer hands to its shaders: program switches, blend state and the vertex,
 * layer and effects records. A test sets sizes, transforms and effect values on a renderer and
 * asks for the records, which are worked out from the current values, so each change is followed
 * by a new request. This needs no graphics device, and the renderers are built from settings
 * alone. Only the last test uses the GPU fixture, because it builds vertex buffers and reads their
 * vertices back.
 */
#include "LayerTestSupport.h"

#include "renderers/SVMetalLayerEffects.h"
#include "renderers/SVMetalLayerRenderer.h"

#include <QFile>
#include <QRegularExpression>

#include <bit>
#include <cmath>
#include <set>

namespace {

using layertest::LayerGpuTest;
using Effects = SVLayerEffectValues;

SVTransform::Values at(double x, double y, double zoom, double rotation)
{
    // Fields not named here keep the transform's defaults.
    SVTransform::Values t;
    t.x = x;
    t.y = y;
    t.zoom = zoom;
    t.rotation = rotation;
    return t;
}

void expectPair(SVFloat2 actual, float x, float y, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, x, tolerance);
    EXPECT_NEAR(actual.y, y, tolerance);
}

TEST(LayerPipelineTest, effectsSetTheVariantsSwitchesAndBlending)
{
    using Blend = platform::gpu::BlendState;
    // The constants are compared as a whole list, so their order counts, and one that carries a
    // value is written with it, as in name=3.
    struct Case {
        const char *name;
        std::function<void(Effects &)> set;
        QStringList constants;
        Blend::Operation operation;
        Blend::Factor destination;
    };
    // The normal mode keeps what the source's alpha leaves of the destination; the other modes
    // take the destination whole and differ only in the operation.
    const Blend::Factor over = Blend::Factor::oneMinusSourceAlpha;
    const Blend::Factor one = Blend::Factor::one;
    const std::vector<Case> cases = {
        {"none", [](Effects &) {}, {}, Blend::Operation::add, over},
        {"oval mask off, stroke on",
         [](Effects &e) {
             // The mask's type is set but the mask is off, so the stroke follows the layer's
             // rectangle and not the oval.
             e.mask.maskType = SVMaskType::oval;
             e.stroke.enabled = true;
         },
         {"fc_shouldApplyRectStroke"},
         Blend::Operation::add,
         over},
        {"oval mask and stroke",
         [](Effects &e) {
             e.mask.enabled = true;
             e.mask.maskType = SVMaskType::oval;
             e.stroke.enabled = true;
         },
         {"fc_shouldApplyOvalMask", "fc_shouldApplyOvalStroke"},
         Blend::Operation::add,
         over},
        {"multiple masks",
         [](Effects &e) {
             // An enabled mask of this type sets no shape switch at all.
             e.mask.enabled = true;
             e.mask.maskType = SVMaskType::multiple;
         },
         {},
         Blend::Operation::add,
         over},
        {"sepia",
         [](Effects &e) { e.sepia.enabled = true; },
         {"fc_shouldApplyGrayscaleEffect", "fc_shouldApplySepiaEffect"},
         Blend::Operation::add,
         over},
        {"chroma key debug without the key",
         [](Effects &e) { e.chromaKey[&SVChromaKeyEffectValues::debug] = 3; },
         {"fc_shouldApplyDebugColor=3"},
         Blend::Operation::add,
         over},
        {"blend add switched off",
         [](Effects &e) { e.blendMode.mode = SVBlendMode::add; },
         {},
         Blend::Operation::add,
         over},
        {"add",
         [](Effects &e) { e.blendMode.enabled = true, e.blendMode.mode = SVBlendMode::add; },
         {},
         Blend::Operation::add,
         one},
        {"subtract",
         [](Effects &e) { e.blendMode.enabled = true, e.blendMode.mode = SVBlendMode::subtract; },
         {},
         Blend::Operation::reverseSubtract,
         one},
        {"lighten",
         [](Effects &e) { e.blendMode.enabled = true, e.blendMode.mode = SVBlendMode::lighten; },
         {},
         Blend::Operation::max,
         one},
        {"darken",
         [](Effects &e) { e.blendMode.enabled = true, e.blendMode.mode = SVBlendMode::darken; },
         {},
         Blend::Operation::min,
         one},
    };
    for (const Case &c : cases) {
        SVMetalLayerRenderer renderer(SVSettings::Values{});
        Effects effects;
        c.set(effects);
        // Neither a context nor pipelines are needed: switches and blending can be read as soon as
        // the values are set. Sepia brings the grayscale switch with it, since it tints the grey
        // picture.
        renderer.setEffectValues(effects);
        EXPECT_EQ(renderer.functionConstants(), c.constants) << c.name;
        const Blend blend = renderer.layerBlendState();
        EXPECT_EQ(blend.rgbOperation, c.operation) << c.name;
        // The source factor is one because the colour arrives already multiplied by its alpha.
        EXPECT_EQ(blend.sourceRGB, one) << c.name;
        EXPECT_EQ(blend.destinationRGB, c.destination) << c.name;
        // Alpha is combined in the normal way whatever the colour mode, so a mode such as subtract
        // does not take coverage away from the stage.
        EXPECT_EQ(blend.alphaOperation, Blend::Operation::add) << c.name;
        EXPECT_EQ(blend.destinationAlpha, over) << c.name;
    }
}

// Every kind of effect has one descriptor; every constant the descriptors set is one the layer's program reads,
// and every one it reads is set by a descriptor or by the layer itself.
TEST(LayerPipelineTest, everyEffectKindHasOneDescriptorAndItsConstantsAreTheProgramsSwitches)
{
    const std::vector<SVMetalLayerEffect> &kinds = SVMetalLayerEffect::all();
    for (const SVEffectType type : SVEffectType::allCases()) {
        EXPECT_EQ(std::count_if(kinds.begin(), kinds.end(),
                                [&](const SVMetalLayerEffect &kind) { return kind.type == type; }),
                  1)
            << type.name().toStdString();
        EXPECT_EQ(SVMetalLayerEffect::of(type).type, type) << type.name().toStdString();
    }
    // Together with the count of one per type above, this rules out a descriptor that belongs to
    // no listed type.
    EXPECT_EQ(kinds.size(), SVEffectType::caseCount);

    QString program;
    for (const char *file : {"fragmentLayer.glsl", "commonFragment.glsl"}) {
        QFile source(QStringLiteral(":/slidovia/shaders/") + QString::fromLatin1(file));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << file;
        program += QString::fromUtf8(source.readAll());
    }
    std::set<QString> read;
    // Reads the switches out of the shader source as text. Only the form defined(fc_...) is
    // recognised, so a switch tested in another way would be missing from this set.
    const QRegularExpression switchRead(QStringLiteral("defined\\((fc_\\w+)\\)"));
    for (auto match = switchRead.globalMatch(program); match.hasNext();)
        read.insert(match.next().captured(1));

    // Every kind on at once, the mask in each of its shapes, and the chroma key (whose keyed picture casts the
    // shadow in a pass of its own) with its diagnostic code; a movie's planes are the video layer's own.
    std::set<QString> set{QStringLiteral("fc_coversTarget"), QStringLiteral("fc_shouldApplyPlaceholderStyle"),
                          QStringLiteral("fc_yuvPlanes")};
    // A layer has one mask shape at a time, and keying moves the shadow into a separate pass, so
    // no single setup sets all switches. The union over the six combinations is what gets
    // compared.
    for (const SVMaskType shape : {SVMaskType::rect, SVMaskType::oval, SVMaskType::image}) {
        for (const bool keyed : {false, true}) {
            Effects e;
            e.mask.enabled = e.stroke.enabled = e.shadow.enabled = e.lensDistortion.enabled = true;
            e.colorCorrection.enabled = e.grayscale.enabled = e.sepia.enabled = e.vignette.enabled = true;
            e.film.enabled = e.video.enabled = e.backgroundRemoval.enabled = e.background.enabled = true;
            e.blur.enabled = e.comic.enabled = e.blendMode.enabled = true;
            e.mask.maskType = shape;
            e.chromaKey.enabled = keyed;
            // The debug switch is requested along with the key, so that its constant turns up in
            // the set too.
            e.chromaKey[&SVChromaKeyEffectValues::debug] = keyed ? 3 : 0;
            SVMetalLayerRenderer renderer(SVSettings::Values{});
            renderer.setEffectValues(e);
            // A constant may carry a value; only the part before the equals sign is the name that
            // the program tests.
            for (const QString &constant : renderer.functionConstants())
                set.insert(constant.section(u'=', 0, 0));
        }
    }
    // The equality works both ways: a new effect switch needs its descriptor and its use in the
    // shader together, or this fails.
    EXPECT_EQ(set, read);
}

TEST(LayerPipelineTest, wantedEffectsFollowTheirSwitchesNotTheirAmounts)
{
    SVMetalLayerRenderer renderer(SVSettings::Values{});
    Effects effects;
    effects.sepia.enabled = true;
    effects.blur.enabled = true;
    // The amount is zero throughout, and the blur still counts as wanted because its switch is on.
    effects.blur.amount = SVEnvelope::Curve{{{0.0, 0.0}, {1.0, 0.0}}};
    renderer.setEffectValues(effects);
    for (const SVEffectType type : SVEffectType::allCases()) {
        // Grayscale is expected although it was never enabled, because sepia depends on it.
        const bool wanted =
            type == SVEffectType::sepia || type == SVEffectType::grayscale || type == SVEffectType::blur;
        EXPECT_EQ(renderer.wantsEffect(type), wanted) << type.name().toStdString();
    }
}

TEST(LayerPipelineTest, withoutAContextTheFrameRecordsStillFollowTheValues)
{
    SVSettings::Values settings;
    settings.width = 1920;
    settings.height = 1080;
    SVMetalLayerRenderer renderer(settings);
    // The logical size is the physical size divided by the content scale: 2000 x 1000 at 2 gives
    // 1000 x 500. The aspect ratio of 2 is the same for both.
    renderer.setPhysicalSize(QSizeF(2000, 1000));
    renderer.setMediaContentScale(2.0);
    EXPECT_EQ(renderer.logicalSize(), QSizeF(1000, 500));
    EXPECT_FLOAT_EQ(renderer.layerAspectRatio(), 2.0f);
    EXPECT_EQ(renderer.minZoom(), 1.0);
    // The minimum zoom is the smallest of all transforms given, 0.8 here; before any were set it
    // was 1.
    renderer.setTransformValues({at(0, 0, 1.5, 0), at(0, 0, 0.8, 0), at(0, 0, 1.2, 0)});
    EXPECT_EQ(renderer.minZoom(), 0.8);
    EXPECT_EQ(renderer.calcStageViewScale(), 1.0);
    // Without a context this call leaves the pipeline empty and does not fail.
    renderer.createSpecializedRenderingPipelines();
    EXPECT_FALSE(renderer.layerPipeline());
    EXPECT_FALSE(renderer.isLoaded());
    EXPECT_EQ(renderer.renderScale(), 1.0);
    EXPECT_EQ(renderer.stageViewScale(), 1.0);
}

TEST(LayerRecordsTest, theVertexRecordPlacesTheLayerAndItsMask)
{
    SVMetalLayerRenderer renderer(SVSettings::Values{});
    const SVTransform::Values still = at(0, 0, 1, 0);
    SVMetalUniformsVertex record = renderer.vertexUniforms(still, still);
    EXPECT_EQ(record.layerToStageMatrix, SVFloat4x4::identity());
    EXPECT_EQ(record.layerToMaskMatrix, SVFloat4x4::identity());
    EXPECT_EQ(record.rotationMatrix, SVFloat4x4::identity());
    EXPECT_EQ(record.viewProjectionMatrix, renderer.projectionMatrix());

    const SVTransform::Values moved = at(100, -50, 2, 90);
    // Layer and mask share the same transform, so the way from layer to mask cancels out to the
    // identity. It is compared with a tolerance, since the turn and the zoom leave rounding
    // errors.
    record = renderer.vertexUniforms(moved, moved);
    for (int c = 0; c < 4; ++c) {
        const SVFloat4 column = record.layerToMaskMatrix.columns[c];
        // Reads the column as four floats in a row, which relies on the vector's members lying
        // next to each other.
        const float *v = &column.x;
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(v[r], c == r ? 1.0f : 0.0f, 1e-5f);
    }
    // A quarter turn at zoom 2 takes the layer's x axis to the stage's y axis, twice as long.
    EXPECT_NEAR(record.layerToStageMatrix.columns[0].y, 2.0f, 1e-5f);
    // The zoom does not scale the shift: the layer moves by 100, not by 200.
    EXPECT_NEAR(record.layerToStageMatrix.columns[3].x, 100.0f, 1e-5f);

    // Mirroring flips the x axis alone, so the y column stays as it was.
    SVLayerVisualValues mirrored;
    mirrored.mirrored = true;
    renderer.setVisualValues(mirrored);
    record = renderer.vertexUniforms(still, still);
    EXPECT_EQ(record.layerToStageMatrix.columns[0], (SVFloat4{-1, 0, 0, 0}));
    EXPECT_EQ(record.layerToStageMatrix.columns[1], (SVFloat4{0, 1, 0, 0}));
}

TEST(LayerRecordsTest, theLayerRecordsBandsMaskStrokeAndShadow)
{
    SVSettings::Values settings;
    settings.width = 1920;
    settings.height = 1080;
    SVMetalLayerRenderer renderer(settings);
    renderer.setPhysicalSize(QSizeF(1000, 500));
    // The edge band runs one unit to each side of half the layer's size: 500 - 1 and 500 + 1
    // across, 250 - 1 and 250 + 1 down. No mask is enabled, so a substitute as large as the layer
    // takes its place, with mask opacity 0 and inverse opacity 1.
    SVMetalUniformsLayer record = renderer.layerUniforms(0, 0.5, at(0, 0, 1, 0), at(0, 0, 1, 0));
    expectPair(record.layerEdgeMin, 499, 249);
    expectPair(record.layerEdgeMax, 501, 251);
    expectPair(record.maskSize, 1000, 500);
    expectPair(record.maskEdgeMin, 499, 249);
    expectPair(record.maskEdgeMax, 501, 251);
    EXPECT_EQ(record.maskOpacity, 0.0f);
    EXPECT_EQ(record.maskInverseOpacity, 1.0f);
    EXPECT_EQ(record.opacity, 0.5f);
    expectPair(record.layerSize, 1000, 500);
    EXPECT_FALSE(record.strokeEnabled);
    EXPECT_EQ(record.strokeColor, (SVFloat4{1, 1, 1, 1}));

    // The substitute mask's band is never thinner than a pixel at the zoom.
    for (const auto &[zoom, band] : {std::pair{4.0, 0.25f}, std::pair{0.5, 2.0f}}) {
        // The band is one unit divided by the zoom: 0.25 at zoom 4 and 2 at zoom 0.5.
        record = renderer.layerUniforms(0, 1, at(0, 0, zoom, 0), at(0, 0, zoom, 0));
        expectPair(record.maskEdgeMin, 500 - band, 250 - band);
        expectPair(record.maskEdgeMax, 500 + band, 250 + band);
    }

    Effects effects;
    effects.mask.enabled = true;
    // An enabled mask without a shape differs from a disabled one: its opacity is 1 and its edges
    // collapse to zero.
    effects.mask.maskType = SVMaskType::none;
    renderer.setEffectValues(effects);
    record = renderer.layerUniforms(0, 1, at(0, 0, 1, 0), at(0, 0, 1, 0));
    EXPECT_EQ(record.maskOpacity, 1.0f);
    EXPECT_EQ(record.maskInverseOpacity, 0.0f);
    expectPair(record.maskEdgeMax, 0, 0);

    // Half the mask is 100 x 50 and a centred stroke of 10 reaches 5 to each side. With a band of
    // one unit around each edge the inner edge lies at 94 to 96 and the outer at 104 to 106; the
    // heights follow in the same way from 50.
    effects.mask = {{true}, SVMaskType::rect, 200, 100, 0.0, 1.0, std::nullopt};
    effects.stroke.enabled = true;
    effects.stroke[&SVStrokeEffectValues::width] = 10;
    effects.stroke.placement = SVStrokePlacement::centered;
    effects.stroke.amount = SVEnvelope::Curve{{{0.0, 0.5}}};
    renderer.setEffectValues(effects);
    record = renderer.layerUniforms(0, 1, at(0, 0, 1, 0), at(0, 0, 1, 0));
    EXPECT_TRUE(record.strokeEnabled);
    expectPair(record.strokeInnerEdgeMin, 94, 44);
    expectPair(record.strokeInnerEdgeMax, 96, 46);
    expectPair(record.strokeOuterEdgeMin, 104, 54);
    expectPair(record.strokeOuterEdgeMax, 106, 56);
    // The amount fades the stroke by a power curve and not linearly: 0.5 leaves an alpha of about
    // 0.07.
    EXPECT_NEAR(record.strokeColor.w, std::pow(0.5f, 3.8f), 1e-6f);

    effects.mask.maskType = SVMaskType::image;
    renderer.setEffectValues(effects);
    // A stroke needs an edge that can be computed, so with an image mask it is dropped although
    // its effect is still enabled.
    EXPECT_FALSE(renderer.layerUniforms(0, 1, at(0, 0, 1, 0), at(0, 0, 1, 0)).strokeEnabled);

    // The shadow fades as its offset grows towards half the stage's height; with the stroke on but not
    // filled it grows from a zero band.
    effects.mask = {};
    // Width 0 leaves the stroke enabled but empty. The shadow's band is then the blur alone around
    // zero, from -10 to 10.
    effects.stroke[&SVStrokeEffectValues::width] = 0;
    layertest::shadowOf(effects.shadow, {0, 0, 0, 1}, 10.0, {0, 0});
    renderer.setEffectValues(effects);
    record = renderer.layerUniforms(0, 1, at(0, 0, 1, 0), at(0, 0, 1, 0));
    EXPECT_TRUE(record.shadowEnabled);
    EXPECT_EQ(record.shadowColor.w, 1.0f);
    expectPair(record.shadowEdgeMin, -10, -10);
    expectPair(record.shadowEdgeMax, 10, 10);
    // 540 is exactly half of the stage's height of 1080, where the shadow has faded out
    // completely. The record also turns the sign of the vertical offset.
    effects.shadow[&SVShadowEffectValues::offset] = {0, 540};
    renderer.setEffectValues(effects);
    record = renderer.layerUniforms(0, 1, at(0, 0, 1, 0), at(0, 0, 1, 0));
    EXPECT_EQ(record.shadowColor.w, 0.0f);
    expectPair(record.shadowOffset, 0, -540);
}

TEST(LayerRecordsTest, theEffectsRecordCarriesEachEnabledLook)
{
    SVMetalLayerRenderer renderer(SVSettings::Values{});
    renderer.setPhysicalSize(QSizeF(2000, 1000));
    Effects effects;
    // The key itself stays disabled, yet its debug code has to reach the record, while the list of
    // applied effects stays empty.
    effects.chromaKey[&SVChromaKeyEffectValues::debug] = 2;
    renderer.setEffectValues(effects);
    SVMetalUniformsEffects plain = renderer.effectsUniforms(0, at(0, 0, 1, 0));
    SVMetalUniformsEffects expected(true);
    expected.chromaKeyDebug = 2;
    // Comparing the bytes of the whole record catches a disabled effect that writes into any of
    // its fields.
    EXPECT_EQ(std::memcmp(&plain, &expected, sizeof(plain)), 0);
    EXPECT_TRUE(renderer.appliedEffects().empty());

    // Clears the debug code as well, so that the record below comes only from the looks that are
    // switched on next.
    effects = {};
    effects.sepia.enabled = true;
    effects.sepia[&SVSepiaEffectValues::tone] = -1;
    effects.sepia.amount = SVEnvelope::Curve{{{0.0, 0.25}}};
    // Grayscale is not enabled, but its weights still count because sepia uses them: red becomes
    // 0.299 + 0.1 = 0.399.
    effects.grayscale[&SVGrayscaleEffectValues::red] = 0.1;
    effects.lensDistortion.enabled = true;
    effects.colorCorrection.enabled = true;
    effects.video.enabled = true;
    renderer.setEffectValues(effects);
    SVMetalUniformsEffects record = renderer.effectsUniforms(0, at(0, 0, 1, 0));
    EXPECT_TRUE(record.grayscaleEnabled);
    // Sepia's amount of 0.25 also drives the grayscale step it builds on; otherwise the tint would
    // be laid over a picture that is greyed to another degree.
    EXPECT_EQ(record.grayscaleAmount, record.sepiaAmount);
    EXPECT_EQ(record.grayscaleAmount, 0.25f);
    EXPECT_NEAR(record.grayscaleWeights.x, 0.399f, 1e-6f);
    EXPECT_EQ(record.sepiaColor, (SVFloat4{1.02f, 0.93f, 0.8f, 0}));
    // The longer side counts as 1 and the shorter as its fraction, so 2000 x 1000 gives (1, 0.5).
    // The tall layer further down gives (0.5, 1).
    expectPair(record.lensDistortionAspect, 1, 0.5f);
    // Colour correction is on with its starting values, so the matrix and the contrast and gamma
    // terms must be the neutral ones.
    EXPECT_EQ(record.colorMatrix, SVFloat4x4::identity());
    EXPECT_EQ(record.contrastScale, 0.0f);
    EXPECT_EQ(record.contrastOffset, 1.0f);
    expectPair(record.contrastGamma, 0, 0);
    EXPECT_EQ(record.gammaOffset, 1.0f);
    const float lineAtZoom1 = record.videoLines[1];
    // The line size shrinks with the zoom: at zoom 2 the value is half of that at zoom 1.
    EXPECT_EQ(renderer.effectsUniforms(0, at(0, 0, 2, 0)).videoLines[1], lineAtZoom1 / 2);
    EXPECT_EQ(renderer.appliedEffects(),
              (std::set<SVEffectType>{SVEffectType::lensDistortion, SVEffectType::colorCorrection,
                                      SVEffectType::grayscale, SVEffectType::sepia, SVEffectType::video}));

    renderer.setPhysicalSize(QSizeF(1000, 2000));
    effects.sepia[&SVSepiaEffectValues::tone] = 1;
    effects.chromaKey.enabled = true;
    effects.chromaKey[&SVChromaKeyEffectValues::maskHue] = SVEnvelope::Curve{{{0.2, 0.0}, {0.3, 1.0}}};
    renderer.setEffectValues(effects);
    record = renderer.effectsUniforms(0, at(0, 0, 1, 0));
    expectPair(record.lensDistortionAspect, 0.5f, 1);
    // The subtracted part is given by its bit pattern, so the exact comparison does not hang on
    // how a decimal literal is rounded.
    EXPECT_EQ(record.sepiaColor.x, 1.02f - std::bit_cast<float>(0x3EEB851Eu));
    // The curve has only two points; the missing ones count as 0. The outer ends are widened by
    // 0.001, which turns 0.2 into 0.199 and the absent last point into 0.001.
    EXPECT_EQ(record.chromaKeyHueRange, (SVFloat4{0.2f - 0.001f, 0.3f, 0.0f, 0.001f}));
}

TEST_F(LayerGpuTest, theShadowTilesAndTheFrameQuadSurroundTheLayer)
{
    const auto renderer = make<SVMetalLayerRenderer>();
    // The arguments are the layer's left, right, bottom and top edges. The 48 vertices form 16
    // triangles, two for each of the eight fields around the layer, and the middle field is left
    // out.
    renderer->buildShadowVertexBuffer(-50, 50, -25, 25);
    const std::vector<SVVertex> tiles = renderer->shadowVertices();
    ASSERT_EQ(tiles.size(), 48u);
    float left = 0, right = 0, bottom = 0, top = 0;
    for (const SVVertex &v : tiles) {
        left = std::min(left, v.position.x);
        right = std::max(right, v.position.x);
        bottom = std::min(bottom, v.position.y);
        top = std::max(top, v.position.y);
    }
    // The tiles reach out to 100 times the layer's edges: 50 becomes 5000 and 25 becomes 2500.
    EXPECT_EQ(left, -5000);
    EXPECT_EQ(right, 5000);
    EXPECT_EQ(bottom, -2500);
    EXPECT_EQ(top, 2500);
    for (std::size_t i = 0; i < tiles.size(); i += 3) {
        // The centre of each triangle tells on which side of the layer's edge it lies, since a
        // triangle may well touch the edge with its corners.
        const float cx = (tiles[i].position.x + tiles[i + 1].position.x + tiles[i + 2].position.x) / 3;
        const float cy = (tiles[i].position.y + tiles[i + 1].position.y + tiles[i + 2].position.y) / 3;
        EXPECT_FALSE(std::abs(cx) < 50 && std::abs(cy) < 25) << "a triangle inside the layer";
    }

    renderer->setPhysicalSize(QSizeF(400, 300));
    Effects effects;
    effects.mask.enabled = true;
    // The mask is wider than the 400 x 300 layer but less tall. The frame takes the larger extent
    // in each direction, 500 x 300, so half sizes of 250 and 150 plus a margin of 100 give the
    // expected corners.
    effects.mask.width = 500;
    effects.mask.height = 200;
    renderer->setEffectValues(effects);
    // The view scale is set before the quad is built, because the build works its corners out from
    // the current values.
    renderer->setStageViewScale(2);
    renderer->buildSelectionVertexBuffer();
    const std::vector<SVVertex> quad = renderer->selectionVertices();
    // Two triangles make up the quad, and its first and last vertices are opposite corners, which
    // is enough to pin its extent.
    ASSERT_EQ(quad.size(), 6u);
    EXPECT_EQ(quad[0].position, (SVFloat2{-350, -250}));
    EXPECT_EQ(quad[5].position, (SVFloat2{350, 250}));
}

} // namespace
