#include "StageTestSupport.h"

#include "gpustage/SVVideoTextureUploader.h"
#include "platform/gpu/ShaderLibrary.h"
#include "platform/media/MediaFixtures.h"
#include "platform/media/VideoFrameReader.h"
#include "support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
}

namespace {

using platform::media::VideoPicture;
using stagetest::StageGpuTest;

struct FrameDeleter {
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

// A 4:2:0 frame of one colour, with `marked` luma at the top left texel.
FramePtr flatFrame(int width, int height, int y, int u, int v, AVColorRange range = AVCOL_RANGE_MPEG,
                   AVColorSpace space = AVCOL_SPC_BT470BG, std::optional<int> marked = std::nullopt)
{
    FramePtr frame(av_frame_alloc());
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    frame->color_range = range;
    frame->colorspace = space;
    EXPECT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
    for (int row = 0; row < height; ++row)
        std::memset(frame->data[0] + row * frame->linesize[0], y, std::size_t(width));
    for (int row = 0; row < (height + 1) / 2; ++row) {
        std::memset(frame->data[1] + row * frame->linesize[1], u, std::size_t((width + 1) / 2));
        std::memset(frame->data[2] + row * frame->linesize[2], v, std::size_t((width + 1) / 2));
    }
    if (marked)
        frame->data[0][0] = uint8_t(*marked);
    return frame;
}

class VideoTextureUploaderTest : public StageGpuTest {
protected:
    platform::gpu::ShaderLibrary library;
    std::unique_ptr<SVVideoTextureUploader> uploader;

    void SetUp() override
    {
        StageGpuTest::SetUp();
        uploader = std::make_unique<SVVideoTextureUploader>(library);
    }
    void TearDown() override
    {
        uploader.reset();
        StageGpuTest::TearDown();
    }
    QColor uploaded(const AVFrame &frame, QPoint at = {1, 1})
    {
        const auto texture = uploader->upload(VideoPicture::fromFrame(frame, 0.0));
        EXPECT_TRUE(texture);
        return texture ? QColor::fromRgba(texture->readImage().pixel(at)) : QColor();
    }
};

void expectNear(const QColor &actual, int r, int g, int b, int tolerance = 2)
{
    EXPECT_NEAR(actual.red(), r, tolerance);
    EXPECT_NEAR(actual.green(), g, tolerance);
    EXPECT_NEAR(actual.blue(), b, tolerance);
    EXPECT_EQ(actual.alpha(), 255);
}

TEST_F(VideoTextureUploaderTest, theShaderAppliesTheMatrixAndRangeOfThePicture)
{
    struct Case {
        const char *name;
        int y, u, v;
        AVColorRange range;
        AVColorSpace space;
        int r, g, b;
    };
    const Case cases[] = {
        {"limited white", 235, 128, 128, AVCOL_RANGE_MPEG, AVCOL_SPC_BT470BG, 255, 255, 255},
        {"limited black", 16, 128, 128, AVCOL_RANGE_MPEG, AVCOL_SPC_BT470BG, 0, 0, 0},
        {"full mid grey", 128, 128, 128, AVCOL_RANGE_JPEG, AVCOL_SPC_BT470BG, 128, 128, 128},
        // BT.601 red and BT.709 red as their encoders write them.
        {"601 red", 81, 90, 240, AVCOL_RANGE_MPEG, AVCOL_SPC_BT470BG, 255, 0, 0},
        {"709 red", 63, 102, 240, AVCOL_RANGE_MPEG, AVCOL_SPC_BT709, 255, 0, 0},
        // The same bytes read with the other matrix give another colour: the label is honoured.
        {"601 bytes as 709", 81, 90, 240, AVCOL_RANGE_MPEG, AVCOL_SPC_BT709, 255, 24, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FramePtr frame = flatFrame(6, 4, c.y, c.u, c.v, c.range, c.space);
        expectNear(uploaded(*frame), c.r, c.g, c.b, 3);
    }
}

TEST_F(VideoTextureUploaderTest, quarterTurnsMakeThePictureUpright)
{
    // The marked texel is the stored top left; a clockwise turn carries it round the corners.
    const struct {
        double degrees;
        QSize size;
        QPoint marked;
    } cases[] = {{0, {6, 4}, {0, 0}}, {90, {4, 6}, {3, 0}}, {180, {6, 4}, {5, 3}}, {-90, {4, 6}, {0, 5}}};
    const FramePtr frame = flatFrame(6, 4, 16, 128, 128, AVCOL_RANGE_MPEG, AVCOL_SPC_BT470BG, 235);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.degrees);
        const VideoPicture picture = VideoPicture::fromFrame(*frame, c.degrees);
        EXPECT_EQ(picture.size(), c.size);
        const QImage image = uploader->upload(picture)->readImage();
        ASSERT_EQ(image.size(), c.size);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                EXPECT_EQ(qRed(image.pixel(x, y)), QPoint(x, y) == c.marked ? 255 : 0) << x << "," << y;
        }
    }
}

TEST_F(VideoTextureUploaderTest, aTextureStillHeldIsNeverWrittenAgain)
{
    const FramePtr red = flatFrame(4, 4, 81, 90, 240);
    const FramePtr black = flatFrame(4, 4, 16, 128, 128);
    const auto first = uploader->upload(VideoPicture::fromFrame(*red, 0.0));
    auto second = uploader->upload(VideoPicture::fromFrame(*black, 0.0));
    EXPECT_NE(first, second);
    expectNear(QColor::fromRgba(first->readImage().pixel(0, 0)), 255, 0, 0, 3);
    const GLuint secondName = second->id();
    const platform::gpu::Texture *released = second.get();
    // Let go of the second: the next picture reuses it, while the first (still held) keeps its red.
    second.reset();
    const auto third = uploader->upload(VideoPicture::fromFrame(*black, 0.0));
    EXPECT_EQ(third.get(), released);
    EXPECT_EQ(third->id(), secondName);
    expectNear(QColor::fromRgba(first->readImage().pixel(0, 0)), 255, 0, 0, 3);
    EXPECT_FALSE(uploader->upload(VideoPicture()));
}

TEST_F(VideoTextureUploaderTest, aDecodedMovieFrameMatchesTheCpuConversion)
{
    const QDir folder(testsupport::temporaryFolder());
    const QString movie = folder.filePath(QStringLiteral("movie.mp4"));
    mediafixtures::writeMovie(movie, 3, 64, 48);
    const auto reader = platform::media::VideoFrameReader::open(movie, 1920);
    ASSERT_TRUE(reader);
    const auto frame = reader->readFrame();
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->picture.layout(), VideoPicture::Layout::yuv420) << "decoded planes go to the GPU as they are";
    const QImage gpu = uploader->upload(frame->picture)->readImage();
    const QImage cpu = frame->picture.image().convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    ASSERT_EQ(gpu.size(), cpu.size());
    for (const QPoint at : {QPoint(8, 8), QPoint(32, 24), QPoint(56, 40)}) {
        const QColor a = QColor::fromRgba(gpu.pixel(at));
        const QColor b = QColor::fromRgba(cpu.pixel(at));
        SCOPED_TRACE(at.x());
        EXPECT_NEAR(a.red(), b.red(), 8);
        EXPECT_NEAR(a.green(), b.green(), 8);
        EXPECT_NEAR(a.blue(), b.blue(), 8);
    }
}

} // namespace
