/*
 * Checks still previews of a single slide: the size of the view, the pixels of the finished
 * picture, and the values the renderers work with at a given fraction of the slide. The fixture
 * builds a one-slide show, and the tests put their layers on it before they make an engine, since
 * the layer renderers exist as soon as the engine is constructed. The first two tests go through
 * the static stageView and renderImage; the others construct the engine themselves and inspect its
 * renderers, some of them recording ones.
 */
#include "EngineStageFixtures.h"
#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "effects/SVWoodcutEffectObject.h"
#include "engine/SVPreviewEngine.h"
#include "layers/SVImageObject.h"
#include "layers/SVMapObject.h"
#include "layers/SVVideoObject.h"
#include "platform/media/MediaFixtures.h"
#include "renderers/SVMetalForegroundLayerRenderer.h"
#include "renderers/SVMetalRouteHeadLayerRenderer.h"
#include "renderers/SVPreviewVideoLayerRenderer.h"
#include "slideshow/SVRasterPreviewStageView.h"
#include "slideshow/SVSettings.h"
#include "support/RecordingRenderers.h"
#include "support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>

using namespace engineobjectfixtures;

namespace {

// One slide of a 1920 x 1080 show, previewed into a 512 x 288 view.
class PreviewEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = QDir(testsupport::temporaryFolder());
        picture = folder.filePath("picture.png");
        writePicture(picture, 64, 32, Qt::red);
        if (!show.document->settings())
            show.document->setSettings(SVModelObject::make<SVSettings>(show.document, show.document));
        // The values are a copy, so they have to be written back with setValues for the document
        // to see them. The size sets the scale of the previews: 512 / 1920 of 1080 rows gives 288.
        auto values = show.document->settings()->values();
        values.width = 1920;
        values.height = 1080;
        show.document->settings()->setValues(values);
    }

    // Appends a picture layer: the index is the number of visual objects already on the slide, so
    // several calls keep their order. The transforms are given as x, y, zoom and rotation in
    // degrees.
    std::shared_ptr<SVImageObject> image(const SVTransform::Values &start, const SVTransform::Values &finish)
    {
        auto layer = SVModelObject::make<SVImageObject>(nullptr, nullptr);
        layer->setStoredTransforms(keyframes(start, finish));
        place(layer, show.slide(0), picture, int(show.slide(0)->visualObjects().size()));
        return layer;
    }

    // The picture may come on another thread: it is handed over under a lock, in a box the completion
    // shares, so that a late one after a failed wait writes into nothing freed.
    std::optional<QImage> renderAndWait(double fraction)
    {
        struct Handover {
            std::mutex mutex;
            std::optional<QImage> image;
            bool done = false;
        };
        const auto handover = std::make_shared<Handover>();
        SVPreviewEngine::renderImage(show.slide(0), fraction, nullptr, [handover](std::optional<QImage> image) {
            std::lock_guard lock(handover->mutex);
            handover->image = std::move(image);
            handover->done = true;
        });
        // A timeout is reported with EXPECT, because ASSERT returns without a value and does not
        // compile in a function that returns one. Callers check the optional themselves before
        // using it. The lock is taken anew at each poll, which lets the completion get in between.
        EXPECT_TRUE(testsupport::spinUntil([&] {
            std::lock_guard lock(handover->mutex);
            return handover->done;
        }));
        // Still needed after the wait: if that timed out, the completion may be writing at this
        // very moment.
        std::lock_guard lock(handover->mutex);
        return handover->image;
    }

    Show show{1, 4.0};
    QDir folder;
    QString picture;
};

} // namespace

TEST_F(PreviewEngineTest, theViewHasTheShowsProportions)
{
    const auto view = SVPreviewEngine::stageView(*show.slide(0));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->size(), QSize(512, 288));
    // The height follows from the width and the show's proportions: 100 * 1080 / 1920 = 56.25,
    // which ends up as 56.
    EXPECT_EQ(SVPreviewEngine::stageView(*show.document->settings(), 100)->size(), QSize(100, 56));

    std::shared_ptr<SVPreviewStageView> offMain;
    // The join comes before offMain is read, so the plain variable needs no lock.
    std::thread thread([&] { offMain = SVPreviewEngine::stageView(*show.slide(0)); });
    thread.join();
    EXPECT_FALSE(offMain) << "views are made on the main thread only";

    auto loose = SVModelObject::make<SVSlideObject>(nullptr, nullptr);
    EXPECT_FALSE(SVPreviewEngine::stageView(*loose));
    bool called = false;
    // Capturing locals by reference works only because the completion has to run before
    // renderImage returns. There is no wait before the flag is checked.
    SVPreviewEngine::renderImage(loose, 0.5, nullptr, [&](std::optional<QImage> image) {
        called = true;
        EXPECT_FALSE(image);
    });
    EXPECT_TRUE(called) << "a slide without document gets none at once";
}

TEST_F(PreviewEngineTest, thePictureSitsWhereTheTransformPutsIt)
{
    // 64 x 32 pixels at zoom 10 cover 640 x 320 stage pixels, 170 x 85 preview pixels, 300 stage
    // pixels left of and 200 above the centre.
    image({-300, 200, 10, 0}, {-300, 200, 10, 0});
    const std::optional<QImage> preview = renderAndWait(0.5);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->size(), QSize(512, 288));
    const double s = 512.0 / 1920.0;
    // Stage y points up and pixel y points down, so the offset of 200 is subtracted. With s =
    // 0.2667 the centre is at x = 256 - 80 = 176 and y = 144 - 53.3, rounded to 91.
    const QPoint centre(qRound(256 - 300 * s), qRound(144 - 200 * s));
    EXPECT_EQ(QColor(preview->pixel(centre)), QColor(Qt::red));
    // Half the picture is 320 * s = 85.3 pixels wide, so its right edge is near x = 261. The probe
    // at 176 + 80 = 256 is inside, the next one at 266 outside.
    EXPECT_EQ(QColor(preview->pixel(centre + QPoint(80, 0))), QColor(Qt::red));
    EXPECT_EQ(QColor(preview->pixel(centre + QPoint(90, 0))), QColor(Qt::black)) << "past the picture's edge";
    EXPECT_EQ(QColor(preview->pixel(500, 280)), QColor(Qt::black));
}

TEST_F(PreviewEngineTest, transformsOpacityAndTheForegroundAtTheFraction)
{
    // At fraction 0.25 a move from 0 to 100 gives x = 25 and a turn from 0 to 90 gives 22.5
    // degrees. The opacity envelope rises from 0 to 1 and gives 0.25.
    const auto layer = image({0, 0, 1, 0}, {100, 0, 1, 90});
    layer->setVisualValues([&] {
        auto visual = layer->visualValues();
        visual.opacityEnvelope = envelope({0, 0, 1, 1});
        return visual;
    }());
    // The effect is switched on in the document, so finding it off in the renderer's values below
    // shows that the preview engine dropped it.
    layer->effectWoodcut()->setValues([&] {
        auto values = layer->effectWoodcut()->values();
        values.enabled = true;
        return values;
    }());
    const QString foreground = folder.filePath("foreground.png");
    writePicture(foreground, 8, 8, Qt::blue);
    show.document->settings()->setForegroundFile(SVMediaFileRef::make(QUrl::fromLocalFile(foreground)));
    auto slideValues = show.slide(0)->values();
    // Hiding the foreground on the slide does not remove its renderer. The engine still has one
    // and draws it with opacity 0, which is checked below.
    slideValues.showForegroundLayer = false;
    show.slide(0)->setValues(slideValues);

    const auto view = std::make_shared<SVRasterPreviewStageView>(QSize(512, 288));
    SVPreviewEngine engine(show.document, show.slide(0), view, 0.25);
    ASSERT_EQ(engine.layerRenderers().size(), 1u);
    const auto renderer = stageLayer(engine.layerRenderers()[0].second);
    EXPECT_FALSE(renderer->pipelineEffectValues()->woodcut.enabled) << "previews leave the woodcut out";
    engine.render();
    auto drawn = renderer->lastDraw();
    ASSERT_TRUE(drawn);
    EXPECT_NEAR(drawn->context.layerTransform.x, 25, 1e-9);
    EXPECT_NEAR(drawn->context.layerTransform.rotation, 22.5, 1e-9);
    EXPECT_NEAR(drawn->context.opacity, 0.25, 1e-9);
    ASSERT_TRUE(engine.foregroundLayerRenderer());
    EXPECT_EQ(stageLayer(engine.foregroundLayerRenderer())->lastDraw()->context.opacity, 0.0)
        << "the slide hides the foreground";
    EXPECT_EQ(std::dynamic_pointer_cast<RecordingStageRenderer>(engine.stageRenderer())->frameCount(), 1);
    EXPECT_EQ(std::dynamic_pointer_cast<RecordingStageRenderer>(engine.stageRenderer())->bracketingErrorCount(), 0)
        << "layer pass, then frame pass";
    // The transition into the slide counts as finished (1.0) whatever the preview fraction is; the
    // fraction only goes into the slide's lifetime (0.25).
    EXPECT_DOUBLE_EQ(std::dynamic_pointer_cast<RecordingTransitionRenderer>(engine.slideRenderer())
                         ->lastRenderedFrame()
                         .transitionFraction,
                     1.0);
    EXPECT_DOUBLE_EQ(std::dynamic_pointer_cast<RecordingTransitionRenderer>(engine.slideRenderer())
                         ->lastRenderedFrame()
                         .incomingSlideLifetimeFraction,
                     0.25);

    // The same engine renders again, still at 0.25, so it must read the slide's values at each
    // render and not keep those from its construction. The start transform has x = 0 where the
    // animated slide had 25.
    slideValues.animated = false;
    show.slide(0)->setValues(slideValues);
    engine.render();
    drawn = renderer->lastDraw();
    EXPECT_NEAR(drawn->context.layerTransform.x, 0, 1e-9) << "a slide that does not animate shows the start";
}

TEST_F(PreviewEngineTest, aVideoShowsTheFrameBetweenItsInAndOutPoints)
{
    const QString movie = folder.filePath("movie.mp4");
    mediafixtures::writeMovie(movie, 100, 64, 48);
    auto video = SVModelObject::make<SVVideoObject>(nullptr, nullptr);
    auto sound = video->audioValues();
    // The in and out points of a video are part of its audio values. The out point of 0 cannot be
    // meant literally as the end, since the frame expected below lies at 6 s, after the in point
    // of 2 s.
    sound.inPoint = 2.0;
    sound.outPoint = 0.0;
    video->setAudioValues(sound);
    place(video, show.slide(0), movie);
    SVPreviewEngine engine(show.document, show.slide(0), std::make_shared<SVRasterPreviewStageView>(QSize(64, 36)));
    ASSERT_EQ(engine.layerRenderers().size(), 1u);
    const auto renderer = std::dynamic_pointer_cast<SVPreviewVideoLayerRenderer>(engine.layerRenderers()[0].second);
    ASSERT_TRUE(renderer);
    // No fraction was passed, so this is the time for the engine's default one. Nothing has been
    // rendered either: constructing the engine must be enough to set the time and fetch the frame.
    EXPECT_NEAR(renderer->time(), 6.0, 1e-6);
    // The time asked for and the time of the frame actually held are separate values; both have to
    // be 6 s.
    ASSERT_TRUE(renderer->currentFrameTime());
    EXPECT_NEAR(*renderer->currentFrameTime(), 6.0, 1e-6);
    EXPECT_TRUE(renderer->picture());
}

TEST_F(PreviewEngineTest, aMapWithAHeadGetsThreeRenderersAndPlacesTheHead)
{
    auto map = SVModelObject::make<SVMapObject>(nullptr, nullptr);
    // Start and finish are equal, so the map stands still and a change in the head's position can
    // come only from the route.
    map->setStoredTransforms(keyframes({10, 20, 1, 0}, {10, 20, 1, 0}));
    map->setMinX(0);
    map->setMaxX(100);
    map->setMinY(0);
    map->setMaxY(100);
    SVMapObject::RoutePoint from;
    from.coordinates = SVMapObject::RoutePoint::Coordinates::custom;
    from.latitude = 50;
    // The copy keeps the custom coordinates and latitude 50, so the route runs level at half the
    // height of the 0 to 100 range. Its midpoint is at longitude 50, the middle of the map.
    SVMapObject::RoutePoint to = from;
    to.longitude = 100;
    map->setPoints(SVMapObject::RoutePoints{from, to});
    // A constant speed makes progress along the route proportional to time, so fraction 0.5 is
    // half the way.
    map->setAnimationSpeed(envelope({0, 1, 1, 1}));
    place(map, show.slide(0), picture);
    {
        // This engine lives only in the inner block and is gone before the map receives its head.
        // The head needs a renderer of its own, so a new engine is made for it afterwards.
        SVPreviewEngine engine(show.document, show.slide(0), std::make_shared<SVRasterPreviewStageView>(QSize(64, 36)));
        EXPECT_EQ(engine.layerRenderers().size(), 2u) << "picture and route";
    }
    const QString head = folder.filePath("head.png");
    writePicture(head, 20, 10, Qt::green);
    map->setRouteHeadFileRef(SVMediaFileRef::make(QUrl::fromLocalFile(head)));
    map->setRouteHeadSize(60);
    SVPreviewEngine engine(show.document, show.slide(0), std::make_shared<SVRasterPreviewStageView>(QSize(64, 36)),
                           0.5);
    ASSERT_EQ(engine.layerRenderers().size(), 3u);
    EXPECT_TRUE(std::dynamic_pointer_cast<SVMetalRouteHeadLayerRenderer>(engine.layerRenderers()[2].second));
    // Halfway along a route across the middle of the 64 x 32 picture: the picture's centre, at (10, 20).
    EXPECT_NEAR(engine.currentHeadTransform().x, 10, 1e-9);
    EXPECT_NEAR(engine.currentHeadTransform().y, 20, 1e-9);
    // At zoom 6 the 20 x 10 picture covers 120 x 60 stage pixels, so its height matches the head
    // size of 60.
    EXPECT_NEAR(engine.currentHeadTransform().zoom, 6, 1e-9);
    engine.render();
    // The head has to be drawn with the very transform the engine reports, not with the map's own.
    EXPECT_EQ(stageLayer(engine.layerRenderers()[2].second)->lastDraw()->context.layerTransform,
              engine.currentHeadTransform());
}
