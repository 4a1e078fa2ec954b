/*
 * Builds media files whose headers, tracks or names misstate what they hold, and checks that the
 * asset, frame, image and PDF readers answer with an error, an empty result or a picture of
 * bounded size. Most tests write into the fixture's temporary folder and then put the same file to
 * several readers, so that their answers have to agree. Ordinary files are mixed in, because a
 * reader that refused everything would otherwise pass. Some tests change state of the whole
 * process, such as the current directory or Qt's allocation limit, and put it back afterwards.
 */
#include "MediaFixtures.h"
#include "support/TestSupport.h"

#include "platform/media/AssetReader.h"
#include "platform/media/FrameGrabber.h"
#include "platform/media/ImageFactsReader.h"
#include "platform/media/ImageMetadataReader.h"
#include "platform/media/PdfFacts.h"
#include "platform/media/VideoFrameReader.h"

#include <QDir>
#include <QImageReader>
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/log.h>
}

#include <cstring>
#include <memory>

using namespace platform::media;

namespace {

// Files made the way an attacker would make them; each must be refused quickly and without gigabytes.
class HostileMediaTest : public ::testing::Test {
protected:
    // The damaged fixtures make the decoders complain at length.
    void SetUp() override { av_log_set_level(AV_LOG_QUIET); }

    QString path(const QString &name) const { return QDir(folder).filePath(name); }

    QString folder = testsupport::temporaryFolder();
};

// A Matroska header and a segment whose first element has an identifier of no length: the metadata
// library's movie reader asserts on it, which would end the program.
QByteArray matroskaWithEmptyElementId()
{
    const QByteArray header = QByteArray::fromHex("1a45dfa3a34286810142f7810142f2810442f381084282886d6174726f736b61"
                                                  "4287810442858102");
    const QByteArray segment = QByteArray::fromHex("185380670100000000000040"); // identifier, 8-byte size
    return header + segment + QByteArray(64, '\0');
}

TEST_F(HostileMediaTest, MovieContentIsNoStillImageWhateverItsName)
{
    mediafixtures::writeMovieWithTone(path("movie.mkv"), 3);
    // The same bytes under a still image's name show that the content decides, not the suffix.
    mediafixtures::writeFile(path("movie.jpg"), mediafixtures::readFile(path("movie.mkv")));
    mediafixtures::writeFile(path("damaged.jpg"), matroskaWithEmptyElementId());
    for (const QString &name :
         {QStringLiteral("movie.jpg"), QStringLiteral("movie.mkv"), QStringLiteral("damaged.jpg")}) {
        SCOPED_TRACE(name.toStdString());
        // Zero means no orientation was found, as EXIF's own values run from 1 to 8.
        EXPECT_EQ(ImageFactsReader::exifOrientation(path(name)), 0);
        EXPECT_TRUE(ImageMetadataReader::metadata(path(name)).isEmpty());
        EXPECT_EQ(ImageFactsReader::facts(path(name)).error, MediaError::unsupportedFormat);
    }
    // The renamed copy is still a working movie: only the still-image readers turn it away.
    EXPECT_TRUE(AssetReader::facts(path("movie.jpg")).isPlayable);
}

// A name that looks like an address is a local file like any other: nothing is fetched.
TEST_F(HostileMediaTest, MetadataIsReadFromLocalFilesWhateverTheNameLooksLike)
{
    // The colon is an ordinary character here, so "http:" becomes a folder. The doubled slash in
    // the name read below collapses to one and leads to this same file.
    QDir(folder).mkpath(QStringLiteral("http:/localhost"));
    mediafixtures::writeFile(path("http:/localhost/photo.jpg"), mediafixtures::jpegWithOrientation(8, 8, 6));
    const QString previous = QDir::currentPath();
    // The name has to be relative to begin like an address, so the current directory moves for the
    // whole process. The check that follows is an EXPECT, which lets a failure still reach the
    // line that moves it back.
    QDir::setCurrent(folder);
    EXPECT_EQ(ImageFactsReader::exifOrientation(QStringLiteral("http://localhost/photo.jpg")), 6);
    QDir::setCurrent(previous);
}

// The two sizes decide when the refusal can come: on opening, when the track already tells the
// size, or only at the first picture, when the track understates it.
struct HugePicture {
    const char *name;
    QSize announced; // what the movie's track says
    QSize stored;    // what the picture's own header says
};

class HugePictureTest : public HostileMediaTest, public ::testing::WithParamInterface<HugePicture> {};

TEST_P(HugePictureTest, IsRefusedBeforeItIsDecoded)
{
    const HugePicture picture = GetParam();
    const QString movie = path(QString::fromLatin1(picture.name) + ".mov");
    mediafixtures::writeMovieOfPicture(movie,
                                       mediafixtures::pngHeaderOnly(picture.stored.width(), picture.stored.height()),
                                       picture.announced.width(), picture.announced.height());

    const AssetFacts facts = AssetReader::facts(movie);
    // In both cases the track is recognised as video, yet the movie does not count as playable.
    EXPECT_TRUE(facts.hasVideo);
    EXPECT_FALSE(facts.isPlayable);

    const FrameGrabber::Result grabbed = FrameGrabber::frameAt(movie, 0.0, 256);
    EXPECT_FALSE(grabbed.image);
    EXPECT_FALSE(grabbed.error.isEmpty());

    QString error;
    std::unique_ptr<VideoFrameReader> reader = VideoFrameReader::open(movie, 256, &error);
    // With equal sizes the reader is refused on opening and the message gives the reason. With a
    // track that says 64 by 48, opening succeeds and the first readFrame comes back empty.
    if (picture.announced == picture.stored) {
        EXPECT_EQ(facts.naturalSize, QSizeF(picture.announced));
        EXPECT_FALSE(reader);
        EXPECT_TRUE(error.contains(QStringLiteral("too large"))) << error.toStdString();
        EXPECT_TRUE(grabbed.error.contains(QStringLiteral("too large"))) << grabbed.error.toStdString();
    } else {
        ASSERT_TRUE(reader) << error.toStdString();
        EXPECT_FALSE(reader->readFrame());
    }
}

// 16000 by 16000 is 256 million pixels, fewer than the 16384 by 16384 still image whose facts are
// accepted further down, so movies are held to a tighter limit than image headers. The names serve
// both as test suffixes, which GoogleTest wants unique and alphanumeric, and as file names.
INSTANTIATE_TEST_SUITE_P(Movies, HugePictureTest,
                         ::testing::Values(HugePicture{"announced", QSize(16000, 16000), QSize(16000, 16000)},
                                           HugePicture{"hidden", QSize(64, 48), QSize(16000, 16000)}),
                         [](const auto &info) { return std::string(info.param.name); });

// The counterpart to the refusals: a limit tightened so far that it catches 3840 by 2160 fails
// here.
TEST_F(HostileMediaTest, FourKMovieStillPlays)
{
    const QString movie = path("4k.mp4");
    mediafixtures::writeMovie(movie, 2, 3840, 2160);
    const AssetFacts facts = AssetReader::facts(movie);
    EXPECT_TRUE(facts.isPlayable);
    EXPECT_EQ(facts.naturalSize, QSizeF(3840, 2160));
    const FrameGrabber::Result grabbed = FrameGrabber::frameAt(movie, 0.0, 256);
    ASSERT_TRUE(grabbed.image) << grabbed.error.toStdString();
    // The 256 bounds the longer side and the shape is kept: 2160 * 256 / 3840 = 144. The same rule
    // gives 1920 by 1080 below.
    EXPECT_EQ(grabbed.image->size(), QSize(256, 144));
    const std::unique_ptr<VideoFrameReader> reader = VideoFrameReader::open(movie, 1920);
    ASSERT_TRUE(reader);
    const std::optional<VideoFrameReader::Frame> frame = reader->readFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->picture.size(), QSize(1920, 1080));
}

TEST_F(HostileMediaTest, SoundAtAnUnusableRateIsNoAudioTrack)
{
    mediafixtures::writeTone(path("tone.wav"), 0.5);
    const QByteArray tone = mediafixtures::readFile(path("tone.wav"));
    for (const quint32 rate : {1u, 1600000000u}) {
        SCOPED_TRACE(rate);
        mediafixtures::writeFile(path("patched.wav"), mediafixtures::withWavSampleRate(tone, rate));
        const AssetFacts facts = AssetReader::facts(path("patched.wav"));
        EXPECT_FALSE(facts.hasAudio);
        EXPECT_EQ(facts.error, MediaError::noMediaStreams);
    }
    // The unpatched tone is found, so the claimed rate alone made the others lose their audio
    // track.
    EXPECT_TRUE(AssetReader::facts(path("tone.wav")).hasAudio);
}

// Our own cap holds even when the image reader is told to allow any allocation.
TEST_F(HostileMediaTest, ImagesOverThePixelCapAreRefusedFromTheirHeader)
{
    const int qtLimit = QImageReader::allocationLimit();
    // Zero switches off Qt's own limit for the whole process, so it cannot be what refuses the
    // files below. The former value is restored after the loop.
    QImageReader::setAllocationLimit(0);
    // The second size is a single column, 16384 pixels, over the 16384 by 16384 that is accepted
    // further down.
    for (const QSize size : {QSize(60000, 60000), QSize(16385, 16384)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        const QString file = path("huge.png");
        mediafixtures::writeFile(file, mediafixtures::pngHeaderOnly(size.width(), size.height()));
        EXPECT_EQ(ImageFactsReader::facts(file).error, MediaError::unsupportedFormat);
        EXPECT_FALSE(ImageFactsReader::thumbnail(file, 256));
        EXPECT_FALSE(ImageFactsReader::image(file));
        // The overload that takes bytes has to keep the same cap as the one that takes a path.
        EXPECT_FALSE(ImageFactsReader::image(mediafixtures::readFile(file)));
    }
    QImageReader::setAllocationLimit(qtLimit);
    mediafixtures::writeFile(path("small.jpg"), mediafixtures::jpegWithOrientation(60, 30, 6));
    for (const std::optional<QImage> &whole : {ImageFactsReader::image(path("small.jpg")),
                                               ImageFactsReader::image(mediafixtures::readFile(path("small.jpg")))}) {
        ASSERT_TRUE(whole);
        EXPECT_EQ(whole->size(), QSize(60, 30)) << "as stored, not turned";
    }

    // Exactly at the cap, so still accepted: the comparison must let 268435456 pixels through.
    mediafixtures::writeFile(path("edge.png"), mediafixtures::pngHeaderOnly(16384, 16384));
    EXPECT_EQ(ImageFactsReader::facts(path("edge.png")).pixelSize, QSize(16384, 16384));
    mediafixtures::writeFile(path("photo.jpg"), mediafixtures::jpegWithOrientation(600, 300, 6));
    // The stored 600 by 300 fits into 256 as 256 by 128, and orientation 6 is a quarter turn,
    // which swaps the sides. Unlike image(), thumbnail() applies the orientation.
    const std::optional<QImage> thumbnail = ImageFactsReader::thumbnail(path("photo.jpg"), 256);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->size(), QSize(128, 256)); // turned upright by its orientation
}

// A few hundred bytes declaring pages of 9000 and 13000 points.
QByteArray pdfOfLargePages()
{
    // An object's number is its place in this list plus one, and the references inside rely on
    // that: the page tree must stay second and the pages third and fourth.
    const QByteArrayList objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 9000 9000] >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 13000 13000] >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    // The table has one entry more than there are objects, because entry 0 is the head of the free
    // list.
    QByteArray table = "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype index = 0; index < objects.size(); ++index) {
        // The offset is taken before the object is appended, so it points at the object's first
        // byte. Each entry must be exactly 20 bytes: ten padded digits and the ten characters
        // after them.
        table += QByteArray::number(pdf.size()).rightJustified(10, '0') + " 00000 n \n";
        pdf += QByteArray::number(index + 1) + " 0 obj\n" + objects[index] + "\nendobj\n";
    }
    // The table follows the objects directly, so their total size is the offset that startxref has
    // to give.
    const QByteArray start = QByteArray::number(pdf.size());
    return pdf + table + "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + start + "\n%%EOF\n";
}

TEST_F(HostileMediaTest, LargePdfPagesAreDrawnWithinThePixelCap)
{
    const QString file = path("large.pdf");
    mediafixtures::writeFile(file, pdfOfLargePages());
    for (const int page : {0, 1}) {
        SCOPED_TRACE(page);
        // At 2.5 the pages would be 22500 and 32500 pixels wide. Both come out at 4096 instead: an
        // excessive scale is lowered, not answered with a failure.
        const std::optional<QImage> image = PdfFacts::renderPage(file, page, 2.5);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), QSize(4096, 4096));
    }
}

// A movie may label its pictures with colour numbers outside FFmpeg's lists, which FFmpeg hands on as they
// are: such a picture is taken as unlabelled (its matrix by its size, limited range).
TEST(VideoPictureLabels, ColourNumbersOutsideTheListsCountAsUnlabelled)
{
    // Both pictures are 64 wide, so the height alone leads to a different matrix.
    const struct {
        int height;
        VideoPicture::Matrix matrix;
    } cases[] = {{480, VideoPicture::Matrix::bt601}, {1080, VideoPicture::Matrix::bt709}};
    for (const auto &c : cases) {
        // av_frame_free takes the address of a pointer, so it cannot serve as the deleter itself;
        // the lambda's parameter supplies that address.
        const std::unique_ptr<AVFrame, void (*)(AVFrame *)> frame(av_frame_alloc(),
                                                                  [](AVFrame *made) { av_frame_free(&made); });
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = 64;
        frame->height = c.height;
        // The buffers are sized from the format, width and height, which therefore have to be set
        // first.
        ASSERT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
        const int colourSpace = 142, range = 77;
        // Copied as bytes, because C++ does not define a cast to an enumeration from a number
        // outside its range.
        std::memcpy(&frame->colorspace, &colourSpace, sizeof colourSpace);
        std::memcpy(&frame->color_range, &range, sizeof range);
        const VideoPicture picture = VideoPicture::fromFrame(*frame, 0);
        EXPECT_EQ(picture.layout(), VideoPicture::Layout::yuv420) << c.height;
        EXPECT_EQ(picture.matrix(), c.matrix) << c.height;
        EXPECT_FALSE(picture.fullRange()) << c.height;
    }
}

// Pictures whose width is no whole block of the scaler's vector code: it writes past the end of each line,
// which once overwrote the heap behind the picture (the C library ended the program on the next free).
TEST_F(HostileMediaTest, PicturesOfOddWidthsAreConvertedWithinTheirBuffers)
{
    // No width here is a multiple of 16. Only 70 exceeds the limit of 64 asked for below, so that
    // picture is also scaled down while the others are converted at their own size.
    const QSize sizes[] = {{24, 16}, {18, 10}, {6, 4}, {70, 34}};
    for (const QSize size : sizes) {
        const QString movie = path(QStringLiteral("odd-%1x%2.mov").arg(size.width()).arg(size.height()));
        mediafixtures::writeMovie(movie, 3, size.width(), size.height());
        // Repeating the grab allocates and frees again, which gives damage done to the heap in one
        // round a chance to show in the next.
        for (int round = 0; round < 3; ++round) {
            const FrameGrabber::Result grabbed = FrameGrabber::frameAt(movie, 0.0, 64);
            ASSERT_TRUE(grabbed.image) << grabbed.error.toStdString();
            // Pictures are shrunk but never enlarged: 70 by 34 becomes 64 by 31, while 24 by 16
            // would scale up to 64 by 42 and is bounded back to 24 by 16.
            EXPECT_EQ(grabbed.image->size(), size.scaled(64, 64, Qt::KeepAspectRatio).boundedTo(size));
        }
    }
}

} // namespace
