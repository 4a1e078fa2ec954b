// The slide, route and text renderers of the editing stage.

#include "AuthoringRendererTestSupport.h"

#include "editingrenderers/SVAuthoringRouteLayerRenderer.h"
#include "editingrenderers/SVAuthoringSlideRenderer.h"
#include "editingrenderers/SVAuthoringTextLayerRenderer.h"
#include "editingrenderers/SVAuthoringVideoLayerRenderer.h"

#include "document/SVMediaFileRef.h"
#include "effects/SVSepiaEffectObject.h"
#include "layers/SVMapObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVVideoObject.h"
#include "support/TestSupport.h"

#include "platform/gpu/Device.h"

#include <gtest/gtest.h>

using namespace authoringtest;

namespace {

// Gives each test a current GPU context, a view that counts redisplay requests, and a fresh
// document with a slide and settings from the stage fixture.
class AuthoringRendererKindsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gl = platform::gpu::Device::shared().makeContext();
        gl->makeCurrent();
        view = std::make_shared<RedisplayCountingView>(gl, QSize(800, 450));
    }
    // The order matters. Work still queued may touch the view, so it runs first, and the view is
    // released while the context is still current, so that GPU resources it frees have a context
    // to be freed in.
    void TearDown() override
    {
        testsupport::drainMainQueue();
        view.reset();
        gl->doneCurrent();
    }

    StageFixture fixture;
    std::shared_ptr<platform::gpu::EglContext> gl;
    std::shared_ptr<RedisplayCountingView> view;
};

TEST_F(AuthoringRendererKindsTest, theSlideQuadsCoverTheViewInStageUnits)
{
    // A view of 800 by 450 at scale 0.5 is 1600 by 900 stage units.
    const auto quad = SVAuthoringSlideRenderer::viewQuadVertices(800, 450);
    const auto extended = SVAuthoringSlideRenderer::extendedViewQuadVertices(800, 450);
    ASSERT_EQ(quad.size(), 6u);
    ASSERT_EQ(extended.size(), 6u);
    // The quad is centred on the origin, so 1600 by 900 units run from -800 to 800 and from -450
    // to 450. Vertices 0 and 5 are opposite corners.
    EXPECT_FLOAT_EQ(quad[0].position.x, -800);
    EXPECT_FLOAT_EQ(quad[5].position.y, 450);
    EXPECT_FLOAT_EQ(quad[5].texCoords.x, 1);
    // The extended quad is twice as wide and high, from -1600 to 1600 and from -900 to 900. Its
    // texture coordinates grow with it so that the range 0 to 1 still falls on the plain quad: at
    // x = 1600 the coordinate is (1600 + 800) / 1600 = 1.5.
    EXPECT_FLOAT_EQ(extended[0].position.x, -1600);
    EXPECT_FLOAT_EQ(extended[5].position.y, 900);
    EXPECT_FLOAT_EQ(extended[0].texCoords.y, -0.5f);
    EXPECT_FLOAT_EQ(extended[5].texCoords.x, 1.5f);

    SVSettings::Values settings = fixture.settings->values();
    settings.width = 1600;
    settings.height = 900;
    auto renderer = std::make_shared<SVAuthoringSlideRenderer>(settings);
    renderer->setView(view);
    renderer->load();
    ASSERT_TRUE(renderer->vertexBuffer());
    // Six vertices of 32 bytes each make 192. The extended quad differs in its values, not in its
    // layout, so its buffer has the same size.
    EXPECT_EQ(renderer->vertexBuffer()->size(), 192u);
    EXPECT_EQ(renderer->extendedVertexBuffer()->size(), 192u);
}

TEST_F(AuthoringRendererKindsTest, theSlideRendererCopiesTheEditedSlidesEffectsOnce)
{
    auto renderer = std::make_shared<SVAuthoringSlideRenderer>(fixture.settings->values());
    renderer->setView(view);
    renderer->updateKVO(fixture.slide);
    // Read after updateKVO(), so a redisplay requested while attaching to the slide is not
    // counted.
    const int before = view->displayRequests;
    // Three changes in a row without the main queue running in between are gathered into one copy
    // and one redisplay. The copy sees the last state, which is enabled.
    fixture.slide->effectSepia()->setEnabled(true);
    fixture.slide->effectSepia()->setEnabled(false);
    fixture.slide->effectSepia()->setEnabled(true);
    testsupport::drainMainQueue();
    EXPECT_TRUE(renderer->incomingSlideEffectValues().sepia.enabled);
    EXPECT_EQ(view->displayRequests, before + 1);

    // Passing null ends the observation of the slide. The change that follows goes unseen, and the
    // renderer keeps the values it copied before.
    renderer->updateKVO(nullptr);
    fixture.slide->effectSepia()->setEnabled(false);
    testsupport::drainMainQueue();
    EXPECT_TRUE(renderer->incomingSlideEffectValues().sepia.enabled) << "the last values stay";
}

TEST_F(AuthoringRendererKindsTest, routeChangesRebuildDebouncedOrOnlyRedraw)
{
    auto map = SVModelObject::make<SVMapObject>(fixture.document, fixture.slide);
    fixture.slide->setVisualObjects({map});
    auto renderer = std::make_shared<SVAuthoringRouteLayerRenderer>(fixture.settings->values());
    renderer->setView(view);
    renderer->updateKVO(map);
    map->setLineWidth(3);
    // The condition is never true, so this simply waits out the time while letting pending work
    // run. 150 milliseconds is meant to outlast the debounce, so a rebuild that was going to
    // happen would have happened by then.
    testsupport::spinUntil([] { return false; }, std::chrono::milliseconds(150));
    EXPECT_EQ(renderer->rebuildCount(), 0) << "no working file: no update at all";

    SVMediaFileRef::Values file;
    file.url = QUrl::fromLocalFile(testsupport::temporaryFolder() + QStringLiteral("/map.png"));
    map->setWorkingFileRef(std::make_shared<SVMediaFileRef>(file, fixture.document));
    testsupport::spinUntil([] { return false; }, std::chrono::milliseconds(150));
    // Taken once the change of file has settled, so any rebuild that it caused is left out of the
    // comparison below.
    const int afterFile = renderer->rebuildCount();
    // The changes come 10 milliseconds apart, sooner than the debounce runs out, so each one
    // restarts the wait and a single rebuild follows the last. Its line width is 4 + 9 = 13, the
    // value checked below.
    for (int i = 0; i < 10; ++i) {
        map->setLineWidth(4 + i);
        testsupport::spinUntil([] { return false; }, std::chrono::milliseconds(10));
    }
    testsupport::spinUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(renderer->rebuildCount(), afterFile + 1);
    EXPECT_DOUBLE_EQ(renderer->mapValues().route.lineWidth, 13);

    const int before = renderer->rebuildCount();
    // The out point is not part of what the route is built from, so even after a wait long enough
    // for the debounce the count has not moved.
    map->setOutPoint(0.8);
    testsupport::spinUntil([] { return false; }, std::chrono::milliseconds(150));
    EXPECT_EQ(renderer->rebuildCount(), before) << "the out point only redraws";
}

TEST_F(AuthoringRendererKindsTest, aTextLayerAddsItsSevenObservationsOnlyWithATransform)
{
    auto text = SVModelObject::make<SVTextObject>(fixture.document, fixture.slide);
    auto renderer = std::make_shared<SVAuthoringTextLayerRenderer>(fixture.settings->values());
    renderer->setView(view);
    EXPECT_FALSE(renderer->allowTextureCaching());
    // Without a stored transform the text's own observations are left out, which gives the
    // baseline count for the comparison below.
    text->setStoredTransforms({});
    renderer->updateKVO(text);
    const size_t mixinOnly = renderer->observers().size();
    text->setStoredTransforms({SVModelObject::make<SVTransform>(at(0, 0))});
    // Observers are set up by updateKVO(), so it is called again after the transforms are
    // replaced.
    renderer->updateKVO(text);
    // The mixin's four of the new transform's position, zoom and rotation, then the text's seven.
    EXPECT_EQ(renderer->observers().size(), mixinOnly + 4 + 7);

    // The same renderer is now pointed at a layer from the fixture that is not the text. After the
    // reload its content scale is 1.0.
    const auto image = fixture.addLayer(10, 10, at(0, 0));
    renderer->updateKVO(image);
    renderer->reload();
    EXPECT_DOUBLE_EQ(renderer->mediaContentScale(), 1.0);
}

TEST_F(AuthoringRendererKindsTest, aTextWithoutAFileShowsItsBitmapAndEveryNewOne)
{
    // A text just added has a bitmap but no file yet (this document has nowhere to write one).
    auto text = SVModelObject::make<SVTextObject>(fixture.document, fixture.slide);
    text->setStoredTransforms({SVModelObject::make<SVTransform>(at(0, 0))});
    text->setText(SVAttributedString(QStringLiteral("Title")));
    fixture.slide->setVisualObjects({text});
    // Without this guard the renderer could load from a file, and the test would no longer show
    // that the bitmap alone is enough.
    ASSERT_FALSE(text->workingFileRef());
    auto renderer = std::make_shared<SVAuthoringTextLayerRenderer>(fixture.settings->values());
    renderer->setView(view);
    renderer->updateKVO(text);

    renderer->load();
    // The optional holds its own QImage, so the first size stays available for comparison after
    // the text has replaced its bitmap.
    const std::optional<QImage> first = text->bitmapImage();
    ASSERT_TRUE(first);
    EXPECT_FALSE(renderer->loadFailed());
    EXPECT_EQ(renderer->physicalSize(), QSizeF(first->size()));
    EXPECT_FALSE(renderer->srcTextures().empty());

    // Nothing calls load() or reload() after this change. The renderer has to pick up the new
    // bitmap through its observation, and the longer title makes the arrival visible as a greater
    // width.
    text->setText(SVAttributedString(QStringLiteral("A much longer title")));
    ASSERT_TRUE(testsupport::spinUntil([&] { return renderer->physicalSize().width() > first->width(); },
                                       std::chrono::seconds(20)))
        << "the new bitmap is shown without a file or a rebuild of the stage";
    EXPECT_FALSE(renderer->loadFailed());
}

} // namespace

namespace {

// The rule traced here: at the start keyframe of an animated slide the in point decides the time,
// at the end keyframe the out point does, and on a slide without animation the out point does at
// either index.
TEST_F(AuthoringRendererKindsTest, aVideoShowsTheFrameAtTheTrimPointOfTheEditedKeyframe)
{
    auto video = SVModelObject::make<SVVideoObject>(fixture.document, fixture.slide);
    fixture.slide->setVisualObjects({video});
    // Set before the renderer starts observing, so the first time checked comes from the change of
    // the in point and not from this one.
    video->setOutPoint(9.0);
    auto renderer = std::make_shared<SVAuthoringVideoLayerRenderer>(fixture.settings->values());
    renderer->setView(view);
    renderer->updateKVO(video);
    video->setInPoint(2.0);
    EXPECT_DOUBLE_EQ(renderer->time(), 2.0) << "the start keyframe shows the in point";
    video->setOutPoint(8.0);
    EXPECT_DOUBLE_EQ(renderer->time(), 2.0) << "an animated slide at the start keyframe keeps it";
    // At index 1 the roles swap: the out point change to 7 moves the time, and the in point change
    // to 1 that follows does not.
    renderer->setKeyframeIndex(1);
    video->setOutPoint(7.0);
    EXPECT_DOUBLE_EQ(renderer->time(), 7.0);
    video->setInPoint(1.0);
    EXPECT_DOUBLE_EQ(renderer->time(), 7.0);
    // Index 0 showed the in point earlier, so the 6 below can only result from switching the
    // animation off.
    renderer->setKeyframeIndex(0);
    fixture.slide->setAnimated(false);
    video->setOutPoint(6.0);
    EXPECT_DOUBLE_EQ(renderer->time(), 6.0) << "without animation the out point shows";

    renderer->setHidden(true);
    EXPECT_TRUE(renderer->isHidden());
}

} // namespace
