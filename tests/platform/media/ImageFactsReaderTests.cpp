#include "MediaFixtures.h"
#include "support/TestSupport.h"

#include "platform/foundation/LogCategories.h"
#include "platform/media/ImageFactsReader.h"
#include "support/LogCapture.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

// This file's own names, apart from those of the test files compiled with it.
namespace image_facts_reader_tests {

using platform::media::ImageFacts;
using platform::media::ImageFactsReader;
using platform::media::MediaError;

namespace {

class ImageFactsReaderTest : public ::testing::Test {
protected:
    QString path(const QString &name) const { return QDir(m_folder).filePath(name); }
    QString m_folder = testsupport::temporaryFolder();
};

TEST_F(ImageFactsReaderTest, JpegGivesSizeFormatAndExifOrientation)
{
    for (const int orientation : {1, 3, 6, 8}) {
        SCOPED_TRACE(orientation);
        const QString file = path(QStringLiteral("photo-%1.jpg").arg(orientation));
        mediafixtures::writeFile(file, mediafixtures::jpegWithOrientation(6, 4, orientation));

        const ImageFacts facts = ImageFactsReader::facts(file);
        ASSERT_TRUE(facts.isReadable());
        // The stored size: orientation 6 and 8 do not swap it here.
        EXPECT_EQ(facts.pixelSize, QSize(6, 4));
        EXPECT_EQ(facts.format, QByteArray("jpeg"));
        EXPECT_EQ(facts.orientation, orientation);
    }
}

TEST_F(ImageFactsReaderTest, MissingOrOutOfRangeOrientationReadsZero)
{
    const QString plain = path("plain.jpg");
    mediafixtures::writeFile(plain, mediafixtures::jpegWithOrientation(5, 3, 0));
    const QString odd = path("odd.jpg");
    mediafixtures::writeFile(odd, mediafixtures::jpegWithOrientation(5, 3, 9));
    const QString png = path("picture.png");
    ASSERT_TRUE(QImage(7, 2, QImage::Format_ARGB32).save(png));

    EXPECT_EQ(ImageFactsReader::facts(plain).orientation, 0);
    EXPECT_EQ(ImageFactsReader::facts(odd).orientation, 0);
    const ImageFacts pngFacts = ImageFactsReader::facts(png);
    ASSERT_TRUE(pngFacts.isReadable());
    EXPECT_EQ(pngFacts.pixelSize, QSize(7, 2));
    EXPECT_EQ(pngFacts.format, QByteArray("png"));
    EXPECT_EQ(pngFacts.orientation, 0);
}

TEST_F(ImageFactsReaderTest, BadFilesGiveAnErrorAndNoSize)
{
    const QByteArray jpeg = mediafixtures::jpegWithOrientation(6, 4, 6);
    const QString truncated = path("truncated.jpg");
    mediafixtures::writeFile(truncated, jpeg.left(12));
    const QString foreign = path("notes.jpg");
    mediafixtures::writeFile(foreign, QByteArray("plain words, no pixels\n"));
    const QString folder = path("folder.jpg");
    QDir().mkpath(folder);

    struct Case {
        QString path;
        MediaError error;
    };
    const Case cases[] = {
        {path("absent.jpg"), MediaError::missingFile},
        {folder, MediaError::unreadableFile},
        {truncated, MediaError::unsupportedFormat},
        {foreign, MediaError::unsupportedFormat},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.path.toStdString());
        const ImageFacts facts = ImageFactsReader::facts(entry.path);
        ASSERT_TRUE(facts.error.has_value());
        EXPECT_EQ(*facts.error, entry.error) << toString(*facts.error).toStdString();
        EXPECT_FALSE(facts.pixelSize.isValid());
        EXPECT_EQ(facts.orientation, 0);
    }
}

// A 24-bit bottom-up BMP of the given sides, all black.
QByteArray blackBmp(int width, int height)
{
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    const int pixelBytes = rowBytes * height;
    QByteArray bytes;
    const auto put = [&bytes](uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            bytes.append(char((value >> (8 * i)) & 0xff));
    };
    bytes.append("BM");
    put(uint32_t(54 + pixelBytes), 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(uint32_t(width), 4);
    put(uint32_t(height), 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(uint32_t(pixelBytes), 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    bytes.append(QByteArray(pixelBytes, '\0'));
    return bytes;
}

// A side past the bound is refused from the header, as a picture past the pixel cap is: scaling such a
// sliver took Qt's smooth scaler some 47 s, and crashed it past 2^19 pixels.
TEST_F(ImageFactsReaderTest, APictureWithASidePastTheBoundIsRefusedBeforeItIsDecoded)
{
    struct Case {
        int width;
        int height;
        bool read;
    };
    const Case cases[] = {
        {ImageFactsReader::maxSide, 2, true},
        {ImageFactsReader::maxSide + 1, 2, false},
        {2, ImageFactsReader::maxSide + 1, false},
        {524288, 1, false},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(std::to_string(entry.width) + "x" + std::to_string(entry.height));
        const QString file = path(QStringLiteral("sliver.bmp"));
        const QByteArray bytes = blackBmp(entry.width, entry.height);
        mediafixtures::writeFile(file, bytes);
        const ImageFacts facts = ImageFactsReader::facts(file);
        EXPECT_EQ(facts.error.has_value(), !entry.read);
        EXPECT_EQ(ImageFactsReader::image(file, 0.5).has_value(), entry.read);
        EXPECT_EQ(ImageFactsReader::image(bytes).has_value(), entry.read);
        EXPECT_EQ(ImageFactsReader::thumbnail(file, 64).has_value(), entry.read);
        EXPECT_EQ(ImageFactsReader::holdsWholePicture(file), entry.read);
    }
}

TEST_F(ImageFactsReaderTest, DamagedMetadataLeavesTheSize)
{
    // The EXIF block claims an IFD far beyond its end.
    QByteArray jpeg = mediafixtures::jpegWithOrientation(6, 4, 6);
    const qsizetype tiff = jpeg.indexOf("MM");
    ASSERT_GT(tiff, 0);
    jpeg[tiff + 4] = char(0x7f);
    const QString file = path("damaged-exif.jpg");
    mediafixtures::writeFile(file, jpeg);

    const ImageFacts facts = ImageFactsReader::facts(file);
    ASSERT_TRUE(facts.isReadable());
    EXPECT_EQ(facts.pixelSize, QSize(6, 4));
    EXPECT_EQ(facts.orientation, 0);
}

} // namespace

TEST_F(ImageFactsReaderTest, AScaledDecodeGivesTheRoundedSizeAndTheSameColours)
{
    QImage stored(400, 300, QImage::Format_RGB32);
    stored.fill(QColor(200, 40, 90));
    const QString jpeg = path(QStringLiteral("large.jpg"));
    const QString png = path(QStringLiteral("large.png"));
    ASSERT_TRUE(stored.save(jpeg, "JPEG", 95));
    ASSERT_TRUE(stored.save(png, "PNG"));
    const struct {
        double scale;
        QSize size;
    } cases[] = {{0.25, {100, 75}}, {0.333, {133, 100}}, {0.001, {1, 1}},
                 {1.0, {400, 300}}, {2.0, {400, 300}},   {std::nan(""), {400, 300}}};
    for (const QString &file : {jpeg, png}) {
        for (const auto &row : cases) {
            SCOPED_TRACE(file.toStdString() + " at " + std::to_string(row.scale));
            const auto image = ImageFactsReader::image(file, row.scale);
            ASSERT_TRUE(image);
            EXPECT_EQ(image->size(), row.size);
            const QColor centre = image->pixelColor(image->width() / 2, image->height() / 2);
            EXPECT_NEAR(centre.red(), 200, 6);
            EXPECT_NEAR(centre.green(), 40, 6);
            EXPECT_NEAR(centre.blue(), 90, 6);
        }
    }
    EXPECT_FALSE(ImageFactsReader::image(path(QStringLiteral("missing.jpg")), 0.5));
}

TEST_F(ImageFactsReaderTest, OnlyAFileThatHoldsItsWholePictureIsWhole)
{
    QImage photo;
    const QByteArray jpeg = mediafixtures::busyJpeg(640, 480);
    ASSERT_TRUE(photo.loadFromData(jpeg));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(photo.save(&buffer, "PNG"));
    struct Case {
        const char *name;
        QByteArray bytes;
        bool whole;
    };
    const Case cases[] = {
        {"whole.jpg", jpeg, true},
        // Some cameras write more after the picture's end.
        {"trailer.jpg", jpeg + QByteArray(4096, '\0'), true},
        {"cut.jpg", jpeg.left(jpeg.size() * 6 / 10), false},
        {"small.jpg", mediafixtures::jpegWithOrientation(32, 24, 1), true},
        {"whole.png", png, true},
        {"cut.png", png.left(png.size() * 6 / 10), false},
        {"header-only.jpg", jpeg.left(600), false},
    };
    for (const Case &c : cases) {
        const QString file = path(QString::fromLatin1(c.name));
        mediafixtures::writeFile(file, c.bytes);
        EXPECT_EQ(ImageFactsReader::holdsWholePicture(file), c.whole) << c.name;
    }
    EXPECT_FALSE(ImageFactsReader::holdsWholePicture(path(QStringLiteral("missing.jpg"))));
}

// The check decodes a damaged file knowing it may be: what the JPEG reader says of it goes to the media log,
// not through the message handlers to stderr. What it says of a file that turns out whole is passed on.
TEST_F(ImageFactsReaderTest, TheDamageCheckKeepsTheDecodersWordsOnADamagedFileToTheLog)
{
    static QStringList messages;
    messages.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &text) {
            messages << QString::fromLatin1(context.category ? context.category : "") + u' ' + text;
        });
    const QByteArray jpeg = mediafixtures::busyJpeg(640, 480);
    const QString cut = path(QStringLiteral("cut.jpg"));
    mediafixtures::writeFile(cut, jpeg.left(jpeg.size() * 6 / 10));
    // Stray bytes before the quantisation tables: the decoder warns, and the picture is whole all the same.
    const QString stray = path(QStringLiteral("stray.jpg"));
    const qsizetype tables = jpeg.indexOf(QByteArray("\xff\xdb", 2));
    ASSERT_GT(tables, 0);
    mediafixtures::writeFile(stray, jpeg.left(tables) + QByteArray(3, '\x11') + jpeg.mid(tables));

    testsupport::LogCapture media(platform::logMedia());
    const bool cutIsWhole = ImageFactsReader::holdsWholePicture(cut);
    const QStringList afterCut = messages;
    const bool strayIsWhole = ImageFactsReader::holdsWholePicture(stray);
    qInstallMessageHandler(previous);

    EXPECT_FALSE(cutIsWhole);
    EXPECT_TRUE(afterCut.isEmpty()) << afterCut.join(u'\n').toStdString();
    EXPECT_EQ(media.linesContaining(QStringLiteral("cut.jpg is damaged: Corrupt JPEG data: premature end")).size(), 1)
        << media.lines().join(u'\n').toStdString();
    EXPECT_TRUE(strayIsWhole);
    ASSERT_EQ(messages.size(), 1) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(messages.front().startsWith(QStringLiteral("qt.gui.imageio.jpeg Corrupt JPEG data: 3 extraneous")))
        << messages.front().toStdString();
}

} // namespace image_facts_reader_tests
