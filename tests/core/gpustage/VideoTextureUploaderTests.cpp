/*
 * Checks that decoded video pictures become upright RGBA textures of the right colours, and that
 * the CPU conversion agrees with the GPU pass. Synthetic YUV frames, flat or noisy, are wrapped by
 * VideoPicture::fromFrame() and go either straight to the uploader, whose shader applies matrix,
 * range and turn, or first through convertedToRgba(). Results are read back and compared with
 * known colours or with each other. Other tests cover the reuse of textures and images, which must
 * wait until their last holder lets go, and real movies read through VideoFrameReader.
 */
#include "StageTestSupport.h"

#include "gpustage/SVVideoTextureUploader.h"
#include "platform/gpu/ShaderLibrary.h"
#include "platform/media/MediaFixtures.h"
#include "platform/media/VideoFrameReader.h"
#include "support/TestSupport.h"

#include <QDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

namespace {

using platform::media::VideoPicture;
using stagetest::StageGpuTest;

struct FrameDeleter {
    // av_frame_free() takes the address of the pointer and nulls it; here that is the parameter's
    // own copy, so the unique_ptr is not disturbed.
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

// A 4:2:0 frame of one colour, with `marked` luma at the top left texel.
FramePtr flatFrame(int width, int height, int y, int u, int v, AVColorRange range = AVCOL_RANGE_MPEG,
                   AVColorSpace space = AVCOL_SPC_BT470BG, std::optional<int> marked = std::nullopt)
{
    FramePtr frame(av_frame_alloc());
    // Format and size have to be set before av_frame_get_buffer(), which works out the planes from
    // them.
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    frame->color_range = range;
    frame->colorspace = space;
    // An alignment of 0 lets FFmpeg choose, so a row may be longer than the width; that is why the
    // rows below are addressed through linesize.
    EXPECT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
    for (int row = 0; row < height; ++row)
        std::memset(frame->data[0] + row * frame->linesize[0], y, std::size_t(width));
    // Chroma planes are half the size rounded up: a 5 x 3 frame has 3 x 2 chroma samples, so the
    // last odd column and row have their own.
    for (int row = 0; row < (height + 1) / 2; ++row) {
        std::memset(frame->data[1] + row * frame->linesize[1], u, std::size_t((width + 1) / 2));
        std::memset(frame->data[2] + row * frame->linesize[2], v, std::size_t((width + 1) / 2));
    }
    if (marked)
        frame->data[0][0] = uint8_t(*marked);
    return frame;
}

// Gives each test a fresh uploader inside the life of the GPU fixture. The uploader is built from
// the shader library, which is declared first and so outlives it.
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
        // The uploader goes before the base fixture is torn down, the reverse of the order in
        // SetUp().
        uploader.reset();
        StageGpuTest::TearDown();
    }
    QColor uploaded(const AVFrame &frame, QPoint at = {1, 1})
    {
        const auto texture = uploader->upload(VideoPicture::fromFrame(frame, 0.0));
        EXPECT_TRUE(texture);
        // fromRgba() keeps the alpha that expectNear() checks; the QColor constructor taking a
        // QRgb would ignore it. A null texture has already been recorded as a failure, and the
        // fallback colour just avoids dereferencing it.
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
    // For the last case, limited range gives luma 1.164 * (81 - 16) = 75.7. With the 709 matrix
    // red is 75.7 + 1.793 * 112 = 276, clamped to 255; green is 75.7 + 0.213 * 38 - 0.533 * 112 =
    // 24; blue is 75.7 - 2.112 * 38 = -4.6, clamped to 0. The 601 matrix brings green to about 0
    // instead.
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
        // Positive degrees turn clockwise. In a 6 x 4 frame a quarter turn right takes (x, y) to
        // (3 - y, x), so (0, 0) lands at (3, 0); a turn left takes it to (y, 5 - x), which is (0,
        // 5).
        double degrees;
        QSize size;
        QPoint marked;
    } cases[] = {{0, {6, 4}, {0, 0}}, {90, {4, 6}, {3, 0}}, {180, {6, 4}, {5, 3}}, {-90, {4, 6}, {0, 5}}};
    // Luma 16 is black and 235 is white in limited range, and neutral chroma adds no colour, so
    // red alone is enough to find the marked texel.
    const FramePtr frame = flatFrame(6, 4, 16, 128, 128, AVCOL_RANGE_MPEG, AVCOL_SPC_BT470BG, 235);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.degrees);
        const VideoPicture picture = VideoPicture::fromFrame(*frame, c.degrees);
        // The picture reports its size after the turn, and the texture has to match it.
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
    // A raw pointer and the texture name are kept because another shared pointer would count as a
    // holder and prevent the reuse. The pointer is compared later, never dereferenced.
    const platform::gpu::Texture *released = second.get();
    // Let go of the second: the next picture reuses it, while the first (still held) keeps its red.
    second.reset();
    const auto third = uploader->upload(VideoPicture::fromFrame(*black, 0.0));
    EXPECT_EQ(third.get(), released);
    EXPECT_EQ(third->id(), secondName);
    expectNear(QColor::fromRgba(first->readImage().pixel(0, 0)), 255, 0, 0, 3);
    // An empty picture yields no texture rather than an empty one.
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
    // The tolerance of 8 per channel is wider than the single step the noise tests allow; here
    // image() is called on the plane picture itself, not on the result of convertedToRgba().
    for (const QPoint at : {QPoint(8, 8), QPoint(32, 24), QPoint(56, 40)}) {
        const QColor a = QColor::fromRgba(gpu.pixel(at));
        const QColor b = QColor::fromRgba(cpu.pixel(at));
        SCOPED_TRACE(at.x());
        EXPECT_NEAR(a.red(), b.red(), 8);
        EXPECT_NEAR(a.green(), b.green(), 8);
        EXPECT_NEAR(a.blue(), b.blue(), 8);
    }
}

// A 4:2:0 frame of pseudo-random bytes in every plane: out-of-gamut texels, sharp chroma edges and every
// luma value the range allows and beyond.
FramePtr noiseFrame(int width, int height, AVColorRange range, AVColorSpace space, unsigned seed)
{
    // flatFrame() allocates the planes and sets the labels; its zeros are all overwritten below.
    FramePtr frame = flatFrame(width, height, 0, 0, 0, range, space);
    for (int plane = 0; plane < 3; ++plane) {
        const QSize size = VideoPicture::planeSize(QSize(width, height), plane);
        for (int row = 0; row < size.height(); ++row) {
            for (int x = 0; x < size.width(); ++x) {
                // A linear congruential step that relies on unsigned wrap-around. The top byte is
                // taken because the low bits of such a generator repeat after short periods. The
                // seed runs on from plane to plane, so one starting value gives the same frame
                // each time.
                seed = seed * 1664525u + 1013904223u;
                frame->data[plane][row * frame->linesize[plane] + x] = uint8_t(seed >> 24);
            }
        }
    }
    return frame;
}

// Compares through pixel(), so the two images may differ in format. The largest difference over
// all channels is collected and checked once, which gives one failure instead of one per pixel.
void expectWithinOneStep(const QImage &actual, const QImage &expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    int worst = 0;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y);
            const QRgb e = expected.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(e)), std::abs(qGreen(a) - qGreen(e)),
                              std::abs(qBlue(a) - qBlue(e)), std::abs(qAlpha(a) - qAlpha(e))});
        }
    }
    EXPECT_LE(worst, 1);
}

TEST_F(VideoTextureUploaderTest, theCpuConversionGivesTheFrameOfTheGpuPassWithinOneStep)
{
    // Odd sizes leave a last column and row with chroma of their own; turns move the chroma with the luma.
    const struct {
        const char *name;
        AVColorRange range;
        AVColorSpace space;
        double degrees;
    } cases[] = {
        {"601 limited", AVCOL_RANGE_MPEG, AVCOL_SPC_BT470BG, 0},
        {"709 limited", AVCOL_RANGE_MPEG, AVCOL_SPC_BT709, 0},
        {"2020 full", AVCOL_RANGE_JPEG, AVCOL_SPC_BT2020_NCL, 0},
        {"709 full, turned right", AVCOL_RANGE_JPEG, AVCOL_SPC_BT709, 90},
        {"601 limited, upside down", AVCOL_RANGE_MPEG, AVCOL_SPC_SMPTE170M, 180},
        {"709 limited, turned left", AVCOL_RANGE_MPEG, AVCOL_SPC_BT709, -90},
    };
    unsigned seed = 7;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // 37 x 23 luma comes with 19 x 12 chroma. Each case takes a new seed, so the frames
        // differ.
        const FramePtr frame = noiseFrame(37, 23, c.range, c.space, seed++);
        const VideoPicture planes = VideoPicture::fromFrame(*frame, c.degrees);
        // The conversion applies the turn as well as the colours: for the quarter turns both
        // pictures are 23 x 37.
        const VideoPicture converted = planes.convertedToRgba();
        ASSERT_EQ(converted.layout(), VideoPicture::Layout::rgba);
        EXPECT_EQ(converted.size(), planes.size());
        const QImage gpu = uploader->upload(planes)->readImage();
        expectWithinOneStep(converted.image().convertToFormat(QImage::Format_RGBA8888_Premultiplied), gpu);
        // The converted picture goes up as it is.
        expectWithinOneStep(uploader->upload(converted)->readImage(), gpu);
    }
}

TEST_F(VideoTextureUploaderTest, theCpuConversionReachesTheEndsOfTheRangeExactly)
{
    // Neutral chroma leaves the luma scale alone. In limited range 250 would become (250 - 16) *
    // 255 / 219 = 272 and 4 would become -14, so both must be clamped. Unlike the noise
    // comparison, no step of error is allowed.
    const struct {
        const char *name;
        int y;
        AVColorRange range;
        int expected;
    } cases[] = {
        {"limited white", 235, AVCOL_RANGE_MPEG, 255}, {"limited black", 16, AVCOL_RANGE_MPEG, 0},
        {"above white", 250, AVCOL_RANGE_MPEG, 255},   {"below black", 4, AVCOL_RANGE_MPEG, 0},
        {"full white", 255, AVCOL_RANGE_JPEG, 255},    {"full black", 0, AVCOL_RANGE_JPEG, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const FramePtr frame = flatFrame(5, 3, c.y, 128, 128, c.range);
        const QImage image = VideoPicture::fromFrame(*frame, 0).convertedToRgba().image();
        // The opposite corners include the odd last column and row.
        for (const QPoint at : {QPoint(0, 0), QPoint(4, 2)})
            EXPECT_EQ(image.pixel(at), qRgb(c.expected, c.expected, c.expected));
    }
}

TEST_F(VideoTextureUploaderTest, aConvertedImageIsWrittenAgainOnlyOnceNoPictureHoldsIt)
{
    const FramePtr first = noiseFrame(8, 6, AVCOL_RANGE_MPEG, AVCOL_SPC_BT709, 1);
    const FramePtr second = noiseFrame(8, 6, AVCOL_RANGE_MPEG, AVCOL_SPC_BT709, 2);
    // The expected images are made without the recycling list, so no later conversion can write
    // into them.
    const QImage expectedFirst = VideoPicture::fromFrame(*first, 0).convertedToRgba().image();
    const QImage expectedSecond = VideoPicture::fromFrame(*second, 0).convertedToRgba().image();
    std::vector<QImage> recycled;
    VideoPicture shown = VideoPicture::fromFrame(*first, 0).convertedToRgba(&recycled);
    // constBits() does not detach the shared image, whereas bits() could copy it and spoil the
    // comparison of addresses.
    const uchar *firstBits = shown.image().constBits();
    VideoPicture next = VideoPicture::fromFrame(*second, 0).convertedToRgba(&recycled);
    // The picture still shown keeps its texels.
    EXPECT_NE(next.image().constBits(), firstBits);
    EXPECT_EQ(shown.image(), expectedFirst);
    EXPECT_EQ(next.image(), expectedSecond);
    // Once it is let go, its image takes the next frame.
    shown = {};
    // The first image is free again while next still holds the other, so the storage has to be the
    // first one's, and next must keep its texels.
    const VideoPicture reused = VideoPicture::fromFrame(*second, 0).convertedToRgba(&recycled);
    EXPECT_EQ(reused.image().constBits(), firstBits);
    EXPECT_EQ(reused.image(), expectedSecond);
    EXPECT_EQ(next.image(), expectedSecond);
    // Images of another size are never taken.
    const FramePtr larger = noiseFrame(10, 6, AVCOL_RANGE_MPEG, AVCOL_SPC_BT709, 3);
    // This frees an 8 x 6 image, so the list has a candidate that the 10 x 6 frame must pass over.
    next = {};
    const VideoPicture other = VideoPicture::fromFrame(*larger, 0).convertedToRgba(&recycled);
    EXPECT_EQ(other.size(), QSize(10, 6));
    EXPECT_EQ(other.image(), VideoPicture::fromFrame(*larger, 0).convertedToRgba().image());
    EXPECT_LE(recycled.size(), VideoPicture::recycledLimit);
}

TEST_F(VideoTextureUploaderTest, aReaderForTheSoftwareRasteriserHandsOnRgbaPicturesOfTheGpuPass)
{
    const QDir folder(testsupport::temporaryFolder());
    const QString movie = folder.filePath(QStringLiteral("converted.mp4"));
    mediafixtures::writeH264Movie(movie, 4, 64, 48, 30);
    const auto planes = platform::media::VideoFrameReader::open(movie, 1920);
    // Two readers on the same file advance in step: one hands out planes for the GPU pass, the
    // other pictures already converted on the CPU.
    const auto converting = platform::media::VideoFrameReader::open(movie, 1920);
    ASSERT_TRUE(planes && converting);
    EXPECT_FALSE(converting->convertsPlanesToRgba());
    // Conversion is off by default and is switched on before the first read, so that it covers all
    // the frames compared.
    converting->setConvertsPlanesToRgba(true);
    int frames = 0;
    while (const auto frame = planes->readFrame()) {
        const auto converted = converting->readFrame();
        ASSERT_TRUE(converted);
        EXPECT_EQ(converted->time, frame->time);
        ASSERT_EQ(converted->picture.layout(), VideoPicture::Layout::rgba);
        expectWithinOneStep(converted->picture.image(), uploader->upload(frame->picture)->readImage());
        ++frames;
    }
    // Without this count the test would pass when the loop never ran. The converting reader must
    // also end at the same frame.
    EXPECT_EQ(frames, 4);
    EXPECT_FALSE(converting->readFrame());
}

} // namespace
