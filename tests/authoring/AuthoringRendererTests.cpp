/*
 * Exercises the editing stage's renderers from plain hit-test geometry, through observation of the
 * model, to the pixels of a finished frame. Tests bind a renderer to a model object with
 * updateKVO, change the model or the renderer, and read back the copied values, the redraw count
 * of the view or the rendered image. How soon a model change reaches a renderer depends on a
 * global update mode: the fixture chooses immediate, and tests about merging or deferred work
 * switch it in their own body. Work put off to the main queue shows only after that queue has been
 * drained or spun, so counts are read after such a step.
 */
#include "AuthoringRendererTestSupport.h"

#include "editingrenderers/SVAuthoringBackgroundLayerRenderer.h"
#include "editingrenderers/SVAuthoringImageLayerRenderer.h"
#include "editingrenderers/SVAuthoringStageRenderer.h"

#include "effects/SVMaskEffectObject.h"
#include "effects/SVSepiaEffectObject.h"
#include "gpustage/SVTextureTileCache.h"
#include "support/TestSupport.h"

#include "platform/gpu/Device.h"

#include <QColor>
#include <cmath>
#include <gtest/gtest.h>

using namespace authoringtest;

namespace {

// Gives each test a current GPU context, a small view that counts redraw requests and a document
// with one empty slide. Renderers are made by the tests themselves, since several need two or
// three of them.
class AuthoringRendererTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The context has to be current before the view is built on it.
        gl = platform::gpu::Device::shared().makeContext();
        gl->makeCurrent();
        view = std::make_shared<RedisplayCountingView>(gl, QSize(192, 108));
        // Immediate mode lets a test read a renderer's copy right after changing the model, with
        // no waiting.
        setAuthoringLayerRendererUpdateMode(SVAuthoringLayerRendererUpdateMode::immediate);
    }
    void TearDown() override
    {
        // The mode is global, so it is put back for whatever test runs next. The queue is drained
        // while view and context still exist, and the view goes while its context is current.
        setAuthoringLayerRendererUpdateMode(SVAuthoringLayerRendererUpdateMode::throttled);
        testsupport::drainMainQueue();
        view.reset();
        gl->doneCurrent();
    }
    // The renderer starts with settings and a view but no layer. A test that needs one calls
    // updateKVO itself, and some rely on its absence.
    std::shared_ptr<SVAuthoringImageLayerRenderer> imageRenderer()
    {
        auto renderer = std::make_shared<SVAuthoringImageLayerRenderer>(fixture.settings->values());
        renderer->setView(view);
        return renderer;
    }

    StageFixture fixture;
    std::shared_ptr<platform::gpu::EglContext> gl;
    std::shared_ptr<RedisplayCountingView> view;
};

// ---- Hit tests ----

TEST_F(AuthoringRendererTest, hitTestsInTheLayersUnitSquare)
{
    // Points are relative to the layer's centre, so this size reaches 100 units to either side and
    // 50 up and down.
    const QSizeF size(200, 100);
    struct Case {
        const char *what;
        QPointF point;
        SVTransform::Values transform;
        QPointF accuracy;
        bool rect;
    };
    // The tolerance is measured in half sizes: 0.1 of 100 widens the edge to 110, so 110 hits and
    // 110.1 misses. Turned by 90 degrees, the layer reaches 100 along y but only 50 along x. Moved
    // by 100 and zoomed by 2 it spans x from -100 to 300, which takes in 290.
    const std::vector<Case> cases{
        {"on the edge", {100, 0}, at(0, 0), {0, 0}, true},
        {"just outside", {100.01, 0}, at(0, 0), {0, 0}, false},
        {"inside the tolerance", {110, 0}, at(0, 0), {0.1, 0}, true},
        {"beyond the tolerance", {110.1, 0}, at(0, 0), {0.1, 0}, false},
        {"rotated bounds", {0, 90}, at(0, 0, 1, 90), {0, 0}, true},
        {"not the unrotated bounds", {90, 0}, at(0, 0, 1, 90), {0, 0}, false},
        {"zoomed and moved", {290, 0}, at(100, 0, 2), {0, 0}, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SVAuthoringLayerRendererMixin::hitTestRect(c.point, size, c.transform, c.accuracy), c.rect) << c.what;

    // Unlike the rectangle, the oval leaves out its own boundary: 49 / 50 is inside, 50 / 50 is
    // not. The last point lies within the bounding box, but 0.99² + 0.98² is about 1.94, well over
    // 1.
    EXPECT_TRUE(SVAuthoringLayerRendererMixin::hitTestOval({0, 49}, size, at(0, 0), {}));
    EXPECT_FALSE(SVAuthoringLayerRendererMixin::hitTestOval({0, 50}, size, at(0, 0), {}));
    EXPECT_FALSE(SVAuthoringLayerRendererMixin::hitTestOval({99, 49}, size, at(0, 0), {}));

    // Control points are the corners and the middles of the edges. Points on an edge halfway
    // between two of them, such as (50, 50) and (100, 25), miss, as does the centre.
    const QPointF accuracy(0.1, 0.1);
    for (const QPointF corner : {QPointF(100, 50), QPointF(-100, 50), QPointF(100, 0), QPointF(0, -50)})
        EXPECT_TRUE(SVAuthoringLayerRendererMixin::hitTestControlPoints(corner, size, at(0, 0), accuracy))
            << corner.x();
    for (const QPointF away : {QPointF(50, 50), QPointF(0, 0), QPointF(100, 25)})
        EXPECT_FALSE(SVAuthoringLayerRendererMixin::hitTestControlPoints(away, size, at(0, 0), accuracy)) << away.x();
}

TEST_F(AuthoringRendererTest, theMaskIsTestedBeforeTheLayerAndOnlyWhenEnabled)
{
    const auto layer = fixture.addLayer(200, 100, at(0, 0));
    const auto mask = layer->effectMask();
    // The mask has keyframes of its own, here centred on the layer. With a size of 50 it reaches
    // 25 units each way, against the layer's 100 by 50.
    mask->setStoredTransforms({SVModelObject::make<SVTransform>(at(0, 0)), SVModelObject::make<SVTransform>(at(0, 0))});
    mask->setWidth(50);
    mask->setHeight(50);
    mask->setEnabled(true);
    const auto renderer = imageRenderer();
    renderer->updateKVO(layer);
    renderer->setPhysicalSize(QSizeF(200, 100));

    EXPECT_TRUE(renderer->hitTest({10, 10}, 0, {0, 0}, false, true));
    EXPECT_FALSE(renderer->hitTest({60, 10}, 0, {0, 0}, false, true)) << "inside the layer, outside the mask";
    // The fourth argument leaves the mask out of the test, so the point that just missed now hits
    // the layer.
    EXPECT_TRUE(renderer->hitTest({60, 10}, 0, {0, 0}, true, true));
    mask->setMaskType(SVMaskType::image);
    // With an image mask the inside no longer counts: (10, 10) hit before, and now only points
    // near the mask's handles do, such as its corner at (25, 25).
    EXPECT_FALSE(renderer->hitTest({10, 10}, 0, {0, 0}, false, true));
    EXPECT_TRUE(renderer->hitTest({25, 25}, 0, {0.1, 0.1}, false, true)) << "an image mask at its control points";
    EXPECT_FALSE(renderer->hitTest({10, 10}, 5, {0, 0}, true, true)) << "no transform at that keyframe";

    // Binding to an empty pointer releases the layer, after which even its centre misses.
    renderer->updateKVO(std::shared_ptr<SVVisualObject>());
    EXPECT_FALSE(renderer->hitTest({0, 0}, 0, {0, 0}, true, true));
}

// ---- State and updates ----

TEST_F(AuthoringRendererTest, layerTransformFallsBackToAFreshIdentity)
{
    const auto layer = fixture.addLayer(200, 100, at(1, 2), at(3, 4));
    const auto renderer = imageRenderer();
    EXPECT_DOUBLE_EQ(renderer->layerTransform(*layer, 1)->values().x, 3);
    // An index that is not finite counts as keyframe 0, and 0.5 comes down to 0 as well, so all
    // three give the start transform with x = 1.
    for (const double index : {std::nan(""), double(INFINITY), 0.5})
        EXPECT_DOUBLE_EQ(renderer->layerTransform(*layer, index)->values().x, 1) << index;
    // With two keyframes the valid indexes are 0 and 1; on either side of them the result is an
    // identity transform, not the nearest keyframe.
    for (const double index : {-1.0, 2.0}) {
        const auto fresh = renderer->layerTransform(*layer, index);
        EXPECT_EQ(fresh->values(), at(0, 0)) << index;
    }
    EXPECT_FALSE(renderer->isLocked());
    renderer->setLocked(true);
    EXPECT_FALSE(renderer->isLocked()) << "without a visual object";
    // Once bound, the renderer passes the lock on to the model object, which is why the layer
    // itself is asked.
    renderer->updateKVO(layer);
    renderer->setLocked(true);
    EXPECT_TRUE(layer->locked());
}

TEST_F(AuthoringRendererTest, highlightAndDragRedrawAndChangeTheLayerRecord)
{
    const auto renderer = imageRenderer();
    const int before = view->displayRequests;
    // Each setter asks for a redraw even when given false, and the two requests are not merged.
    // Hiding, with no layer bound, asks for none.
    renderer->setHighlighted(false);
    renderer->setDragging(false);
    testsupport::drainMainQueue();
    EXPECT_EQ(view->displayRequests, before + 2);
    renderer->setHidden(true);
    testsupport::drainMainQueue();
    EXPECT_EQ(view->displayRequests, before + 2);

    SVMetalUniformsLayer plain = renderer->layerUniforms(0, 1, at(0, 0), at(0, 0));
    EXPECT_EQ(plain.layerReserved, (SVFloat4{0, 0, 0, 0}));
    EXPECT_FLOAT_EQ(plain.maskInverseOpacity, 1.0f) << "no mask: everything is kept";
    EXPECT_FLOAT_EQ(plain.maskOpacity, 0.0f);
    // Both marks travel in the layer's uniforms: the highlight colour in the reserved field, and
    // the two mask opacities, which go from 1 and 0 to one half each.
    renderer->setHighlighted(true);
    renderer->setDragging(true);
    const SVMetalUniformsLayer marked = renderer->layerUniforms(0, 1, at(0, 0), at(0, 0));
    EXPECT_EQ(marked.layerReserved, (SVFloat4{1.0f, 0.9f, 0.0f, 0.3f}));
    EXPECT_FLOAT_EQ(marked.maskInverseOpacity, 0.5f);
    EXPECT_FLOAT_EQ(marked.maskOpacity, 0.5f);
}

TEST_F(AuthoringRendererTest, immediateUpdatesCopyTheModelBeforeReturning)
{
    const auto layer = fixture.addLayer(200, 100, at(5, 6));
    const auto renderer = imageRenderer();
    renderer->updateKVO(layer);
    int handled = 0;
    // Set after the binding, so that only later changes are counted.
    renderer->updateValuesHandler = [&handled] { ++handled; };
    layer->setMirrored(true);
    EXPECT_TRUE(renderer->visualValues().mirrored);
    EXPECT_EQ(handled, 1);
    ASSERT_EQ(renderer->transformValues().size(), 2u);
    EXPECT_DOUBLE_EQ(renderer->transformValues()[0].x, 5);

    // The sepia effect is an object of its own below the layer, yet its change arrives through the
    // same handler.
    layer->effectSepia()->setEnabled(true);
    EXPECT_EQ(handled, 2) << "effect keys are observed";
    EXPECT_TRUE(renderer->effectValues().sepia.enabled);
}

TEST_F(AuthoringRendererTest, throttledUpdatesMergeAndRebindingEndsTheOldObservations)
{
    setAuthoringLayerRendererUpdateMode(SVAuthoringLayerRendererUpdateMode::throttled);
    const auto a = fixture.addLayer(200, 100, at(0, 0));
    const auto b = fixture.addLayer(200, 100, at(0, 0));
    const auto first = imageRenderer();
    const auto second = imageRenderer();
    int firstRuns = 0, secondRuns = 0;
    first->updateValuesHandler = [&firstRuns] { ++firstRuns; };
    second->updateValuesHandler = [&secondRuns] { ++secondRuns; };
    first->updateKVO(a);
    second->updateKVO(b);
    // The loop ends at i = 9, which is odd, so the last state is false. A renderer that kept the
    // first request instead would show true.
    for (int i = 0; i < 10; ++i)
        a->setMirrored(i % 2 == 0);
    b->setMirrored(true);
    ASSERT_TRUE(testsupport::spinUntil([&] { return firstRuns > 0 && secondRuns > 0; }));
    // The condition never holds, so this simply runs the queue for 100 ms and lets a late update
    // arrive before the counts are read.
    testsupport::spinUntil([] { return false; }, std::chrono::milliseconds(100));
    // Only an upper bound, since the number of merged runs depends on timing. The second
    // renderer's single run shows that the burst on the first neither swallows nor repeats its
    // update.
    EXPECT_LT(firstRuns, 10);
    EXPECT_EQ(secondRuns, 1);
    EXPECT_FALSE(first->visualValues().mirrored) << "the state after the last request is shown";

    first->updateKVO(b);
    const int runs = firstRuns;
    // The loop left this false, so setting true is a real change that a leftover observation would
    // report.
    a->setMirrored(true);
    testsupport::spinUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(firstRuns, runs) << "A is no longer observed";
}

TEST_F(AuthoringRendererTest, settingsChangesAreIgnoredWhileThePartIsLocked)
{
    auto renderer = std::make_shared<SVAuthoringBackgroundLayerRenderer>(fixture.settings->values());
    renderer->setView(view);
    renderer->setSettings(fixture.settings);
    renderer->updateKVO(fixture.settings);
    // Order matters: the lock comes first, so the opacity set after it does not reach the
    // renderer's copy, which stays at 1.0.
    fixture.settings->setBackgroundLocked(true);
    fixture.settings->setBackgroundOpacity(0.25);
    EXPECT_DOUBLE_EQ(renderer->settingsValues().background.opacity, 1.0);
    fixture.settings->setBackgroundLocked(false);
    fixture.settings->setBackgroundOpacity(0.5);
    EXPECT_DOUBLE_EQ(renderer->settingsValues().background.opacity, 0.5);

    // Hiding the background is written through to the settings.
    renderer->setHidden(true);
    EXPECT_TRUE(fixture.settings->values().backgroundHidden);
    EXPECT_TRUE(renderer->isHidden());
    EXPECT_FALSE(renderer->hitTest({0, 0}, 0, {1, 1}, true, true)) << "no visual object";
}

TEST_F(AuthoringRendererTest, theTileCacheIsPurgedOncePerSlideNotPerImage)
{
    setAuthoringLayerRendererUpdateMode(SVAuthoringLayerRendererUpdateMode::coalesced);
    // Begins with no slide, so that slides bound by earlier tests do not influence the first
    // purge.
    SVAuthoringLayerRendererMixin::purgeTileCacheForSlide(nullptr);
    const auto a = fixture.addLayer(200, 100, at(0, 0));
    const auto b = fixture.addLayer(200, 100, at(0, 0));
    auto &cache = SVTextureTileCache::shared();

    const auto first = imageRenderer();
    first->updateKVO(a);
    // Lets the first binding's deferred work finish; a purge coming later would take the
    // neighbour's entry with it and spoil the check.
    testsupport::spinUntil([] { return false; }, std::chrono::milliseconds(300));
    // An entry a neighbour loaded after the first binding's purge.
    cache.tiles(QStringLiteral("/neighbour.png"), 1.0, {}, [](auto) {});
    ASSERT_EQ(cache.entryCount(), 1);
    const auto second = imageRenderer();
    second->updateKVO(b);
    testsupport::spinUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(cache.entryCount(), 1) << "binding another image of the same slide keeps the cache";

    // A second fixture brings a slide of its own, which is what makes the third binding purge.
    StageFixture other;
    const auto c = other.addLayer(200, 100, at(0, 0));
    const auto third = imageRenderer();
    third->updateKVO(c);
    testsupport::spinUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(cache.entryCount(), 0) << "a new slide purges";
    // The cache is shared by the whole process. Should the check above fail, the entry still does
    // not leak into later tests.
    cache.purge();
}

// ---- The stage renderer and pixels ----

TEST_F(AuthoringRendererTest, theStageRendererReplacesItsListsAndFollowsTheDocument)
{
    auto stage = std::make_shared<SVAuthoringStageRenderer>(fixture.settings->values());
    EXPECT_EQ(stage->maskColor(), (SVColor::Values{0.05, 0.05, 0.05, 0.75}));
    stage->setOverlayLines({SVVertex(0.0f, 0.0f), SVVertex(1.0f, 1.0f)});
    EXPECT_EQ(stage->overlayLinesVertexCount(), 0) << "no view: nothing changes";
    stage->setView(view);
    stage->setOverlayLines({SVVertex(0.0f, 0.0f), SVVertex(1.0f, 1.0f)});
    EXPECT_EQ(stage->overlayLinesVertexCount(), 2);
    const int before = view->displayRequests;
    // Setting a list replaces the old one, so an empty list clears the lines, and that too needs a
    // redraw.
    stage->setOverlayLines({});
    EXPECT_EQ(stage->overlayLinesVertexCount(), 0);
    testsupport::drainMainQueue();
    EXPECT_EQ(view->displayRequests, before + 1);

    stage->updateKVO(fixture.document);
    // The stage was bound to the document, yet follows its settings. The two changes lead to a
    // single redraw once the queue runs.
    fixture.settings->setWidth(1280);
    fixture.settings->setBackgroundColor(SVModelObject::make<SVColor>(1.0, 0.0, 0.0, 1.0));
    testsupport::drainMainQueue();
    EXPECT_EQ(stage->settingsValues().width, 1280);
    EXPECT_EQ(view->displayRequests, before + 2) << "one coalesced redraw";
    // After unbinding, the renderer keeps its last copy, so the width stays at 1280.
    stage->updateKVO(nullptr);
    fixture.settings->setWidth(1920);
    testsupport::drainMainQueue();
    EXPECT_EQ(stage->settingsValues().width, 1280);
}

TEST_F(AuthoringRendererTest, gridMaskAndOverlaysShowAtTheirPixels)
{
    // A 192 by 108 view of a 1920 by 1080 stage with 16 units of padding: the stage spans x 16…176.
    auto stage = std::make_shared<SVAuthoringStageRenderer>(fixture.settings->values());
    stage->setView(view);
    stage->setMaskPadding(16);
    stage->load();
    const float third = 960.0f / 3;
    // Builds an upright bar as two triangles, 2 * hw wide and from -H to H, with one colour at all
    // six vertices.
    const auto line = [](float x, float hw, float H, SVFloat4 c) {
        std::vector<SVVertex> v;
        for (const auto &[px, py] : std::vector<std::pair<float, float>>{
                 {x - hw, -H}, {x + hw, -H}, {x + hw, H}, {x - hw, -H}, {x - hw, H}, {x + hw, H}})
            v.emplace_back(px, py, 0, 0, c.x, c.y, c.z, c.w);
        return v;
    };
    stage->setGridLines(line(third, 20, 540, {1, 1, 1, 1}));
    // The ends lie about 700 pixels from the middle at this scale, far beyond the view, so the
    // line also crosses the mask at both sides.
    stage->setOverlayLines({SVVertex(-10000.0f, 0.0f, 0, 0, 0, 1, 0, 1), SVVertex(10000.0f, 0.0f, 0, 0, 0, 1, 0, 1)});
    // The stage draws within the view's frame, and the image is read only after that frame has
    // ended.
    view->beginFrame();
    stage->beginRenderingFrame();
    stage->endRenderingFrame();
    view->endFrame();
    const QImage image = view->image();
    // Stage scale min(160 / 1920, 76 / 1080) = 0.0704: x = 96 + 320 * 0.0704 ≈ 118.5 is the grid line.
    EXPECT_GT(qRed(image.pixel(118, 80)), 200) << "the white grid line";
    EXPECT_LT(qRed(image.pixel(110, 80)), 30) << "black stage background";
    // The middle row (y = 0 of the stage) carries the green overlay, also over the mask.
    const auto green = [&image](int x) { return std::max(qGreen(image.pixel(x, 53)), qGreen(image.pixel(x, 54))); };
    EXPECT_GT(green(100), 200);
    EXPECT_LT(qRed(image.pixel(100, 54)), 30);
    EXPECT_GT(green(4), 200) << "overlays lie over the mask";
    // Outside the stage the mask colour (0.05, 0.05, 0.05, 0.75), premultiplied, over the black clear colour.
    const QRgb outside = image.pixel(4, 20);
    // Expects about 12.75. Multiplying the colour by its alpha again would give about 9.6, which
    // the tolerance of 2 rules out.
    EXPECT_NEAR(qRed(outside), 0.05 * 255, 2);
}

} // namespace
