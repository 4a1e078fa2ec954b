#include "LayerTestSupport.h"

#include "document/SVMacDocument.h"
#include "document/SVMediaFileRef.h"
#include "engine/SVEngine.h"
#include "engine/SVEngineState.h"
#include "gpustage/SVMetalRendererFactory.h"
#include "gpustage/SVMetalStageRenderer.h"
#include "layers/SVImageObject.h"
#include "model/SVColor.h"
#include "model/SVEnvelope.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"
#include "support/GpuStageView.h"

namespace {

using layertest::LayerGpuTest;

QString solid(const QString &name, QSize size, const std::function<QColor(int, int)> &paint)
{
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(x, y, paint(x, y));
    const QString path = QDir(testsupport::temporaryFolder()).filePath(name);
    EXPECT_TRUE(image.save(path));
    return path;
}

std::shared_ptr<SVImageObject> picture(const QString &path, double x, double opacity)
{
    auto image = SVModelObject::make<SVImageObject>(nullptr, nullptr);
    SVMediaObject::MediaValues values = image->mediaValues();
    values.workingFileRef = SVMediaFileRef::make(QUrl::fromLocalFile(path));
    values.lifetime = 1;
    image->setMediaValues(values);
    image->setTransforms({std::make_shared<SVTransform>(x, 0.0, 1.0, 0.0)});
    SVEnvelope::PointList points{std::make_shared<SVPoint>(0.0, opacity), std::make_shared<SVPoint>(1.0, opacity)};
    image->setOpacityEnvelope(SVModelObject::make<SVEnvelope>(points));
    return image;
}

// The playback's renderers, but with the stage drawing its layers into its stage textures at every frame.
class ThroughStageTextures : public SVMetalRendererFactory {
public:
    std::shared_ptr<SVStageRendererProtocol> makeStageRenderer(const SVStageSettingsValues &settings) override
    {
        auto renderer = SVMetalRendererFactory::makeStageRenderer(settings);
        if (const auto stage = std::dynamic_pointer_cast<SVMetalStageRenderer>(renderer))
            stage->setDrawsSettledLayersIntoFrame(false);
        return renderer;
    }
};

// A 320 x 180 stage shown in a 160 x 90 view: a green background picture, a red layer of half the stage's
// size in the middle, a half-transparent blue one of the same size moved 80 units right above it, and a
// foreground picture that is a white frame 20 units wide around a clear middle. The layers are read in
// the slide's stage texture, the background and foreground in the frame.
TEST_F(LayerGpuTest, theEnginesFrameDrawsBackgroundLayersInOrderWithOpacityAndTheForeground)
{
    const auto document = SVMacDocument::create();
    auto slide = SVModelObject::make<SVSlideObject>(nullptr, nullptr);
    slide->setTransitionObject(SVModelObject::make<SVTransitionObject>(SVTransitionType::cut, 0.0));
    slide->setDuration(5.0);
    document->setSlideObjects({slide});
    const auto settings = document->settings();
    settings->setWidth(320);
    settings->setHeight(180);
    settings->setBackgroundColor(std::make_shared<SVColor>(0.0, 0.0, 0.0, 1.0));
    settings->setBackgroundFile(SVMediaFileRef::make(QUrl::fromLocalFile(
        solid(QStringLiteral("background.png"), QSize(320, 180), [](int, int) { return QColor(Qt::green); }))));
    settings->setForegroundFile(SVMediaFileRef::make(
        QUrl::fromLocalFile(solid(QStringLiteral("foreground.png"), QSize(320, 180), [](int x, int y) {
            const bool frame = x < 20 || x >= 300 || y < 20 || y >= 160;
            return frame ? QColor(Qt::white) : QColor(0, 0, 0, 0);
        }))));
    const QString red = solid(QStringLiteral("red.png"), QSize(160, 90), [](int, int) { return QColor(Qt::red); });
    const QString blue = solid(QStringLiteral("blue.png"), QSize(160, 90), [](int, int) { return QColor(Qt::blue); });
    slide->setVisualObjects({picture(red, 0.0, 1.0), picture(blue, 80.0, 0.5)});
    document->attachModelAfterReading();

    const auto engine = SVEngine::create(document);
    engine->setRendererFactory(std::make_shared<ThroughStageTextures>());
    const auto stageView = std::make_shared<GpuStageView>(device, QSize(160, 90));
    engine->setStageView(stageView);
    stageView->setRenderDelegate(std::static_pointer_cast<SVEngineRenderProtocol>(engine));
    engine->preload(0);
    // The pictures load on the engine's loading queue; the show plays once they are there.
    int64_t frame = 600;
    ASSERT_TRUE(testsupport::spinUntil([&] {
        stageView->frame(SVTime(frame++, 60));
        return engine->state() == SVEngineState::playing;
    }));
    ASSERT_TRUE(stageView->frame(SVTime(frame + 30, 60)));
    testsupport::drainMainQueue();

    const auto near = [](const QColor &actual, const QColor &expected) {
        return std::abs(actual.red() - expected.red()) <= 2 && std::abs(actual.green() - expected.green()) <= 2 &&
               std::abs(actual.blue() - expected.blue()) <= 2 && std::abs(actual.alpha() - expected.alpha()) <= 2;
    };
    // The slide's layers in its stage texture, back to front. Pixels are half stage units; row 0 is the
    // top of the stage.
    const QImage layers = stageView->context()->incomingStageTexture()->readImage().mirrored(false, true);
    EXPECT_TRUE(near(layers.pixelColor(25, 45), QColor(0, 0, 0, 0))) << "nothing beside the layers";
    EXPECT_TRUE(near(layers.pixelColor(60, 45), Qt::red)) << "the red layer alone";
    EXPECT_TRUE(near(layers.pixelColor(100, 45), QColor(128, 0, 127))) << "the blue layer at half over the red";
    EXPECT_TRUE(near(layers.pixelColor(135, 45), QColor(0, 0, 255, 128))) << "the blue layer at half alone";

    // The frame: the background picture inside the foreground's frame.
    const QImage shown = stageView->image();
    EXPECT_TRUE(near(shown.pixelColor(25, 45), Qt::green)) << "the background";
    EXPECT_TRUE(near(shown.pixelColor(5, 45), Qt::white)) << "the foreground's frame";
    EXPECT_TRUE(near(shown.pixelColor(80, 3), Qt::white)) << "the foreground's frame";
    engine->stop();
    testsupport::drainMainQueue();
}

} // namespace
