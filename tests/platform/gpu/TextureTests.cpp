/*
 * Follows pixels into textures and back out: the sizes and level counts a texture accepts, the
 * conversion between QImage and the texture formats, and the readbacks that return bytes to the
 * CPU. A readback is started on a texture, which yields a ticket, and finished with that ticket
 * once; read() does both at once. Several tests compare data pointers to tell whether a buffer
 * handed in was written in place or replaced. Expected values are mostly exact, so a swapped
 * channel, a flipped row or a padded row shows up as a wrong number.
 */
#include "GpuTestSupport.h"

#include "platform/gpu/GpuError.h"
#include "platform/gpu/PixelReadback.h"
#include "platform/gpu/ShaderLibrary.h"

#include <QColor>
#include <numeric>

using namespace platform::gpu;
using gputest::GpuTest;

TEST_F(GpuTest, TextureSizesOutsideTheLimitsAreRefused)
{
    const int limit = context->maxTextureSize();
    struct Case {
        int width;
        int height;
        int levels;
    };
    // The last two cases ask for one level too many: an 8 x 8 chain is 8, 4, 2, 1, so four levels,
    // and 8 x 2 also has four because the longer side counts. The shorter side stays at 1 once it
    // gets there, which is why level 3 of the 8 x 2 texture below is 1 high.
    for (const Case c : {Case{0, 4, 1}, Case{4, 0, 1}, Case{-1, 4, 1}, Case{limit + 1, 1, 1}, Case{1, limit + 1, 1},
                         Case{8, 8, 0}, Case{8, 8, 5}, Case{8, 2, 5}}) {
        try {
            Texture::create(PixelFormat::rgba8, c.width, c.height, c.levels);
            ADD_FAILURE() << c.width << " x " << c.height << " with " << c.levels << " levels was made";
        } catch (const GpuError &error) {
            EXPECT_EQ(error.code(), GpuError::Code::invalidSize);
        }
    }
    // The largest legal chain of a non-square texture is still accepted.
    EXPECT_EQ(Texture::create(PixelFormat::rgba8, 8, 2, 4)->height(3), 1);
}

// The length is the number of times the larger side can be halved, rounding down, until it is 1,
// plus one. For 1001 that is 500, 250, 125, 62, 31, 15, 7, 3, 1: nine halvings, ten levels. It is
// plain arithmetic, so this test does without the GPU fixture.
TEST(TextureLevels, FullChainLengthFollowsTheLargerSide)
{
    struct Case {
        int width;
        int height;
        int levels;
    };
    for (const Case c : {Case{1, 1, 1}, Case{2, 1, 2}, Case{3, 3, 2}, Case{4, 1, 3}, Case{1001, 999, 10},
                         Case{1024, 16, 11}, Case{16384, 1, 15}})
        EXPECT_EQ(Texture::fullMipLevelCount(c.width, c.height), c.levels) << c.width << " x " << c.height;
}

TEST_F(GpuTest, ImagesRoundTripInEveryFormat)
{
    QImage image(3, 2, QImage::Format_ARGB32);
    // Pixel (1, 1) isn't set below and stays transparent, so the set covers opaque, half
    // transparent and empty pixels.
    image.fill(Qt::transparent);
    image.setPixel(0, 0, qRgba(255, 0, 0, 255));
    image.setPixel(1, 0, qRgba(0, 255, 0, 255));
    image.setPixel(2, 0, qRgba(0, 0, 255, 255));
    image.setPixel(0, 1, qRgba(255, 255, 255, 128));
    image.setPixel(2, 1, qRgba(10, 20, 30, 255));
    for (const PixelFormat format :
         {PixelFormat::rgba8, PixelFormat::bgra8, PixelFormat::rgba16f, PixelFormat::rgba32f}) {
        const auto texture = Texture::fromImage(image, format);
        const QImage read = texture->readImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                const QColor expected = image.pixelColor(x, y);
                const QColor got = read.pixelColor(x, y);
                EXPECT_NEAR(got.alpha(), expected.alpha(), 1) << int(format) << " at " << x << "," << y;
                // Colours are compared for opaque pixels alone: with a lower alpha, premultiplying
                // and dividing again can shift them by rounding.
                if (expected.alpha() == 255) {
                    EXPECT_EQ(got.rgb(), expected.rgb()) << int(format) << " at " << x << "," << y;
                }
            }
        }
    }
    QImage grey(2, 1, QImage::Format_Grayscale8);
    grey.setPixel(0, 0, qRgb(7, 7, 7));
    grey.setPixel(1, 0, qRgb(200, 200, 200));
    const QImage readGrey = Texture::fromImage(grey, PixelFormat::r8)->readImage();
    EXPECT_EQ(readGrey.format(), QImage::Format_Grayscale8);
    // qGray weighs red, green and blue by 11, 16 and 5 out of 32, so three equal channels give the
    // stored value back unchanged.
    EXPECT_EQ(qGray(readGrey.pixel(0, 0)), 7);
    EXPECT_EQ(qGray(readGrey.pixel(1, 0)), 200);
}

TEST_F(GpuTest, BgraTextureTakesQImageBytesAndSamplesAsRgba)
{
    // The raw bytes of a bgra8 upload are B, G, R, A; the texel must read as red.
    const uint8_t bytes[] = {0, 0, 255, 255};
    const auto texture = Texture::create(PixelFormat::bgra8, 1, 1);
    texture->upload(bytes);
    const std::vector<float> texel = texture->readFloats();
    // Red is the third byte, 255, and blue the first, 0; without the swap these two results would
    // change places.
    EXPECT_FLOAT_EQ(texel[0], 1.0f);
    EXPECT_FLOAT_EQ(texel[2], 0.0f);
}

TEST_F(GpuTest, UploadOfAWrongSizedImageIsRefused)
{
    // Three levels of 4 x 4 measure 4, 2 and 1, so a 2 x 2 image fits level 1 and not level 0.
    // Level 3 is past the last index, 2.
    const auto texture = Texture::create(PixelFormat::rgba8, 4, 4, 3);
    QImage image(2, 2, QImage::Format_RGBA8888);
    image.fill(Qt::red);
    EXPECT_THROW(texture->upload(image, 0), GpuError);
    EXPECT_NO_THROW(texture->upload(image, 1));
    EXPECT_THROW(texture->upload(image, 3), GpuError);
}

TEST_F(GpuTest, BoxMipmapOfAFlatColourIsFlatAtEveryLevel)
{
    QImage image(16, 8, QImage::Format_RGBA8888);
    image.fill(QColor(40, 120, 200));
    const auto texture = Texture::fromImage(image, PixelFormat::rgba8, true);
    // The side of 16 gives 16, 8, 4, 2, 1. At level 4 the height would be 8 >> 4 = 0, hence the
    // max with 1 in the expected size.
    ASSERT_EQ(texture->levelCount(), 5);
    for (int level = 0; level < texture->levelCount(); ++level) {
        const QImage read = texture->readImage(level);
        EXPECT_EQ(read.size(), QSize(std::max(1, 16 >> level), std::max(1, 8 >> level)));
        // The mean of equal texels is the same colour, so no tolerance is needed even after four
        // reductions.
        EXPECT_EQ(read.pixelColor(0, 0), QColor(40, 120, 200)) << "level " << level;
    }
}

TEST_F(GpuTest, SeveralReadbacksInFlightEachReturnTheirOwnPixels)
{
    PixelReadback readback;
    std::vector<TexturePtr> textures;
    std::vector<PixelReadback::Ticket> tickets;
    for (int i = 0; i < 4; ++i) {
        QImage image(5, 3, QImage::Format_RGBA8888);
        // Each texture gets a colour of its own, (0, 255, 7) up to (30, 225, 7), so a mixed-up
        // buffer is noticed.
        image.fill(QColor(10 * i, 255 - 10 * i, 7, 255));
        textures.push_back(Texture::fromImage(image));
        tickets.push_back(readback.start(*textures.back()));
    }
    EXPECT_EQ(readback.inFlight(), 4);
    // Finished out of order: each ticket keeps its own buffer.
    for (int i : {2, 0, 3, 1}) {
        const PixelReadback::Pixels pixels = readback.finish(tickets[static_cast<std::size_t>(i)]);
        EXPECT_EQ(pixels.width, 5);
        EXPECT_EQ(pixels.height, 3);
        // The last pixel of the 5 x 3 image: a wrong row length or a missing row would move it.
        EXPECT_EQ(pixels.image().pixelColor(4, 2), QColor(10 * i, 255 - 10 * i, 7)) << i;
    }
    EXPECT_EQ(readback.inFlight(), 0);
    // A spent ticket is refused, and the buffers are reused for the next reads.
    EXPECT_THROW(readback.finish(tickets[0]), GpuError);
    const auto again = readback.start(*textures[3]);
    EXPECT_EQ(readback.finish(again).image().pixelColor(0, 0), QColor(30, 225, 7));
}

TEST_F(GpuTest, ReadbackOfABgraTextureGivesQImageByteOrder)
{
    QImage image(2, 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(200, 100, 50));
    const auto texture = Texture::fromImage(image, PixelFormat::bgra8);
    PixelReadback readback;
    const PixelReadback::Pixels pixels = readback.finish(readback.start(*texture));
    ASSERT_EQ(pixels.bytes.size(), 16);
    // The bytes run B, G, R, A, so the 50 of blue comes first and the 200 of red third, which is
    // how a QImage in ARGB32 lies in memory on a little-endian machine.
    EXPECT_EQ(uint8_t(pixels.bytes[0]), 50);
    EXPECT_EQ(uint8_t(pixels.bytes[2]), 200);
    EXPECT_EQ(pixels.image().pixelColor(1, 1), QColor(200, 100, 50));
}

// A read at once gives the bytes a queued readback gives (rows of an odd width packed tightly, top first),
// leaves a readback in flight alone, and writes into the buffer it is handed when that has the size and no
// other owner.
TEST_F(GpuTest, AReadAtOnceGivesTheBytesOfAQueuedReadbackIntoTheBufferItIsHanded)
{
    QImage image(5, 3, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            image.setPixelColor(x, y, QColor(40 * x, 80 * y, 7));
    const auto texture = Texture::fromImage(image, PixelFormat::bgra8);
    PixelReadback readback;
    // Started before the immediate read and finished after it, to show that the read doesn't
    // disturb it.
    const auto queued = readback.start(*texture);
    // 60 bytes, exactly the packed size of the image. The address is noted through constData(),
    // which doesn't detach, and the array is then moved so that the read holds the sole reference.
    QByteArray reuse(5 * 3 * 4, char(0));
    const char *const kept = reuse.constData();
    const PixelReadback::Pixels read = readback.read(*texture, 0, std::move(reuse));
    EXPECT_EQ(read.bytes.constData(), kept);
    EXPECT_EQ(read.bytes, readback.finish(queued).bytes);
    EXPECT_EQ(read.image().pixelColor(4, 2), QColor(160, 160, 7));
    EXPECT_EQ(read.image().pixelColor(0, 0), QColor(0, 0, 7));

    // Copying a QByteArray shares its data, so the buffer now has more than one owner and the next
    // read has to write elsewhere.
    const QByteArray shared = read.bytes;
    const PixelReadback::Pixels again = readback.read(*texture, 0, shared);
    EXPECT_NE(again.bytes.constData(), shared.constData());
    EXPECT_EQ(again.bytes, shared);
    // Seven bytes are the wrong size: the result still has the full contents, in a buffer of the
    // right length.
    EXPECT_EQ(readback.read(*texture, 0, QByteArray(7, char(0))).bytes, shared);
}

// The 4:2:0 planes come back packed: luma rows top first, then each chroma row with blue chroma on the left
// and red chroma on the right, in limited range. Grey on the left keeps chroma at 128 whatever the rows do;
// red on the right gives BT.709's red.
TEST_F(GpuTest, Yuv420ReadbackPacksLumaThenBothChromaPlanes)
{
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    const int greys[] = {0, 85, 170, 255};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 2; ++x)
            image.setPixelColor(x, y, QColor(greys[y], greys[y], greys[y]));
        for (int x = 2; x < 4; ++x)
            image.setPixelColor(x, y, QColor(255, 0, 0));
    }
    const auto texture = Texture::fromImage(image, PixelFormat::bgra8);
    ShaderLibrary library;
    PixelReadback readback;
    const PixelReadback::Pixels pixels = readback.finish(readback.startYuv420(*texture, library));
    EXPECT_EQ(pixels.format, PixelFormat::r8);
    ASSERT_EQ(pixels.width, 4);
    // Four luma rows plus two chroma rows: each chroma plane is 2 x 2, and the two lie side by
    // side in rows 4 wide.
    ASSERT_EQ(pixels.height, 6);
    // The cast to uint8_t comes first because char may be signed, and 235 would then read as
    // negative.
    const auto at = [&](int x, int y) { return int(uint8_t(pixels.bytes[y * 4 + x])); };
    // Limited range maps grey g to 16 + 219 × g / 255: 85 gives 16 + 73 = 89, and 170 gives 16 +
    // 146 = 162. Pure red under BT.709 gives 16 + 219 × 0.2126 = 62.6, the 63 expected below.
    const int lumaOfGreys[] = {16, 89, 162, 235};
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(at(0, y), lumaOfGreys[y]) << "row " << y;
        EXPECT_EQ(at(1, y), lumaOfGreys[y]) << "row " << y;
        EXPECT_EQ(at(2, y), 63) << "row " << y;
        EXPECT_EQ(at(3, y), 63) << "row " << y;
    }
    // Columns 0 and 1 hold blue chroma, 2 and 3 red chroma; within each pair the first sample
    // covers the grey half and the second the red half. Red reaches the top of the range, 128 +
    // 112 = 240, in its own chroma.
    for (int y = 4; y < 6; ++y) {
        EXPECT_EQ(at(0, y), 128) << "blue chroma of the greys, row " << y;
        EXPECT_EQ(at(1, y), 102) << "blue chroma of red, row " << y;
        EXPECT_EQ(at(2, y), 128) << "red chroma of the greys, row " << y;
        EXPECT_EQ(at(3, y), 240) << "red chroma of red, row " << y;
    }
    // BT.601 weighs red more: its luma of pure red is 16 + 219 × 0.299.
    PixelReadback::Yuv420 bt601;
    bt601.redWeight = 0.299;
    bt601.blueWeight = 0.114;
    const PixelReadback::Pixels other = readback.finish(readback.startYuv420(*texture, library, bt601));
    // Byte 2 is the luma of the first red pixel in the top row; 81.48 rounds to 81, against 63
    // with the default weights.
    EXPECT_EQ(int(uint8_t(other.bytes[2])), 81);

    const auto weights = PixelReadback::Yuv420::rowWeights();
    // Weights that add up to 1 leave flat areas unchanged, and the equal middle pair keeps the
    // filter centred between two rows.
    EXPECT_NEAR(std::accumulate(weights.begin(), weights.end(), 0.0), 1.0, 1e-6);
    EXPECT_FLOAT_EQ(weights[3], weights[4]);
    EXPECT_LT(weights[1], 0.0f) << "the bicubic kernel's outer lobe";

    QImage odd(5, 4, QImage::Format_ARGB32_Premultiplied);
    odd.fill(Qt::white);
    EXPECT_THROW(readback.startYuv420(*Texture::fromImage(odd, PixelFormat::bgra8), library), GpuError);
    // An odd width can't be halved for chroma. The refusal leaves no readback pending.
    EXPECT_EQ(readback.inFlight(), 0);
}

// A buffer handed back is written in place when it is the reader's alone and of the right size; one that
// someone else still holds (a frame the encoder has not taken yet) is left as it is.
TEST_F(GpuTest, ReadbackIntoAReturnedBufferReusesItOnlyWhenNobodyElseHoldsIt)
{
    QImage image(4, 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(9, 99, 199));
    const auto texture = Texture::fromImage(image, PixelFormat::bgra8);
    PixelReadback readback;
    // 4 x 2 pixels of four bytes make 32. Moving the array in gives up this test's reference, so
    // the buffer can be written in place.
    QByteArray own(32, 'x');
    const char *ownData = own.constData();
    const PixelReadback::Pixels reused = readback.finish(readback.start(*texture), std::move(own));
    EXPECT_EQ(reused.bytes.constData(), ownData);
    EXPECT_EQ(reused.image().pixelColor(3, 1), QColor(9, 99, 199));

    // Passed without a move, so this test still owns the data: the result needs a buffer of its
    // own, and the x bytes here must survive.
    const QByteArray held(32, 'x');
    const PixelReadback::Pixels shared = readback.finish(readback.start(*texture), held);
    EXPECT_NE(shared.bytes.constData(), held.constData());
    EXPECT_EQ(held, QByteArray(32, 'x'));
    EXPECT_EQ(shared.image().pixelColor(0, 0), QColor(9, 99, 199));

    // Too small to hold the image, so the result comes back at the full 32 bytes.
    const PixelReadback::Pixels resized = readback.finish(readback.start(*texture), QByteArray(8, 'x'));
    EXPECT_EQ(resized.bytes.size(), 32);
}
