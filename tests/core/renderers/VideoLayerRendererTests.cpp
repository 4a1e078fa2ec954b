#include "LayerTestSupport.h"

#include "platform/media/MediaFixtures.h"
#include "renderers/SVMetalVideoLayerRenderer.h"
#include "renderers/SVPreviewVideoLayerRenderer.h"
#include "renderers/SVScrubbingVideoLayerRenderer.h"

#include <atomic>
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
}

namespace {

using layertest::LayerGpuTest;

// The grey of frame `index` of the numbered movie.
int greyOfFrame(int index)
{
    return int(std::lround((20.0 + 20.0 * index) * 255.0 / 219.0));
}

// Which frame the stage shows, read from the grey away from the marked corner.
int frameShown(const QImage &stage)
{
    const int grey = qRed(stage.pixel(48, 20));
    for (int i = 0; i < 10; ++i) {
        if (std::abs(grey - greyOfFrame(i)) <= 4)
            return i;
    }
    return -1;
}

class VideoLayerGpuTest : public LayerGpuTest {
protected:
    void SetUp() override
    {
        LayerGpuTest::SetUp();
        movie = QDir(folder()).filePath(QStringLiteral("numbered.mp4"));
        if (!QFileInfo::exists(movie))
            mediafixtures::writeNumberedMovie(movie, 10, stageWidth, stageHeight);
    }

    // A playing renderer on a clock of the test's; its frames are taken and drawn by frameAt().
    std::shared_ptr<SVMetalVideoLayerRenderer> player(std::optional<double> in, std::optional<double> out, double speed,
                                                      bool loops)
    {
        auto renderer = make<SVMetalVideoLayerRenderer>();
        renderer->setUrl(QUrl::fromLocalFile(movie));
        renderer->setClock([this] { return clock.load(); });
        renderer->setInPoint(in);
        renderer->setOutPoint(out);
        renderer->setPlaybackSpeed(speed);
        renderer->setLoops(loops);
        renderer->load();
        EXPECT_FALSE(renderer->loadFailed());
        return renderer;
    }
    // The stage after the renderer took the frame due now, waiting for the decoder to have it.
    QImage frameAt(SVMetalVideoLayerRenderer &renderer, int expected)
    {
        QImage stage;
        testsupport::spinUntil([&] {
            renderer.getNextFrame();
            renderer.preApplyEffects(0.0, std::nullopt);
            stage = drawOnce(renderer);
            return frameShown(stage) == expected;
        });
        return stage;
    }

    QString movie;
    std::atomic<double> clock{100.0};
};

TEST_F(VideoLayerGpuTest, theFrameDueAtThePlayersClockIsDrawnUprightOnTheStage)
{
    const auto renderer = player(std::nullopt, std::nullopt, 1.0, false);
    // Before playing: the first frame, uploaded as the decoder's planes.
    QImage stage = frameAt(*renderer, 0);
    EXPECT_EQ(frameShown(stage), 0);
    EXPECT_GT(qRed(stage.pixel(3, 3)), 240) << "the marked corner is at the top left";
    EXPECT_NEAR(qRed(stage.pixel(56, 26)), greyOfFrame(0), 4) << "and nowhere else";
    renderer->play();
    clock = clock + 0.35;
    EXPECT_EQ(frameShown(frameAt(*renderer, 3)), 3);
    // Paused: no new frame, the last one stays.
    renderer->pause();
    clock = clock + 0.3;
    EXPECT_FALSE(renderer->getNextFrame());
    renderer->preApplyEffects(0.0, std::nullopt);
    EXPECT_EQ(frameShown(drawOnce(*renderer)), 3);
    renderer->unload();
    EXPECT_FALSE(renderer->currentTexture());
}

TEST_F(VideoLayerGpuTest, aBlurSwitchedOnWhileTheVideoStandsStillShowsOnItsFrame)
{
    metal->setCommandBuffer(std::make_shared<platform::gpu::CommandBuffer>());
    SVLayerEffectValues blurred;
    blurred.blur.enabled = true;
    blurred.blur[&SVBlurEffectValues::radius] = 8;
    const auto switchOn = [&](SVMetalVideoLayerRenderer &renderer) {
        renderer.setEffectValues(blurred);
        renderer.createSpecializedRenderingPipelines();
        renderer.updateIntermediateTextures();
    };
    // One blurred before its first frame came, one switched on while its first frame stands on the stage.
    const auto before = player(std::nullopt, std::nullopt, 1.0, false);
    switchOn(*before);
    const QImage expected = frameAt(*before, 0);
    const auto still = player(std::nullopt, std::nullopt, 1.0, false);
    const QImage sharp = frameAt(*still, 0);
    switchOn(*still);
    EXPECT_FALSE(still->getNextFrame());
    still->preApplyEffects(0.0, std::nullopt);
    const QImage shown = drawOnce(*still);
    // The white block in the top left corner bleeds into the grey beside it; far from it the grey stays.
    EXPECT_GT(qRed(shown.pixel(9, 4)), qRed(sharp.pixel(9, 4)) + 20);
    EXPECT_LT(qRed(shown.pixel(3, 3)), qRed(sharp.pixel(3, 3)) - 20);
    for (const QPoint p : {QPoint(3, 3), QPoint(9, 4), QPoint(13, 12), QPoint(48, 20)})
        EXPECT_NEAR(qRed(shown.pixel(p)), qRed(expected.pixel(p)), 2) << p.x() << ", " << p.y();
}

TEST_F(VideoLayerGpuTest, inAndOutPointsSpeedAndLoopingPickTheFrame)
{
    const struct {
        const char *name;
        std::optional<double> in, out;
        double speed;
        bool loops;
        double elapsed;
        int frame;
    } cases[] = {
        {"from the in point", 0.2, std::nullopt, 1.0, false, 0.35, 5},
        {"out point 0 is the end", std::nullopt, 0.0, 1.0, false, 0.75, 7},
        {"half speed", std::nullopt, std::nullopt, 0.5, false, 0.85, 4},
        {"past the out point, once", 0.1, 0.5, 1.0, false, 0.9, 4},
        {"past the out point, looping", 0.1, 0.5, 1.0, true, 0.55, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto renderer = player(c.in, c.out, c.speed, c.loops);
        renderer->play();
        clock = clock + c.elapsed;
        EXPECT_EQ(frameShown(frameAt(*renderer, c.frame)), c.frame);
        renderer->unload();
    }
}

TEST_F(VideoLayerGpuTest, previewAndScrubbingRenderersDrawTheFrameOfTheirTime)
{
    auto preview = make<SVPreviewVideoLayerRenderer>();
    preview->setUrl(QUrl::fromLocalFile(movie));
    preview->setTime(0.62);
    preview->load();
    preview->preApplyEffects(0.0, std::nullopt);
    EXPECT_EQ(frameShown(drawOnce(*preview)), 6);

    auto scrubbing = make<SVScrubbingVideoLayerRenderer>();
    scrubbing->setUrl(QUrl::fromLocalFile(movie));
    scrubbing->load();
    EXPECT_TRUE(scrubbing->getNextFrame()) << "nothing to pull, nothing lost";
    EXPECT_EQ(frameShown(frameAt(*scrubbing, 0)), 0);
    scrubbing->setTime(0.41);
    EXPECT_EQ(frameShown(frameAt(*scrubbing, 4)), 4);
    // Times outside the movie show its ends.
    scrubbing->setTime(-3.0);
    EXPECT_EQ(frameShown(frameAt(*scrubbing, 0)), 0);
    scrubbing->setTime(50.0);
    EXPECT_EQ(frameShown(frameAt(*scrubbing, 9)), 9);
}

// A renderer that is shown a picture of the test's instead of the movie's next frame.
class PictureShownRenderer : public SVMetalVideoLayerRenderer {
public:
    using SVMetalVideoLayerRenderer::SVMetalVideoLayerRenderer;
    void show(platform::media::VideoPicture picture) { showFrame(std::move(picture), 0.0); }
};

struct FrameDeleter {
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};

// A 4:2:0 frame whose luma and both chroma planes run each their own way, so that a plane read turned or
// from the wrong place shows.
std::unique_ptr<AVFrame, FrameDeleter> patternedFrame(int width, int height)
{
    std::unique_ptr<AVFrame, FrameDeleter> frame(av_frame_alloc());
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    EXPECT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            frame->data[0][y * frame->linesize[0] + x] = uint8_t(40 + 2 * x + y);
    for (int y = 0; y < (height + 1) / 2; ++y)
        for (int x = 0; x < (width + 1) / 2; ++x) {
            frame->data[1][y * frame->linesize[1] + x] = uint8_t(64 + 4 * x);
            frame->data[2][y * frame->linesize[2] + x] = uint8_t(200 - 4 * y);
        }
    return frame;
}

// A movie drawn from its decoder's planes, without an RGBA copy, shows its picture as the conversion makes
// it, turned upright by the stream's rotation; a blur, which needs the copy, draws from one.
TEST_F(VideoLayerGpuTest, aFrameDrawnFromItsPlanesShowsItsConvertedPictureUpright)
{
    const struct {
        double rotation;
        QSize stored;
    } cases[] = {{0, {64, 32}}, {90, {32, 64}}, {180, {64, 32}}, {270, {32, 64}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rotation);
        const auto renderer = make<PictureShownRenderer>();
        renderer->setUrl(QUrl::fromLocalFile(movie));
        renderer->load();
        ASSERT_FALSE(renderer->loadFailed());
        const auto frame = patternedFrame(c.stored.width(), c.stored.height());
        const auto picture = platform::media::VideoPicture::fromFrame(*frame, c.rotation);
        const QImage expected = picture.convertedToRgba().image();
        ASSERT_EQ(expected.size(), QSize(stageWidth, stageHeight));
        renderer->show(picture);
        renderer->preApplyEffects(0.0, std::nullopt);
        const QImage stage = drawOnce(*renderer);
        EXPECT_FALSE(renderer->currentTexture()) << "an RGBA copy was made";
        int worst = 0;
        QPoint at;
        // Inside the soft edge along the layer's sides.
        for (int y = 2; y < stageHeight - 2; ++y)
            for (int x = 2; x < stageWidth - 2; ++x) {
                const QColor shown = stage.pixelColor(x, y);
                const QColor wanted = expected.pixelColor(x, y);
                const int off =
                    std::max({std::abs(shown.red() - wanted.red()), std::abs(shown.green() - wanted.green()),
                              std::abs(shown.blue() - wanted.blue())});
                if (off > worst) {
                    worst = off;
                    at = QPoint(x, y);
                }
            }
        EXPECT_LE(worst, 2) << "at " << at.x() << ", " << at.y();

        SVLayerEffectValues blurred;
        blurred.blur.enabled = true;
        blurred.blur[&SVBlurEffectValues::radius] = 2;
        renderer->setEffectValues(blurred);
        renderer->createSpecializedRenderingPipelines();
        renderer->updateIntermediateTextures();
        renderer->preApplyEffects(0.0, std::nullopt);
        EXPECT_TRUE(renderer->currentTexture()) << "a blur reads the frame's RGBA texture";
        renderer->unload();
    }
}

TEST(ScrubbingVideoLayerRenderer, timesWithinOneSixtiethShareATimecode)
{
    const struct {
        double seconds;
        const char *text;
    } cases[] = {{0.0, "00:00:00:00"},  {1.0, "00:00:01:00"},    {1.004, "00:00:01:00"},
                 {1.02, "00:00:01:01"}, {3725.5, "01:02:05:30"}, {-2.0, "00:00:00:00"}};
    for (const auto &c : cases)
        EXPECT_EQ(SVScrubbingVideoLayerRenderer::timecodeText(c.seconds), QLatin1String(c.text)) << c.seconds;
}

TEST_F(VideoLayerGpuTest, theQuadReachesTwoOverMinZoomPastTheLayer)
{
    auto renderer = make<SVMetalVideoLayerRenderer>();
    SVTransform::Values zoomed;
    zoomed.zoom = 0.5;
    renderer->setTransformValues({zoomed});
    renderer->setRenderScale(0.5);
    renderer->setUrl(QUrl::fromLocalFile(movie));
    renderer->load();
    // 64 x 32 at render scale 0.5 is 32 x 16; the margin is 2 / 0.5 = 4.
    const std::vector<SVVertex> vertices = renderer->layerVertices();
    ASSERT_EQ(vertices.size(), 6u);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f, minS = 1e9f, maxT = -1e9f;
    for (const SVVertex &v : vertices) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxY = std::max(maxY, v.position.y);
        minS = std::min(minS, v.texCoords.x);
        maxT = std::max(maxT, v.texCoords.y);
    }
    EXPECT_FLOAT_EQ(minX, -20.0f);
    EXPECT_FLOAT_EQ(maxX, 20.0f);
    EXPECT_FLOAT_EQ(minY, -12.0f);
    EXPECT_FLOAT_EQ(maxY, 12.0f);
    EXPECT_FLOAT_EQ(minS, -4.0f / 32.0f);
    EXPECT_FLOAT_EQ(maxT, 1.0f + 4.0f / 16.0f);
}

} // namespace
