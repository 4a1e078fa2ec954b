// The program's layer renderers of the editing stage: the point-of-interest marker of a photo, drawn on the
// headless GPU context and read back, and the extra handle on a speech bubble's tip. A program of their
// own: no window of the program is made here, so the pictures load into the test's own context.

#include "AuthoringRendererTestSupport.h"
#include "core/renderers/LayerTestSupport.h"

#include "preferences/SVAppPreferences.h"
#include "stage/SVMacAuthoringImageLayerRenderer.h"
#include "stage/SVMacAuthoringSettingsLayerRenderers.h"
#include "stage/SVMacAuthoringStageViewController.h"
#include "stage/SVMacAuthoringTextLayerRenderer.h"

#include "editingrenderers/SVRedisplayableView.h"

#include "document/SVMediaFileRef.h"
#include "effects/SVBackgroundEffectObject.h"
#include "effects/SVBackgroundShape.h"
#include "gpustage/SVMetalMipmapBuilder.h"
#include "gpustage/SVTextureTileCache.h"
#include "layers/SVTextObject.h"
#include "platform/foundation/UserDefaults.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using authoringtest::at;

// A white photo of the stage's size (64 x 32) on the test stage, where one stage unit is one pixel.
class StageMarkerTest : public layertest::LayerGpuTest {
protected:
    void TearDown() override
    {
        platform::prefs().removeObject(SVAppPreferences::shared().showImageLayerPOI);
        renderer.reset();
        testsupport::drainMainQueue();
        layertest::LayerGpuTest::TearDown();
    }
    void show(std::optional<QPointF> poi, double startZoom, double endZoom = 1.0, double lifetimeFraction = 0.0,
              const QColor &photo = Qt::white)
    {
        layer = fixture.addLayer(stageWidth, stageHeight, at(0, 0, startZoom), at(0, 0, endZoom));
        layer->setImagePOI(poi);
        renderer = make<SVMacAuthoringImageLayerRenderer>();
        // A file of each colour: the shared tile cache knows a picture by its path.
        const QString name = QStringLiteral("photo-%1.png").arg(photo.name().mid(1));
        renderer->setUrl(QUrl::fromLocalFile(writePicture(name, [photo](int, int) { return photo; })));
        renderer->setLifetimeFraction(lifetimeFraction);
        renderer->setVisualObject(layer);
        renderer->updateKVO(layer);
        renderer->load();
        ASSERT_TRUE(renderer->isLoaded());
        // The stage's renderers take their tiles when they arrive.
        ASSERT_TRUE(testsupport::spinUntil([this] { return !renderer->isAwaitingTiles(); }));
    }
    QImage drawAt(double zoom)
    {
        beginPass();
        const SVTransform::Values transform = at(0, 0, zoom);
        renderer->draw(testsupport::drawContext(nullptr, 0.0, 1.0, transform, transform, std::nullopt,
                                                SVLayerSelectionStyle::none));
        return endPass();
    }
    // The marker's opaque yellow, its translucent black over the white photo, and the photo itself.
    static bool isYellow(const QColor &c) { return c.red() > 245 && std::abs(c.green() - 230) <= 4 && c.blue() < 10; }
    static bool isShaded(const QColor &c)
    {
        return c.red() < 230 && c.red() > 120 && std::abs(c.red() - c.blue()) <= 4 &&
               std::abs(c.red() - c.green()) <= 4;
    }
    static bool isWhite(const QColor &c) { return c.red() > 250 && c.green() > 250 && c.blue() > 250; }
    // The cross's horizontal bar around column `centre` of row 16: yellow for 7 pixels to the right of
    // the centre, then one pixel of shade, then the photo.
    void expectCrossAt(const QImage &image, int centre, const char *what) const
    {
        EXPECT_TRUE(isYellow(image.pixelColor(centre, 16)))
            << what << " " << image.pixelColor(centre, 16).name().toStdString();
        EXPECT_TRUE(isYellow(image.pixelColor(centre + 6, 16))) << what;
        EXPECT_TRUE(isShaded(image.pixelColor(centre + 7, 16)))
            << what << " " << image.pixelColor(centre + 7, 16).name().toStdString();
        EXPECT_TRUE(isWhite(image.pixelColor(centre + 8, 16))) << what;
        EXPECT_TRUE(isYellow(image.pixelColor(centre - 7, 16))) << what;
        EXPECT_TRUE(isShaded(image.pixelColor(centre - 8, 16))) << what;
        // The vertical bar: 14 pixels of yellow over rows 9 to 22, with shade above and below.
        EXPECT_TRUE(isYellow(image.pixelColor(centre, 9))) << what;
        EXPECT_TRUE(isShaded(image.pixelColor(centre, 8))) << what;
        EXPECT_TRUE(isWhite(image.pixelColor(centre, 7))) << what;
        EXPECT_TRUE(isShaded(image.pixelColor(centre + 1, 11))) << what << ": the shade is 4 wide, the yellow 2";
    }

    authoringtest::StageFixture fixture{stageWidth, stageHeight};
    std::shared_ptr<SVImageObject> layer;
    std::shared_ptr<SVMacAuthoringImageLayerRenderer> renderer;
};

TEST_F(StageMarkerTest, theCrossStandsOnThePointAndTheLettersBesideIt)
{
    // (0.25, 0.5) is 16 units left of the centre: stage column 16.
    show(QPointF(0.25, 0.5), 1.0);
    const QImage image = drawAt(1.0);
    expectCrossAt(image, 16, "at zoom 1");
    // The letter I's yellow stroke, 20 to 22 units right of the point, over its shade; the shade alone
    // one unit further.
    const QColor stroke = image.pixelColor(16 + 21, 16);
    EXPECT_GT(stroke.red(), stroke.blue() + 100) << stroke.name().toStdString();
    EXPECT_TRUE(isShaded(image.pixelColor(16 + 22, 16))) << image.pixelColor(16 + 22, 16).name().toStdString();
    EXPECT_TRUE(isWhite(image.pixelColor(16 + 24, 16))) << "nothing past the letters";
}

TEST_F(StageMarkerTest, theMarkerKeepsItsColoursOverAnyPhoto)
{
    show(QPointF(0.5, 0.5), 1.0, 1.0, 0.0, QColor(0, 0, 255));
    const QImage image = drawAt(1.0);
    EXPECT_TRUE(isYellow(image.pixelColor(32, 16))) << image.pixelColor(32, 16).name().toStdString();
    const QColor photo = image.pixelColor(60, 4);
    EXPECT_TRUE(photo.blue() > 245 && photo.red() < 10 && photo.green() < 10) << "the photo itself, away from it";
}

TEST_F(StageMarkerTest, theMarkerKeepsItsScreenSizeAtAnyZoomAndFollowsItsKeyframe)
{
    // The photo at zoom 2 covers twice as many pixels; the cross does not grow.
    show(QPointF(0.5, 0.5), 1.0);
    layer->objectInTransformsAtIndex(0)->setZoom(2.0);
    expectCrossAt(drawAt(2.0), 32, "after the zoom changed");

    const struct {
        double lifetimeFraction;
        size_t keyframe;
    } cases[] = {{0.0, 0}, {0.49, 0}, {0.5, 1}, {1.0, 1}};
    for (const auto &row : cases) {
        show(QPointF(0.5, 0.5), 1.0, 2.0, row.lifetimeFraction);
        EXPECT_EQ(renderer->layerTransform(), layer->storedTransforms()[row.keyframe]) << row.lifetimeFraction;
    }
    // The end keyframe's zoom of 2 sizes the marker on the finish stage.
    expectCrossAt(drawAt(2.0), 32, "on the end keyframe");
}

TEST_F(StageMarkerTest, thePreferenceTakesTheMarkersAwayAndBringsThemBack)
{
    show(QPointF(0.5, 0.5), 1.0);
    expectCrossAt(drawAt(1.0), 32, "on");
    platform::prefs().setValue(SVAppPreferences::shared().showImageLayerPOI, false);
    testsupport::drainMainQueue();
    EXPECT_TRUE(isWhite(drawAt(1.0).pixelColor(32, 16))) << "turned off, the marker already shown goes";
    renderer->buildVertexBuffer();
    EXPECT_TRUE(isWhite(drawAt(1.0).pixelColor(32, 16))) << "and no rebuild brings it back";
    platform::prefs().setValue(SVAppPreferences::shared().showImageLayerPOI, true);
    testsupport::drainMainQueue();
    expectCrossAt(drawAt(1.0), 32, "on again");
}

TEST_F(StageMarkerTest, aPhotoWithoutPointOfInterestHasNoMarker)
{
    show(std::nullopt, 1.0);
    const QImage image = drawAt(1.0);
    for (const QPoint &point : {QPoint(32, 16), QPoint(0, 0), QPoint(16, 16)})
        EXPECT_TRUE(isWhite(image.pixelColor(point)));
    // Changing the photo rebuilds the marker a turn later, from the new values.
    layer->setImagePOI(QPointF(0.25, 0.5));
    testsupport::drainMainQueue();
    expectCrossAt(drawAt(1.0), 16, "once the photo has its point");
}

TEST(StageMarkerQuads, AQuadIsTwoTrianglesScaledAboutTheOrigin)
{
    const auto vertices = SVMacAuthoringImageLayerRenderer::verticesForQuad(
        {10.0f, 5.0f}, 2.0f, {{-8, 2}, {8, 2}, {8, -2}, {-8, -2}, {100, 100}});
    ASSERT_EQ(vertices.size(), 6u);
    const float expected[6][2] = {{-6, 9}, {26, 9}, {26, 1}, {-6, 9}, {-6, 1}, {26, 1}};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(vertices[i].position.x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(vertices[i].position.y, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(vertices[i].texCoords.x, 0) << i;
        EXPECT_FLOAT_EQ(vertices[i].texCoords.y, 0) << i;
        EXPECT_FLOAT_EQ(vertices[i].color.x, 1) << "yellow unless told";
        EXPECT_FLOAT_EQ(vertices[i].color.y, 0.9f);
        EXPECT_FLOAT_EQ(vertices[i].color.z, 0);
        EXPECT_FLOAT_EQ(vertices[i].color.w, 1);
    }
}

// ---- The stage's photos ----

// A test view that the stage's renderers can mark for display, counting the requests.
class RedisplayCountingLayerView : public layertest::LayerTestView, public SVRedisplayableView {
public:
    using layertest::LayerTestView::LayerTestView;
    void setNeedsDisplay() override { ++displayRequests; }
    int displayRequests = 0;
};

class StagePhotoLoadTest : public layertest::LayerGpuTest {
protected:
    void SetUp() override
    {
        layertest::LayerGpuTest::SetUp();
        counting = std::make_shared<RedisplayCountingLayerView>(metal);
        view = counting;
        SVTextureTileCache::shared().purge();
    }
    void TearDown() override
    {
        SVTextureTileCache::shared().purge();
        testsupport::drainMainQueue();
        layertest::LayerGpuTest::TearDown();
    }
    // An image layer of the stage's slide whose working file is `path`.
    std::shared_ptr<SVImageObject> photoLayer(authoringtest::StageFixture &on, const QString &path)
    {
        auto layer = on.addLayer(stageWidth, stageHeight, at(0, 0));
        layer->setWorkingFileRef(
            SVModelObject::make<SVMediaFileRef>(SVMediaFileRef::Values{QUrl::fromLocalFile(path), {}, {}}));
        return layer;
    }
    std::shared_ptr<SVMacAuthoringImageLayerRenderer> rendererOf(const std::shared_ptr<SVImageObject> &layer)
    {
        auto renderer = make<SVMacAuthoringImageLayerRenderer>();
        renderer->setUrl(layer->workingFileRef()->url());
        // As the stage sets its renderers up.
        renderer->setDeflickerValues(layer->deflickerValues());
        renderer->setVisualObject(layer);
        return renderer;
    }
    QColor centre(SVMetalLayerRenderer &renderer) { return drawOnce(renderer).pixelColor(32, 16); }

    authoringtest::StageFixture fixture{stageWidth, stageHeight};
    std::shared_ptr<RedisplayCountingLayerView> counting;
};

// The stage asks for a slide's photo as it draws: the call returns before the decode ends, the frames drawn
// meanwhile show no picture, and once the tiles arrive the stage is told to draw again and shows it. Another
// renderer of the same file, and the reload that follows every binding, take the tiles already there: the
// file is decoded once.
TEST_F(StagePhotoLoadTest, theStageNeverWaitsForAPhotoDrawsItWhenItArrivesAndDecodesItOnce)
{
    const auto layer = photoLayer(fixture, layertest::largeRedPhoto());
    layertest::RenderLogCapture log;
    const auto decodes = [&log] {
        return log.linesContaining(QStringLiteral("NOT AVAILABLE  ") + layertest::largeRedPhoto()).size();
    };
    const auto first = rendererOf(layer);
    ASSERT_TRUE(first->loadsTilesInBackground());
    first->load();
    EXPECT_TRUE(first->isLoaded());
    EXPECT_TRUE(first->isAwaitingTiles()) << "load() returned before the decode ended";
    EXPECT_FALSE(layertest::isPhotoRed(centre(*first))) << "meanwhile the frame shows what it shows before a load";
    const int requests = counting->displayRequests;
    ASSERT_TRUE(testsupport::spinUntil([&] { return !first->isAwaitingTiles(); }));
    ASSERT_TRUE(testsupport::spinUntil([&] { return counting->displayRequests > requests; }))
        << "the stage hears that the picture arrived";
    EXPECT_FALSE(first->loadFailed());
    EXPECT_TRUE(layertest::isPhotoRed(centre(*first))) << centre(*first).name().toStdString();

    const auto second = rendererOf(layer);
    second->load();
    EXPECT_FALSE(second->isAwaitingTiles()) << "the cache answers at once";
    EXPECT_TRUE(layertest::isPhotoRed(centre(*second)));

    // Binding both asks each for a reload a moment later. A renderer of another slide's photo, bound
    // last and never loaded, does reload: once it has, the others' reloads are due too.
    authoringtest::StageFixture other{stageWidth, stageHeight};
    const auto witnessLayer =
        photoLayer(other, writePicture(QStringLiteral("witness.png"), [](int, int) { return QColor(Qt::blue); }));
    const auto witness = rendererOf(witnessLayer);
    const qsizetype loadsBefore = log.linesContaining(QStringLiteral("._load(with:)")).size();
    first->updateKVO(layer);
    second->updateKVO(layer);
    witness->updateKVO(witnessLayer);
    ASSERT_TRUE(testsupport::spinUntil(
        [&] { return log.linesContaining(QStringLiteral("._load(with:)")).size() > loadsBefore; }));
    testsupport::drainMainQueue();
    EXPECT_EQ(log.linesContaining(QStringLiteral("._load(with:)")).size(), loadsBefore + 1)
        << "only the renderer that had nothing loaded loads";
    EXPECT_EQ(decodes(), 1) << "one decode of the file for both renderers and their bindings";
    EXPECT_TRUE(layertest::isPhotoRed(centre(*first)));
    EXPECT_TRUE(layertest::isPhotoRed(centre(*second)));

    // A stage rebuilt after a purge of the cache: the tiles its renderer let go are in the cache again, so
    // the new renderer shows the photo at once, without a decode.
    SVTextureTileCache::shared().purge();
    first->unload();
    const auto rebuilt = rendererOf(layer);
    rebuilt->load();
    EXPECT_FALSE(rebuilt->isAwaitingTiles());
    EXPECT_TRUE(layertest::isPhotoRed(centre(*rebuilt)));
    EXPECT_EQ(decodes(), 1);
}

// A change that alters the tiles (the mipmap look) still reloads the bound photo, from a new decode.
TEST_F(StagePhotoLoadTest, aChangeOfWhatTheTilesAreMadeOfStillReloadsThePhoto)
{
    const auto layer =
        photoLayer(fixture, writePicture(QStringLiteral("small.png"), [](int, int) { return QColor(Qt::red); }));
    layertest::RenderLogCapture log;
    const auto renderer = rendererOf(layer);
    renderer->load();
    ASSERT_TRUE(testsupport::spinUntil([&] { return !renderer->isAwaitingTiles(); }));
    ASSERT_TRUE(renderer->holdsTilesForCurrentValues());
    const qsizetype before = log.linesContaining(QStringLiteral("._load(with:)")).size();
    renderer->updateKVO(layer);
    SVMetalMipmapBuilder::shared().setDebugMipmap(true);
    EXPECT_FALSE(renderer->holdsTilesForCurrentValues()) << "tiles of the plain look";
    ASSERT_TRUE(
        testsupport::spinUntil([&] { return log.linesContaining(QStringLiteral("._load(with:)")).size() > before; }));
    SVMetalMipmapBuilder::shared().setDebugMipmap(false);
    ASSERT_TRUE(testsupport::spinUntil([&] { return !renderer->isAwaitingTiles(); }));
    testsupport::drainMainQueue();
}

// ---- The bubble's tip ----

class StageBubbleHandleTest : public layertest::LayerGpuTest {
protected:
    authoringtest::StageFixture fixture{stageWidth, stageHeight};
};

TEST_F(StageBubbleHandleTest, speechAndThoughtBubblesGetAHandleOnTheirTip)
{
    auto text = SVModelObject::make<SVTextObject>(fixture.document, fixture.slide);
    text->setStoredTransforms({SVModelObject::make<SVTransform>(at(0, 0, 1.5))});
    text->setText(SVAttributedString(QStringLiteral("A title of some length")));
    fixture.slide->setVisualObjects({text});
    ASSERT_TRUE(text->effectBackground());
    SVMacAuthoringStageViewController::setArrowVector(QPointF(-1, 1), *text);
    auto renderer = make<SVMacAuthoringTextLayerRenderer>();
    renderer->updateKVO(text);
    // The text has its size once its bitmap is made.
    renderer->load();
    ASSERT_NE(text->pointerTipLocation(), QPointF()) << "a tip away from the centre";
    const struct {
        SVBackgroundShape::Value shape;
        bool handle;
    } cases[] = {{SVBackgroundShape::box, false},
                 {SVBackgroundShape::speechBubble, true},
                 {SVBackgroundShape::thoughtBubble, true},
                 {SVBackgroundShape::actionBubble, false}};
    for (const auto &row : cases) {
        text->effectBackground()->setShape(SVBackgroundShape(row.shape).rawValue());
        SVMetalUniformsSelection uniforms(metal.get(), 1.0, QSizeF(100, 40), 1.5);
        ASSERT_EQ(uniforms.handleCount, 8);
        renderer->customizeSelectionUniforms(uniforms);
        EXPECT_EQ(uniforms.handleCount, row.handle ? 9 : 8) << int(row.shape);
        if (!row.handle)
            continue;
        const QPointF tip = text->pointerTipLocation();
        EXPECT_FLOAT_EQ(uniforms.handleCenters[8].x, float(tip.x()) * 1.5f) << int(row.shape);
        EXPECT_FLOAT_EQ(uniforms.handleCenters[8].y, float(tip.y()) * 1.5f) << int(row.shape);
    }
    // A renderer without its text leaves the frame as it is.
    auto bare = make<SVMacAuthoringTextLayerRenderer>();
    SVMetalUniformsSelection uniforms(metal.get(), 1.0, QSizeF(100, 40), 1.0);
    bare->customizeSelectionUniforms(uniforms);
    EXPECT_EQ(uniforms.handleCount, 8);
}

TEST_F(StageBubbleHandleTest, theTipHandleIsDrawnOnlyForSpeechAndThoughtBubbles)
{
    // The background effect stays off: the bitmap is the same for every shape, only the handle differs.
    auto text = SVModelObject::make<SVTextObject>(fixture.document, fixture.slide);
    text->setStoredTransforms({SVModelObject::make<SVTransform>(at(0, 0))});
    text->setText(SVAttributedString(QStringLiteral("A title of some length")));
    fixture.slide->setVisualObjects({text});
    // The tail points down and to the right.
    SVMacAuthoringStageViewController::setArrowVector(QPointF(1, -1), *text);
    auto renderer = make<SVMacAuthoringTextLayerRenderer>();
    renderer->updateKVO(text);
    renderer->load();
    ASSERT_FALSE(renderer->loadFailed());
    renderer->setSelected(true);
    renderer->buildVertexBuffer();
    const QSizeF size = renderer->physicalSize();
    ASSERT_GT(size.width(), 0);
    // Small enough for the frame and the tip to lie on the stage.
    const double zoom = 0.8 * std::min(stageWidth / size.width(), stageHeight / size.height());
    const auto drawn = [&](SVBackgroundShape::Value shape) {
        text->effectBackground()->setShape(SVBackgroundShape(shape).rawValue());
        beginPass();
        const SVTransform::Values transform = at(0, 0, zoom);
        renderer->draw(testsupport::drawContext(nullptr, 0.0, 1.0, transform, transform, std::nullopt,
                                                SVLayerSelectionStyle::layer));
        return endPass();
    };
    const QImage box = drawn(SVBackgroundShape::box);
    EXPECT_EQ(drawn(SVBackgroundShape::actionBubble), box) << "no extra handle";
    for (const auto shape : {SVBackgroundShape::speechBubble, SVBackgroundShape::thoughtBubble}) {
        const QImage bubble = drawn(shape);
        // The pixels that differ form the handle around the tip, drawn where the layer's units put it.
        QPointF sum;
        int count = 0;
        for (int y = 0; y < bubble.height(); ++y)
            for (int x = 0; x < bubble.width(); ++x)
                if (bubble.pixelColor(x, y) != box.pixelColor(x, y)) {
                    sum += QPointF(x + 0.5, y + 0.5);
                    ++count;
                }
        ASSERT_GT(count, 0) << int(shape);
        const QPointF tip = text->pointerTipLocation() * text->maxZoom();
        const QPointF expected(stageWidth / 2.0 + tip.x() * zoom * size.width() / text->logicalSize().width(),
                               stageHeight / 2.0 - tip.y() * zoom * size.height() / text->logicalSize().height());
        EXPECT_NEAR(sum.x() / count, expected.x(), 2.0) << int(shape);
        EXPECT_NEAR(sum.y() / count, expected.y(), 2.0) << int(shape);
    }
}

// ---- The slideshow's background ----

TEST(StageSettingsRenderer, EachAssignmentOfTheSettingsAddsTheTransformAndOpacityObservations)
{
    authoringtest::StageFixture fixture;
    SVSettings::Values values = fixture.settings->values();
    values.backgroundTransform = SVModelObject::make<SVTransform>(at(0, 0, 1.0));
    fixture.settings->setValues(values);
    const auto renderer = std::make_shared<SVMacAuthoringBackgroundLayerRenderer>(fixture.settings->values());
    EXPECT_TRUE(renderer->observers().empty());
    renderer->setSettings(fixture.settings);
    EXPECT_EQ(renderer->observers().size(), 2u);
    renderer->setSettings(fixture.settings);
    EXPECT_EQ(renderer->observers().size(), 4u) << "the earlier pair stays";
    // Assigned as any layer renderer's settings, the renderer observes them just the same.
    static_cast<SVAuthoringLayerRendererMixin &>(*renderer).setSettings(fixture.settings);
    EXPECT_EQ(renderer->observers().size(), 6u);

    // The copied values follow the settings' opacity and transform.
    fixture.settings->setBackgroundOpacity(0.25);
    fixture.settings->backgroundTransform()->setZoom(3.0);
    ASSERT_TRUE(testsupport::spinUntil([&] { return renderer->settingsValues().background.opacity == 0.25; },
                                       std::chrono::seconds(5)));
    ASSERT_TRUE(testsupport::spinUntil([&] { return renderer->settingsValues().background.transform.zoom == 3.0; },
                                       std::chrono::seconds(5)));
}

} // namespace
