/*
 * Tests what the transition renderers have in common: the factory's choice of class, angle
 * snapping, quad geometry, effect records, loading and unloading, and what happens when a context
 * or a shader is missing. The plain tests need only a renderer made from values; the fixture tests
 * work on a GPU context, where a renderer normally gets its view, is loaded and then draws.
 * Results are read back as vertices, record fields or pixels. Log lines are checked as well, and
 * there the capture has to start before the step that logs.
 */
#include "TransitionTestSupport.h"

#include "transitions/SVMetalTransitionRendererAperture.h"
#include "transitions/SVMetalTransitionRendererBarnDoor.h"
#include "transitions/SVMetalTransitionRendererBlinds.h"
#include "transitions/SVMetalTransitionRendererBlur.h"
#include "transitions/SVMetalTransitionRendererBrokenTube.h"
#include "transitions/SVMetalTransitionRendererCube.h"
#include "transitions/SVMetalTransitionRendererCut.h"
#include "transitions/SVMetalTransitionRendererDissolve.h"
#include "transitions/SVMetalTransitionRendererFade.h"
#include "transitions/SVMetalTransitionRendererFlash.h"
#include "transitions/SVMetalTransitionRendererFlip.h"
#include "transitions/SVMetalTransitionRendererPageCurl.h"
#include "transitions/SVMetalTransitionRendererPixelate.h"
#include "transitions/SVMetalTransitionRendererPush.h"
#include "transitions/SVMetalTransitionRendererShuffle.h"
#include "transitions/SVMetalTransitionRendererSlide.h"
#include "transitions/SVMetalTransitionRendererThumbThrough.h"
#include "transitions/SVMetalTransitionRendererTopple.h"
#include "transitions/SVMetalTransitionRendererTwirl.h"
#include "transitions/SVMetalTransitionRendererWipeAngular.h"
#include "transitions/SVMetalTransitionRendererWipeCircular.h"
#include "transitions/SVMetalTransitionRendererWipeLinear.h"
#include "transitions/SVMetalTransitionRendererZoom.h"

#include "platform/foundation/UserDefaults.h"
#include "support/TestSupport.h"

#include <QFile>
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <typeinfo>

namespace {

using namespace transitiontest;
using T = SVTransitionType;

// Reads the buffer back and copies the bytes into typed vertices. The integer division drops a
// tail shorter than one vertex, and an empty buffer gives an empty vector.
std::vector<SVVertex> vertices(const platform::gpu::Buffer &buffer)
{
    const QByteArray bytes = buffer.read();
    std::vector<SVVertex> result(std::size_t(bytes.size()) / sizeof(SVVertex));
    std::memcpy(result.data(), bytes.constData(), result.size() * sizeof(SVVertex));
    return result;
}

// Compares raw memory, any padding included, so it suits plain records built the same way. It is
// stricter than comparing fields: 0 and -0 differ here.
template <class Record> bool sameBytes(const Record &a, const Record &b)
{
    return std::memcmp(&a, &b, sizeof(Record)) == 0;
}

TEST(TransitionRendererFactory, EveryTypeGetsItsOwnClassAndEveryOtherValueTheDissolveLoggedOnce)
{
    struct Case {
        T::Value type;
        // A type_info cannot be copied, so the table refers to the ones typeid yields, which live
        // until the program ends.
        const std::type_info &renderer;
    };
    const Case cases[] = {
        {T::cut, typeid(SVMetalTransitionRendererCut)},
        {T::fade, typeid(SVMetalTransitionRendererFade)},
        {T::dissolve, typeid(SVMetalTransitionRendererDissolve)},
        {T::linearWipe, typeid(SVMetalTransitionRendererWipeLinear)},
        {T::slide, typeid(SVMetalTransitionRendererSlide)},
        {T::push, typeid(SVMetalTransitionRendererPush)},
        {T::flip, typeid(SVMetalTransitionRendererFlip)},
        {T::cube, typeid(SVMetalTransitionRendererCube)},
        {T::circularWipe, typeid(SVMetalTransitionRendererWipeCircular)},
        {T::angularWipe, typeid(SVMetalTransitionRendererWipeAngular)},
        {T::twirl, typeid(SVMetalTransitionRendererTwirl)},
        {T::zoom, typeid(SVMetalTransitionRendererZoom)},
        {T::aperture, typeid(SVMetalTransitionRendererAperture)},
        {T::shuffle, typeid(SVMetalTransitionRendererShuffle)},
        {T::topple, typeid(SVMetalTransitionRendererTopple)},
        {T::thumbThrough, typeid(SVMetalTransitionRendererThumbThrough)},
        {T::flash, typeid(SVMetalTransitionRendererFlash)},
        {T::pixelate, typeid(SVMetalTransitionRendererPixelate)},
        {T::blinds, typeid(SVMetalTransitionRendererBlinds)},
        {T::brokenTube, typeid(SVMetalTransitionRendererBrokenTube)},
        {T::barnDoor, typeid(SVMetalTransitionRendererBarnDoor)},
        {T::blur, typeid(SVMetalTransitionRendererBlur)},
        {T::pageCurl, typeid(SVMetalTransitionRendererPageCurl)},
    };
    // Ties the table to the enum: when the count of types grows, this stops the test until the new
    // type has its row.
    ASSERT_EQ(std::size(cases), std::size_t(T::count));
    for (const Case &c : cases) {
        const auto renderer = SVMetalTransitionRenderer::make(transition(c.type), stageSettings());
        ASSERT_TRUE(renderer);
        // On the dereferenced pointer typeid gives the object's dynamic class, so a base or
        // derived class in its place fails too. That is why the pointer is asserted first.
        EXPECT_EQ(typeid(*renderer), c.renderer) << SVTransitionType(c.type).name().toStdString();
        EXPECT_EQ(renderer->kind(), c.type);
    }

    stagetest::RenderLogCapture log;
    // A number no type has can only come from a damaged or newer file. Each number is said once per
    // process, so every run of this test takes one not used before.
    static int unknown = 1000;
    const int raw = unknown++;
    // The new number comes twice on purpose: both calls must give a dissolve, but only the first
    // may log.
    for (const int value : {int(T::count), int(T::random), int(T::multiple), raw, raw}) {
        const auto renderer =
            SVMetalTransitionRenderer::make(transition(static_cast<T::Value>(value)), stageSettings());
        ASSERT_TRUE(renderer);
        EXPECT_EQ(typeid(*renderer), typeid(SVMetalTransitionRendererDissolve)) << value;
    }
    // Only the new number's line is counted. The other three values are the same in each run, so
    // an earlier one in this process may already have logged them.
    EXPECT_EQ(log.linesContaining(QStringLiteral("type %1 has no renderer").arg(raw)).size(), 1)
        << log.lines().join("\n").toStdString();
}

TEST(TransitionRendererAngles, SnapToQuarterTurns)
{
    // Each quarter starts at its lower bound: 44.9 still gives 0 and 45 already 90. From 315 on
    // the result is 0 again. Angles are not wrapped first, or -90 would count as 270 instead of
    // giving 0.
    const std::pair<double, double> cases[] = {{44.9, 0},  {45, 90},     {134.9, 90}, {135, 180}, {224.9, 180},
                                               {225, 270}, {314.9, 270}, {315, 0},    {-90, 0},   {400, 0}};
    for (const auto &[angle, snapped] : cases) {
        auto values = transition(T::push);
        values.angle = angle;
        const auto renderer = SVMetalTransitionRenderer::make(values, stageSettings());
        EXPECT_EQ(renderer->restrictedAngle(), snapped) << angle;
        // The radians follow the snapped angle, not the one set: 134.9 snaps to 90 and so gives
        // about 1.5708.
        EXPECT_DOUBLE_EQ(renderer->restrictedRadians(), snapped / 180.0 * 3.141592653589793) << angle;
    }
    // A NaN has to come through as NaN rather than end up in one of the quarters.
    EXPECT_TRUE(std::isnan(SVMetalTransitionRenderer::restrictedAngle(std::numeric_limits<double>::quiet_NaN())));
}

TEST(TransitionRendererQuads, CoverTheStageAndTwiceTheStageTintedWhenDebugging)
{
    const auto stage = SVMetalTransitionRenderer::stageQuadVertices(1920, 1080, false);
    const auto extended = SVMetalTransitionRenderer::extendedQuadVertices(1920, 1080, false);
    ASSERT_EQ(stage.size(), 6u);
    ASSERT_EQ(extended.size(), 6u);
    // Signs of the corners for two triangles that share the diagonal from top left to bottom
    // right, both counter-clockwise with y up. Multiplied by 960 x 540 they give the stage quad,
    // by 1920 x 1080 the extended one.
    const float corners[6][2] = {{-1, -1}, {1, -1}, {-1, 1}, {-1, 1}, {1, -1}, {1, 1}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(stage[i].position.x, corners[i][0] * 960) << i;
        EXPECT_EQ(stage[i].position.y, corners[i][1] * 540) << i;
        EXPECT_EQ(stage[i].texCoords.x, (corners[i][0] + 1) / 2) << i;
        EXPECT_EQ(stage[i].texCoords.y, (corners[i][1] + 1) / 2) << i;
        EXPECT_EQ(extended[i].position.x, corners[i][0] * 1920) << i;
        EXPECT_EQ(extended[i].position.y, corners[i][1] * 1080) << i;
        // The extended quad's coordinates run from -0.5 to 1.5, so the slide keeps 0 to 1 in the
        // middle at its stage size and the rest lies outside it.
        EXPECT_EQ(extended[i].texCoords.x, corners[i][0] + 0.5f) << i;
        EXPECT_EQ(extended[i].texCoords.y, corners[i][1] + 0.5f) << i;
        EXPECT_EQ(stage[i].color, (SVFloat4{1, 1, 1, 1})) << i;
    }
    // Debugging tints the two triangles apart, the first three vertices reddish and the last three
    // greenish; positions are not checked again.
    const auto debug = SVMetalTransitionRenderer::stageQuadVertices(1920, 1080, true);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(debug[i].color, i < 3 ? (SVFloat4{1, 0.1f, 0.1f, 1}) : (SVFloat4{0.1f, 1, 0.1f, 1})) << i;
}

TEST(TransitionRendererEffects, DisabledEffectsGiveTheRecordsDefaults)
{
    const auto renderer = SVMetalTransitionRenderer::make(transition(T::dissolve), stageSettings());
    // Comparing whole records also covers fields that no line here names, so an effect that is off
    // cannot leave a trace of the fraction in one of them.
    for (const auto kind : {SVMetalTransitionRenderer::Kind::outgoing, SVMetalTransitionRenderer::Kind::incoming})
        EXPECT_TRUE(sameBytes(renderer->effectsUniforms(kind, 0.5), SVMetalUniformsEffects(true)));
}

TEST(TransitionRendererEffects, SlideEffectsFillTheirFields)
{
    const SVSettings::Values settings = stage1080();
    const auto renderer = SVMetalTransitionRenderer::make(transition(T::dissolve), settings);
    // A straight line from 0 to 1, so the amount expected in a record is simply the fraction asked
    // for.
    const SVEnvelope::Curve ramp{{{0.0, 0.0}, {1.0, 1.0}}};

    SVSlideEffectValues sepia;
    sepia.sepia.enabled = true;
    sepia.sepia[&SVSepiaEffectValues::tone] = 0.2;
    sepia.sepia.amount = ramp;
    sepia.grayscale[&SVGrayscaleEffectValues::red] = 0.1; // disabled, yet its weights serve the sepia
    auto record = renderer->effectsUniforms(sepia, 0.25);
    // Sepia alone switches the grayscale on too, and both take the sepia's amount, 0.25 at this
    // fraction.
    EXPECT_TRUE(record.grayscaleEnabled);
    EXPECT_TRUE(record.sepiaEnabled);
    // The red weight is the usual 0.299 plus the 0.1 set above.
    EXPECT_FLOAT_EQ(record.grayscaleWeights.x, 0.399f);
    EXPECT_FLOAT_EQ(record.grayscaleWeights.w, 0.0f);
    EXPECT_FLOAT_EQ(record.grayscaleAmount, 0.25f);
    EXPECT_FLOAT_EQ(record.sepiaAmount, 0.25f);
    // The tone of 0.2 enters as 0.6, so x is 1.02 - 0.276 = 0.744 and z is 0.8 + 0.21 = 1.01; a
    // component may pass 1.
    EXPECT_FLOAT_EQ(record.sepiaColor.x, float(1.02 - 0.46 * 0.6));
    EXPECT_FLOAT_EQ(record.sepiaColor.z, float(0.8 + 0.35 * 0.6));
    EXPECT_FALSE(record.vignetteEnabled);

    SVSlideEffectValues gray;
    gray.grayscale.enabled = true;
    gray.grayscale.amount = ramp;
    record = renderer->effectsUniforms(gray, 0.75);
    EXPECT_TRUE(record.grayscaleEnabled);
    // The dependence runs one way: a grayscale does not bring the sepia with it.
    EXPECT_FALSE(record.sepiaEnabled);
    EXPECT_FLOAT_EQ(record.grayscaleAmount, 0.75f);

    SVSlideEffectValues vignette;
    vignette.vignette.enabled = true;
    vignette.vignette[&SVVignetteEffectValues::factor] = 0.5;
    vignette.vignette[&SVVignetteEffectValues::radius] = 1.0;
    vignette.vignette[&SVVignetteEffectValues::feather] = 0.5;
    record = renderer->effectsUniforms(vignette, 0.5);
    EXPECT_TRUE(record.vignetteEnabled);
    // Half-way the factor of 0.5 counts as 0.25, and the inverse is what is left to 1.
    EXPECT_FLOAT_EQ(record.vignetteFactor, 0.25f);
    EXPECT_FLOAT_EQ(record.vignetteInverseFactor, 0.75f);
    // The radii are measured in stage units from the centre, each axis by its own half size: 960 *
    // 0.5005 = 480.48 across for the inner one, 540 * 1.5005 = 810.27 upwards for the outer one.
    EXPECT_FLOAT_EQ(record.vignetteInnerRadius.x, float(960 * (1 - 0.4995)));
    EXPECT_FLOAT_EQ(record.vignetteOuterRadius.y, float(540 * (0.4995 + 1.001)));
    EXPECT_FALSE(record.grayscaleEnabled);

    // The video lines thicken in whole steps of 1080 rows; below that they vanish.
    struct VideoCase {
        qint64 height;
        float frequency;
    };
    // The expected steps are the height over 1080 rounded down: 720 gives 0, 1080 gives 1 (about
    // 0.477) and 2160 gives 2 (about 0.955).
    for (const VideoCase &c :
         {VideoCase{720, 0.0f}, VideoCase{1080, float(1.5 / 3.1415925)}, VideoCase{2160, float(2 * 1.5 / 3.1415925)}}) {
        SVSettings::Values tall = settings;
        tall.height = c.height;
        // The height comes in with the settings given to make, so each case needs a renderer of
        // its own.
        const auto video = SVMetalTransitionRenderer::make(transition(T::dissolve), tall);
        SVSlideEffectValues values;
        values.video.enabled = true;
        values.video[&SVVideoEffectValues::lineContrast] = 0.4;
        record = video->effectsUniforms(values, 0.5);
        EXPECT_TRUE(record.videoEnabled);
        EXPECT_FLOAT_EQ(record.videoLines[0], 1.0f);
        EXPECT_FLOAT_EQ(record.videoLines[1], c.frequency) << c.height;
        // The contrast of 0.4 reaches the record as 0.3, and this value is 1 - 0.09 = 0.91.
        EXPECT_FLOAT_EQ(record.videoLines[2], float(1 - 0.3 * 0.3));
        EXPECT_FLOAT_EQ(record.videoLines[3], 0.3f);
    }

    SVSlideEffectValues film;
    film.film.enabled = true;
    film.film[&SVFilmEffectValues::grain] = 0.5;
    record = renderer->effectsUniforms(film, 0.5);
    EXPECT_TRUE(record.filmEnabled);
    EXPECT_FLOAT_EQ(record.filmGrainStrength, 2.0f);
    EXPECT_FLOAT_EQ(record.filmGrainScale.y, 0.4608f);
    EXPECT_FLOAT_EQ(record.filmBlotchSize.x, 0.3f);
}

using TransitionRendererGpuTest = TransitionGpuTest;

TEST_F(TransitionRendererGpuTest, LoadBuildsBothQuadsAndTheAspectRatio)
{
    const SVSettings::Values settings = stage1080();
    const auto renderer = SVMetalTransitionRenderer::make(transition(T::dissolve), settings);
    // Two sizes are at work: the texture size comes from the view and is 0 x 0 until there is one,
    // while the quads follow the settings, hence corners at 960 x 540 whatever the view measures.
    EXPECT_EQ(renderer->textureSize(), QSizeF(0, 0));
    renderer->setView(view);
    EXPECT_EQ(renderer->textureSize(), QSizeF(stageWidth, stageHeight));
    renderer->load();
    ASSERT_TRUE(renderer->vertexBuffer());
    ASSERT_TRUE(renderer->extendedVertexBuffer());
    EXPECT_FLOAT_EQ(renderer->stageAspectRatio(), 1.7777778f);
    const auto stage = vertices(*renderer->vertexBuffer());
    const auto extended = vertices(*renderer->extendedVertexBuffer());
    ASSERT_EQ(stage.size(), 6u);
    EXPECT_EQ(stage[0].position, (SVFloat2{-960, -540}));
    EXPECT_EQ(stage[5].position, (SVFloat2{960, 540}));
    EXPECT_EQ(extended[0].position, (SVFloat2{-1920, -1080}));
    EXPECT_EQ(extended[5].position, (SVFloat2{1920, 1080}));
    renderer->unload();
    EXPECT_FALSE(renderer->vertexBuffer());
}

TEST_F(TransitionRendererGpuTest, TheShadowQuadCoversTheShadowWithinTheExtendedQuad)
{
    const auto renderer = SVMetalTransitionRenderer::make(transition(T::slide), stage1080());
    renderer->setView(view);
    EXPECT_FALSE(renderer->shadowVertexBuffer({1000, 600})) << "not before the quads are loaded";
    renderer->load();
    // The corner is the outer size held, axis by axis, between half the stage and the whole of it:
    // (1000, 600) stays, (5000, 5000) is cut to (1920, 1080) and (0, 0) is raised to (960, 540).
    struct Case {
        SVFloat2 outer;
        SVFloat2 corner;
    };
    // Past the shadow's outer size nothing is drawn; the quad keeps the whole slide and stays within the
    // extended quad.
    for (const Case &c : {Case{{1000, 600}, {1000, 600}}, Case{{5000, 5000}, {1920, 1080}}, Case{{0, 0}, {960, 540}}}) {
        const auto buffer = renderer->shadowVertexBuffer(c.outer);
        ASSERT_TRUE(buffer);
        const auto quad = vertices(*buffer);
        ASSERT_EQ(quad.size(), 6u);
        EXPECT_EQ(quad[0].position, (SVFloat2{-c.corner.x, -c.corner.y}));
        EXPECT_EQ(quad[5].position, c.corner);
        // Texture coordinates run on as over the stage quad: 0 and 1 at the slide's edges.
        for (const SVVertex &vertex : quad) {
            // At x = 960 this gives 1, the slide's edge; at x = 1000 it gives about 1.021, beyond
            // the slide where only shadow can fall.
            EXPECT_FLOAT_EQ(vertex.texCoords.x, vertex.position.x / 1920 + 0.5f);
            EXPECT_FLOAT_EQ(vertex.texCoords.y, vertex.position.y / 1080 + 0.5f);
        }
        // Compares the pointers, not the vertices: asking again for the same size must hand back
        // the same buffer, so a steady shadow needs no new one per frame.
        EXPECT_EQ(renderer->shadowVertexBuffer(c.outer), buffer) << "kept while the size stays";
    }
    renderer->unload();
    // With the quads gone the answer is null again, as it was before load.
    EXPECT_FALSE(renderer->shadowVertexBuffer({1000, 600}));
}

TEST_F(TransitionRendererGpuTest, FilmValuesMoveOnlyWithATime)
{
    const auto renderer = makeRenderer(transition(T::dissolve));
    // These values are static and shared between renderers, so they are reset here to be free of
    // what earlier tests drew.
    SVMetalRenderer::resetSharedFilmEffectValues();
    const auto before = SVMetalRenderer::sharedFilmEffectValues();
    // A frame without a time must leave the shared values where they are; only the second draw,
    // which has one, may move them.
    renderer->renderTransition(0.5, 0.5, 0.5, std::nullopt);
    EXPECT_EQ(SVMetalRenderer::sharedFilmEffectValues().lastUpdate, before.lastUpdate);
    renderer->renderTransition(0.5, 0.5, 0.5, SVTime(600, 60));
    EXPECT_EQ(SVMetalRenderer::sharedFilmEffectValues().lastUpdate, SVTime(600, 60));
}

TEST_F(TransitionRendererGpuTest, SlideEffectsReachTheirOwnSideWhicheverWayTheTypeDraws)
{
    SVSlideEffectValues gray;
    gray.grayscale.enabled = true;
    // The grey expected from the incoming colour by the usual luma weights, rounded because the
    // pixels hold 8 bits.
    const int luma =
        int(std::lround(0.299 * incomingColor.red() + 0.587 * incomingColor.green() + 0.114 * incomingColor.blue()));
    // Both slides in one pass, or slide by slide through the single-texture draw (with and without shadow).
    for (const T::Value type :
         {T::dissolve, T::linearWipe, T::push, T::slide, T::zoom, T::twirl, T::aperture, T::blur}) {
        auto values = transition(type);
        values.option = 1;
        const auto renderer = makeRenderer(values);
        // Only the incoming side gets the effect. Each end of the transition shows one slide
        // alone, so a type that swapped its two records would fail at both: colour at 1.0 and grey
        // at 0.0.
        renderer->setIncomingSlideEffectValues(gray);
        const std::string name = SVTransitionType(type).name().toStdString();
        EXPECT_TRUE(pixelNear(render(*renderer, 1.0), 40, 20, QColor(luma, luma, luma))) << name;
        // The outgoing slide keeps its colours.
        EXPECT_TRUE(pixelNear(render(*renderer, 0.0), 40, 20, outgoingColor)) << name;
    }
}

TEST_F(TransitionRendererGpuTest, ARendererLoadedWithoutACurrentContextMakesItsQuadsAtTheFirstFrame)
{
    auto renderer = SVMetalTransitionRenderer::make(transition(T::dissolve), stageSettings());
    renderer->setView(view);
    // Without a current context no GPU buffer can be made, so load has to come back without quads
    // and leave them to the first frame.
    context->doneCurrent();
    renderer->load();
    // Current again before the frame is drawn. This alone builds nothing, as the next check shows;
    // the quads appear with the render after it.
    context->makeCurrent();
    EXPECT_FALSE(renderer->vertexBuffer());
    // The frame must be a true one, not just a cleared stage: at 0.25 the dissolve shows three
    // parts outgoing to one part incoming.
    EXPECT_TRUE(pixelNear(render(*renderer, 0.25), 40, 20, weighted(outgoingColor, 0.75, incomingColor, 0.25)));
    EXPECT_TRUE(renderer->vertexBuffer());
}

// The stage mask and the foreground draw after the transition in the same pass with the basic fragment,
// which reads white where no texture is bound: the transition leaves its units empty.
TEST_F(TransitionRendererGpuTest, DrawsAfterTheTransitionInTheSamePassFindNoTexturesLeftBehind)
{
    for (const T::Value type : {T::dissolve, T::push}) {
        const auto renderer = makeRenderer(transition(type));
        const auto gpu = metal();
        // The pass is opened by hand because the encoder must stay open after the transition, so
        // that the band below is drawn with whatever bindings the transition left.
        gpu->setCommandBuffer(std::make_shared<platform::gpu::CommandBuffer>(QStringLiteral("Render frame")));
        gpu->setDestinationTexture(view->destination());
        const auto encoder = gpu->commandBuffer()->makeRenderCommandEncoder(
            gpu->renderPassDescriptor(view->destination(), gpu->clearColor()));
        gpu->setRenderCommandEncoder(encoder);
        renderer->renderTransition(0.5, 0.5, 0.5, SVTime(60, 60));
        // Opaque red vertices in strip order, bottom pair first. A slide still bound would change
        // their colour, while the white read without a texture leaves them pure red.
        const std::vector<SVVertex> band = {{-32.0f, -18.0f, 0, 0, 1, 0, 0, 1},
                                            {32.0f, -18.0f, 0, 0, 1, 0, 0, 1},
                                            {-32.0f, -10.0f, 0, 0, 1, 0, 0, 1},
                                            {32.0f, -10.0f, 0, 0, 1, 0, 0, 1}};
        const auto buffer = std::make_shared<platform::gpu::Buffer>(platform::gpu::Buffer::Kind::vertex,
                                                                    band.size() * sizeof(SVVertex), band.data());
        SVMetalUniformsVertex uniforms = renderer->vertexUniforms();
        encoder->setRenderPipelineState(gpu->pipeline(SVMetalContext::Pipeline::basic));
        // With culling off the band shows whichever way its triangles wind.
        encoder->setCullMode(platform::gpu::RenderCommandEncoder::CullMode::none);
        encoder->setVertexBuffer(buffer, 0, 0);
        encoder->setVertexBytes(&uniforms, sizeof(uniforms), 1);
        encoder->drawPrimitives(platform::gpu::RenderCommandEncoder::PrimitiveType::triangleStrip, 0, 4);
        // The order matters: encoding ends, then the commands are waited for, and only then are
        // the pixels read.
        encoder->endEncoding();
        gpu->commandBuffer()->waitUntilCompleted();
        // The band along the stage's bottom edge, in the frame's lowest rows.
        EXPECT_TRUE(pixelNear(view->image(), 40, stageHeight - 1 - 4, QColor(255, 0, 0)))
            << SVTransitionType(type).name().toStdString();
    }
}

TEST_F(TransitionRendererGpuTest, WithoutAContextNothingIsDrawnAndTheLogSaysSoOnce)
{
    stagetest::RenderLogCapture log;
    // No view is set, so there is no context to draw with. Loading and three frames must still
    // return normally, and the three together log a single line, so a stage in this state does not
    // fill the log frame by frame.
    auto renderer = SVMetalTransitionRenderer::make(transition(T::dissolve), stageSettings());
    renderer->load();
    for (int i = 0; i < 3; ++i)
        renderer->renderTransition(0.5, 0.5, 0.5, SVTime(60, 60));
    EXPECT_EQ(log.linesContaining("no GPU context").size(), 1) << log.lines().join("\n").toStdString();
}

// A view whose context compiles its shaders from another folder.
class ContextView : public GpuStageView {
public:
    ContextView(std::shared_ptr<platform::gpu::Context> device, std::shared_ptr<SVMetalContext> other)
        : GpuStageView(std::move(device), QSize(stageWidth, stageHeight)), m_other(std::move(other))
    {
    }
    // Whoever asks the view for its context gets the other one, and with it the shaders of the
    // other folder, while the base class still works on the device it was given.
    std::shared_ptr<SVMetalContext> context() const override { return m_other; }

private:
    // Shared, so the context lives at least as long as the view that hands it out.
    std::shared_ptr<SVMetalContext> m_other;
};

TEST_F(TransitionRendererGpuTest, AShaderThatDoesNotBuildIsLoggedAndTheRestOfTheFrameStays)
{
    const QString folder = testsupport::temporaryFolder();
    // The whole shipped set is copied first, so that the one file replaced below is the only
    // difference and the other pipelines can still be built.
    const QDir shipped(QStringLiteral(":/slidovia/shaders"));
    for (const QString &name : shipped.entryList(QDir::Files))
        QFile::copy(shipped.filePath(name), folder + QLatin1Char('/') + name);
    QFile broken(folder + QStringLiteral("/fragmentTransitionDissolve.glsl"));
    // Files copied out of the Qt resources are read-only, so the copy is removed and written anew
    // instead of being opened in place.
    broken.remove();
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("void main() { fragColor = undefinedThing; }\n");
    // Closing flushes the text to disk before the context reads the folder.
    broken.close();

    // Starts before the context is made: the broken shader has to be reported by the time the view
    // is in use, before any frame is drawn.
    stagetest::RenderLogCapture log;
    SVMetalContext::Resources resources;
    resources.shaderRoot = folder;
    auto other = SVMetalContext::make(context, platform::gpu::PixelFormat::bgra8, resources);
    other->setViewSize(QSizeF(stageWidth, stageHeight));
    other->setDrawableSize(QSizeF(stageWidth, stageHeight));
    useView(std::make_shared<ContextView>(context, other));
    EXPECT_FALSE(log.linesContaining("fragmentTransitionDissolve").isEmpty()) << log.lines().join("\n").toStdString();

    const auto dissolve = makeRenderer(transition(T::dissolve));
    const QImage frame = render(*dissolve, 0.5);
    // Without its pipeline the dissolve draws nothing, so the clear colour is what remains of the
    // frame.
    EXPECT_TRUE(pixelNear(frame, 40, 20, frameClear));
    EXPECT_EQ(log.linesContaining("no render pipeline").size(), 1) << log.lines().join("\n").toStdString();
    // The other kinds of the same stage still draw.
    EXPECT_TRUE(pixelNear(render(transition(T::cut), 0.5), 40, 20, incomingColor));
}

} // namespace
