/*
 * Checks the grid lines, snapping guides and highlight lines of a 1920 by 1080 stage whose origin
 * is its centre, so x runs from -960 to 960 and y from -540 to 540. The fixture joins a stage to a
 * document, a slide, a renderer and a view that counts redisplay requests. Tests change the
 * stage's fields or the document, call an update method and compare the vertices or guides it
 * returns. Where notifications are involved, observers must be registered first and the main queue
 * drained before deferred results can be seen.
 */
#include "StageGuidesTestAdopter.h"

#include "editingrenderers/SVStageGridType.h"

#include "platform/gpu/Device.h"
#include "support/TestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace authoringtest;

namespace {

// GoogleTest builds a new fixture for each test, so changes to the stage's fields do not carry
// over. The grid type is kept outside the fixture and has to be set back by hand.
class StageGuidesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gl = platform::gpu::Device::shared().makeContext();
        // The context is made current before the view and the renderer are built, and TearDown
        // gives it up only after letting go of both.
        gl->makeCurrent();
        view = std::make_shared<RedisplayCountingView>(gl, QSize(1920, 1080));
        stage.doc = fixture.document;
        stage.slide = fixture.slide;
        stage.renderer = std::make_shared<SVAuthoringStageRenderer>(fixture.settings->values());
        stage.renderer->setView(view);
        setStageGridType(SVStageGridType::regular);
    }
    void TearDown() override
    {
        // Members are destroyed in reverse order, so the gl pointer would go before the stage's
        // renderer. Resetting the renderer here drops it while the context is still current.
        stage.renderer.reset();
        view.reset();
        // Left at thirds or custom, the grid type would change the line counts a later test relies
        // on.
        setStageGridType(SVStageGridType::regular);
        gl->doneCurrent();
    }

    // The x of each vertical grid line (the middle of its first triangle's two lower corners), then the y
    // of each horizontal one.
    static std::vector<double> lineCentres(const std::vector<SVVertex> &v, bool vertical, double W)
    {
        std::vector<double> centres;
        // Six vertices make one line, as two triangles. Comparing i + 5 with the size ends the
        // loop on an empty vector or a short tail without unsigned wrap-around.
        for (size_t i = 0; i + 5 < v.size(); i += 6) {
            const bool isVertical = std::abs(std::abs(v[i].position.x - v[i + 1].position.x) - W) > 1e-3;
            if (isVertical == vertical)
                centres.push_back(vertical ? (v[i].position.x + v[i + 1].position.x) / 2.0
                                           : (v[i].position.y + v[i + 2].position.y) / 2.0);
        }
        return centres;
    }

    StageFixture fixture;
    GuidesStage stage;
    std::shared_ptr<platform::gpu::EglContext> gl;
    std::shared_ptr<RedisplayCountingView> view;
};

TEST_F(StageGuidesTest, theRegularGridLeavesOutTheBorderAndClampsTheDrawnSpacing)
{
    struct Case {
        int spacing;
        size_t vertical;
        size_t horizontal;
    };
    // Multiples of 120 strictly inside ±960 run from -840 to 840, which is 15 lines, and inside
    // ±540 from -480 to 480, which is 9. A spacing of 10 gives the counts of a spacing of 60: 15
    // lines on either side of the centre up to 900, and 8 up to 480. At 2000 just the two centre
    // lines remain.
    for (const Case c : {Case{120, 15, 9}, Case{10, 31, 17}, Case{2000, 1, 1}}) {
        stage.spacing = c.spacing;
        const auto vertices = stage.updateGridVertices();
        EXPECT_EQ(vertices.size(), (c.vertical + c.horizontal) * 6) << c.spacing;
        const auto xs = lineCentres(vertices, true, 1920);
        ASSERT_EQ(xs.size(), c.vertical) << c.spacing;
        // The update returns the vertices and also stores them for gridVertices().
        EXPECT_EQ(stage.gridVertices().size(), vertices.size());
    }
    stage.spacing = 120;
    const auto vertices = stage.updateGridVertices();
    const auto xs = lineCentres(vertices, true, 1920);
    EXPECT_DOUBLE_EQ(xs.front(), -840);
    EXPECT_DOUBLE_EQ(xs.back(), 840);
    // One view unit wide at the view's scale of 1.
    EXPECT_NEAR(vertices[1].position.x - vertices[0].position.x, 1.0, 1e-4);
    // A black background gives the faint light grid colour.
    EXPECT_FLOAT_EQ(vertices[0].color.w, 0.03f);
}

TEST_F(StageGuidesTest, thirdsAndCustomGridsFollowTheCustomGuides)
{
    setStageGridType(SVStageGridType::ruleOfThirds);
    // The thirds lie at ±320. A guide at 320.4 is less than 0.5 from one of them, so that third is
    // left out, and the guide itself is not drawn in this mode.
    fixture.setCustomGuides({1920.0 / 6 + 0.4}, {});
    EXPECT_EQ(lineCentres(stage.updateGridVertices(), true, 1920), (std::vector<double>{-320}));
    // Exactly 0.5 away the third stays, so the limit is exclusive.
    fixture.setCustomGuides({1920.0 / 6 + 0.5}, {});
    EXPECT_EQ(lineCentres(stage.updateGridVertices(), true, 1920).size(), 2u);

    setStageGridType(SVStageGridType::custom);
    // Positions on the border, 960 and 540, are kept, while -961 falls outside and is dropped. The
    // result follows the order in which the guides were given and is not sorted.
    fixture.setCustomGuides({960, -961, 100}, {540, 0});
    const auto vertices = stage.updateGridVertices();
    EXPECT_EQ(lineCentres(vertices, true, 1920), (std::vector<double>{960, 100}));
    EXPECT_EQ(lineCentres(vertices, false, 1920), (std::vector<double>{540, 0}));
}

TEST_F(StageGuidesTest, aLightBackgroundGivesTheDarkGridColour)
{
    SVSettings::Values values = fixture.settings->values();
    // The largest channel is 0.5 but the average only 0.3, so this colour tells a rule based on
    // the brightest channel from one that averages.
    values.backgroundColor = SVModelObject::make<SVColor>(0.5, 0.2, 0.2, 1.0);
    fixture.settings->setValues(values);
    const auto vertices = stage.updateGridVertices();
    ASSERT_FALSE(vertices.empty());
    EXPECT_FLOAT_EQ(vertices[0].color.x, 0.0f);
    EXPECT_FLOAT_EQ(vertices[0].color.w, 0.06f);
}

TEST_F(StageGuidesTest, aViewNoLargerThanItsPaddingDrawsNoGrid)
{
    // Padding counts on both sides: 960 leaves a width of 1920 - 2 * 960 = 0, and 1000 leaves -80.
    // Both must end in an empty grid.
    for (const float padding : {960.0f, 1000.0f}) {
        stage.viewPadding = padding;
        const auto vertices = stage.updateGridVertices();
        EXPECT_TRUE(vertices.empty()) << padding;
        // Has something to loop over only when the check above has failed; it then tells whether
        // the unexpected vertices are finite.
        for (const SVVertex &v : vertices)
            EXPECT_TRUE(std::isfinite(v.position.x));
    }
    view->context()->setViewSize(QSizeF(0, 0));
    // With the padding back at 0, the empty view size alone has to suppress the grid.
    stage.viewPadding = 0;
    EXPECT_TRUE(stage.updateGridVertices().empty());
}

TEST_F(StageGuidesTest, theExtentIsTheRotatedBoxAroundThePosition)
{
    const auto layer = fixture.addLayer(100, 50, at(0, 0));
    // Scale 2 makes the 100 by 50 layer 200 by 100, and the quarter turn swaps its sides, giving
    // ±50 in x and ±100 in y. The tolerance absorbs rounding in the sine and cosine of 90 degrees.
    const SVLayerExtent e = SVStageGuidesMixin::extent(*layer, at(0, 0, 2, 90), false);
    EXPECT_NEAR(e.minX, -50, 1e-9);
    EXPECT_NEAR(e.maxX, 50, 1e-9);
    EXPECT_NEAR(e.minY, -100, 1e-9);
    EXPECT_NEAR(e.maxY, 100, 1e-9);
    const SVLayerExtent moved = SVStageGuidesMixin::extent(*layer, at(10, -20), false);
    EXPECT_DOUBLE_EQ(moved.midX, 10);
    // The position -20 less half the height of 50 gives -45.
    EXPECT_DOUBLE_EQ(moved.minY, -45);
}

TEST_F(StageGuidesTest, straightnessIsTheDistanceToTheNearestRightAngle)
{
    struct Case {
        double rotation;
        bool straight;
    };
    // The distance must be below the tolerance: 0.05 passes, 0.1 itself does not. Angles such as
    // 89.95 and 179.95 sit just under a right angle, where a plain remainder by 90 would be close
    // to 90 instead of 0. NaN and infinity have no nearest right angle and count as not straight.
    for (const Case c : {Case{0.05, true},
                         {-0.05, true},
                         {180.05, true},
                         {89.95, true},
                         {179.95, true},
                         {-89.95, true},
                         {0.1, false},
                         {-0.1, false},
                         {45, false},
                         {89.8, false},
                         {std::nan(""), false},
                         {INFINITY, false}})
        EXPECT_EQ(SVStageGuidesMixin::isStraight(at(0, 0, 1, c.rotation), 0.1), c.straight) << c.rotation;
}

TEST_F(StageGuidesTest, horizontalGuidesComeFromCustomGuidesStageOtherLayersOtherKeyframeAndGrid)
{
    fixture.setCustomGuides({300}, {});
    // The target is 200 wide and stands at 100 in keyframe 0 and at -200 in keyframe 1. The second
    // position gives the guides -300, -100 and -200.
    const auto target = fixture.addLayer(200, 100, at(100, 0), at(-200, 0));
    fixture.addLayer(100, 100, at(500, 0));
    stage.target = target;
    stage.gridSnapping = true;
    // Snapping guides include the borders, -960 and 960, which the drawn regular grid leaves out.
    stage.spacing = 480;
    const auto guides = stage.updateHorizontalGuides(target);
    using T = SVGuideSnapType;
    using C = SVGuideColor;
    // Order counts, as the loop compares index by index. The other layer, 100 wide at 500, lists
    // its edges 450 and 550 twice, so that either edge of the target can meet either edge of that
    // layer. Entries with a fourth value belong to keyframe 0, where the stage is; the rest use
    // the default of SVGuide.
    const std::vector<SVGuide> expected{
        {300, T::minX, C::custom},    {300, T::maxX, C::custom},    {-960, T::minX, C::stage, 0},
        {960, T::maxX, C::stage, 0},  {0, T::midX, C::stage, 0},    {450, T::minX, C::layer, 0},
        {550, T::maxX, C::layer, 0},  {450, T::maxX, C::layer, 0},  {550, T::minX, C::layer, 0},
        {-300, T::minX, C::layer},    {-100, T::maxX, C::layer},    {-200, T::midX, C::layer},
        {-960, T::gridX, C::grid, 0}, {-480, T::gridX, C::grid, 0}, {0, T::gridX, C::grid, 0},
        {480, T::gridX, C::grid, 0},  {960, T::gridX, C::grid, 0},
    };
    // Stops on a length mismatch, because the loop indexes both vectors.
    ASSERT_EQ(guides.size(), expected.size());
    for (size_t i = 0; i < guides.size(); ++i) {
        EXPECT_NEAR(guides[i].value, expected[i].value, 1e-9) << i;
        EXPECT_EQ(guides[i].type, expected[i].type) << i;
        EXPECT_EQ(guides[i].color, expected[i].color) << i;
        EXPECT_EQ(guides[i].keyframe, expected[i].keyframe) << i;
    }

    fixture.slide->setAnimated(false);
    EXPECT_EQ(stage.updateHorizontalGuides(target).size(), expected.size() - 3) << "no other-keyframe guides";
    EXPECT_TRUE(stage.updateHorizontalGuides(nullptr).empty());
}

TEST_F(StageGuidesTest, rotationGuidesAddTheOtherKeyframesAngleOnlyWhenItIsNotStraight)
{
    const auto target = fixture.addLayer(100, 100, at(0, 0), at(0, 0, 1, 30));
    // Right angles from -1800 to 1800 give 3600 / 90 + 1 = 41 guides. The other keyframe's 30
    // degrees add 41 more, which come first and start twenty full turns down, at 30 - 7200 =
    // -7170.
    EXPECT_EQ(stage.updateRotationGuides(target).size(), 82u);
    EXPECT_DOUBLE_EQ(stage.updateRotationGuides(target).front().value, 30 - 7200);
    // This is close enough to a right angle to count as straight, so it adds nothing to the 41.
    target->objectInTransformsAtIndex(1)->setRotation(90.05);
    EXPECT_EQ(stage.updateRotationGuides(target).size(), 41u);
    // Back at 30 degrees the angle would add its guides again, so their absence below is due to
    // the slide not being animated.
    target->objectInTransformsAtIndex(1)->setRotation(30);
    fixture.slide->setAnimated(false);
    const auto straight = stage.updateRotationGuides(target);
    ASSERT_EQ(straight.size(), 41u);
    EXPECT_DOUBLE_EQ(straight.front().value, -1800);
    EXPECT_DOUBLE_EQ(straight.back().value, 1800);
    EXPECT_EQ(stage.updateRotationGuides(nullptr).size(), 41u);
}

TEST_F(StageGuidesTest, updatesAreCoalescedAndRunOnce)
{
    const auto target = fixture.addLayer(100, 100, at(0, 0));
    stage.target = target;
    // Observing comes first, or the stage would not hear the notification sent next.
    stage.observeUpdateGuideNotifications();
    stage.sendUpdateGuidesNotification();
    stage.setNeedsUpdateGuides();
    // Both requests only ask for an update. The work waits on the main queue, so nothing has been
    // computed until that is drained.
    EXPECT_TRUE(stage.horizontalGuides().empty());
    testsupport::drainMainQueue();
    EXPECT_FALSE(stage.horizontalGuides().empty());
    EXPECT_EQ(stage.rotationGuides().size(), 41u);
    EXPECT_FALSE(stage.gridVertices().empty());
}

TEST_F(StageGuidesTest, snapNotificationsHighlightTheGuidesOfThisKeyframeOnTheStage)
{
    stage.observeSnapGuidesNotifcations();
    // A second stage on the same slide and view, but with its own renderer and at keyframe 1, so
    // that its overlay lines can be counted apart.
    GuidesStage other;
    other.doc = fixture.document;
    other.slide = fixture.slide;
    other.renderer = std::make_shared<SVAuthoringStageRenderer>(fixture.settings->values());
    other.renderer->setView(view);
    other.keyframe = 1;
    other.observeSnapGuidesNotifcations();

    // The guides are gathered between the begin and show notifications, both of which are posted
    // for the slide.
    platform::NotificationCenter::defaultCenter().post(SVSnapGuidesBeginNotification, fixture.slide.get());
    stage.sendSnapGuidesNotification(nullptr, nullptr, SVGuide(100, SVGuideSnapType::minX, SVGuideColor::custom, 0));
    // No keyframe is given here, so this guide appears on both stages, while the one before it is
    // bound to keyframe 0.
    stage.sendSnapGuidesNotification(nullptr, nullptr, SVGuide(50, SVGuideSnapType::maxY, SVGuideColor::stage));
    // A rotation guide adds no line: three guides give two lines, hence the four vertices below.
    stage.sendSnapGuidesNotification(nullptr, nullptr, SVGuide(30, SVGuideSnapType::rotation, SVGuideColor::layer));
    // Read after the guides are sent, so only the show step and the drained queue can raise it.
    const int before = view->displayRequests;
    platform::NotificationCenter::defaultCenter().post(SVSnapGuidesShowNotification, fixture.slide.get());
    testsupport::drainMainQueue();
    EXPECT_GT(view->displayRequests, before);

    const auto lines = stage.renderer->overlayLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_FLOAT_EQ(lines[0].position.x, 100);
    // Lines run from -10000 to 10000, far past the stage's edges.
    EXPECT_FLOAT_EQ(lines[0].position.y, -10000);
    EXPECT_FLOAT_EQ(lines[1].position.y, 10000);
    EXPECT_FLOAT_EQ(lines[0].color.x, 1.0f); // custom guides are red
    EXPECT_FLOAT_EQ(lines[2].position.x, -10000);
    EXPECT_FLOAT_EQ(lines[2].position.y, 50);
    EXPECT_EQ(other.renderer->overlayLinesVertexCount(), 2) << "the keyframe-0 guide is not shown at keyframe 1";

    stage.sendSnapGuidesEndNotification();
    EXPECT_EQ(stage.renderer->overlayLinesVertexCount(), 0);
    EXPECT_EQ(stage.renderer->gridLinesVertexCount(), 0);
}

TEST_F(StageGuidesTest, showAndHideGridNeedARedisplayableView)
{
    stage.showsGrid = true;
    stage.displayGridIfNeeded();
    // 15 vertical and 9 horizontal lines of six vertices each make 144.
    EXPECT_EQ(stage.renderer->gridLinesVertexCount(), 144);
    stage.showsGrid = false;
    stage.displayGridIfNeeded();
    EXPECT_EQ(stage.renderer->gridLinesVertexCount(), 0);

    auto plain = std::make_shared<GpuStageView>(gl, QSize(1920, 1080));
    stage.renderer->setView(plain);
    // The vertices are still computed and stored in the stage, but the renderer keeps the count of
    // 0 left by hiding the grid.
    stage.showGrid();
    EXPECT_EQ(stage.renderer->gridLinesVertexCount(), 0) << "no window-system view: nothing changes";
    EXPECT_EQ(stage.gridVertices().size(), 144u);
}

} // namespace
