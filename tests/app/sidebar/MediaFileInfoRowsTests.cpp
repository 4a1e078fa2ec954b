#include "importviews/SVMediaFileInfoView.h"

#include "platform/coding/PlistValue.h"
#include "platform/media/MediaFixtures.h"
#include "support/TestSupport.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>
#include <sys/xattr.h>

namespace {

using Metadata = platform::PlistDictionary;

QString folder()
{
    static const QString made = testsupport::temporaryFolder();
    return made;
}

QString jpeg(const QString &name, const QByteArray &origin = QByteArray())
{
    const QString path = QDir(folder()).filePath(name);
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    EXPECT_TRUE(picture.save(path, "JPEG"));
    if (!origin.isEmpty()) {
        const int written = ::setxattr(QFile::encodeName(path).constData(), "user.xdg.origin.url", origin.constData(),
                                       std::size_t(origin.size()), 0);
        EXPECT_EQ(written, 0) << "the fixture's file system keeps no extended attributes";
    }
    return path;
}

// A 16-bit PCM sound of 0.1 s with the channels and, for more than two, the speaker mask of the
// extensible wave format.
QString wave(const QString &name, quint16 channels, quint32 rate, quint32 speakers)
{
    const QString path = QDir(folder()).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 frames = rate / 10;
    const quint32 data = frames * channels * 2;
    const bool extensible = channels > 2;
    const quint32 format = extensible ? 40 : 16;
    out.writeRawData("RIFF", 4);
    out << quint32(4 + 8 + format + 8 + data);
    out.writeRawData("WAVE", 4);
    out.writeRawData("fmt ", 4);
    out << format << quint16(extensible ? 0xFFFE : 1) << channels << rate << quint32(rate * channels * 2)
        << quint16(channels * 2) << quint16(16);
    if (extensible) {
        out << quint16(22) << quint16(16) << speakers;
        // The PCM sub-format.
        out << quint32(1) << quint16(0) << quint16(0x10);
        for (const quint8 byte : {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71})
            out << byte;
    }
    out.writeRawData("data", 4);
    out << data;
    for (quint32 i = 0; i < data / 2; ++i)
        out << qint16(0);
    return path;
}

TEST(MediaFileInfoRows, TheRowsOfEachKindOfFile)
{
    const QString mono = QDir(folder()).filePath(QStringLiteral("voice.wav"));
    mediafixtures::writeTone(mono, 0.5);
    const QString movie = QDir(folder()).filePath(QStringLiteral("clip.mp4"));
    mediafixtures::writeH264Movie(movie, 10, 64, 48, 25);
    Metadata camera;
    camera.insert(
        QStringLiteral("{TIFF}"),
        platform::PlistValue(Metadata{{QStringLiteral("Make"), platform::PlistValue(QStringLiteral("Leica"))},
                                      {QStringLiteral("Model"), platform::PlistValue(QStringLiteral("Q2"))}}));
    struct Case {
        const char *what;
        QString path;
        Metadata metadata;
        std::vector<std::pair<QString, QString>> rows;
    };
    const std::vector<Case> cases{
        {"a photo from the web with its camera",
         jpeg(QStringLiteral("web.jpg"), "https://photos.example.org/p/1"),
         camera,
         {{"Source", "photos.example.org"}, {"Camera", "Leica Q2"}, {"Pixel Size", "40 × 30"}}},
        {"a photo of no known origin", jpeg(QStringLiteral("own.jpg")), {}, {{"Source", "own.jpg"}}},
        {"a mono sound", mono, {}, {{"Format", "8 kHz, mono"}, {"Bitrate", "128 kbit/s"}, {"Source", ""}}},
        {"a 5.1 sound", wave(QStringLiteral("surround.wav"), 6, 48000, 0x3F), {}, {{"Format", "48 kHz, 5.1"}}},
        {"a stereo sound", wave(QStringLiteral("pair.wav"), 2, 44100, 0), {}, {{"Format", "44.1 kHz, stereo"}}},
        {"a movie", movie, {}, {{"Framerate", "25 fps"}, {"Source", "clip.mp4"}, {"Format", ""}}},
    };
    for (const Case &c : cases) {
        SVMediaFileInfoView view(nullptr, QUrl::fromLocalFile(c.path), c.metadata);
        for (const auto &[label, text] : c.rows)
            EXPECT_EQ(view.value(label), text) << c.what << ": " << label.toStdString();
    }
}

TEST(MediaFileInfoRows, OnlyWebAddressesReadFromAFileOpen)
{
    struct Case {
        QByteArray origin;
        QString shown;
        bool opens;
    };
    const std::vector<Case> cases{
        {"https://photos.example.org/p/1", "photos.example.org", true},
        {"HTTP://example.org/", "example.org", true},
        {"file:///etc/passwd", "file:///etc/passwd", false},
        {"javascript:alert(1)", "javascript:alert(1)", false},
        {"ftp://files.example.org/a.jpg", "files.example.org", false},
        {"\xff\xfe not an address", QString::fromUtf8("\xff\xfe not an address").trimmed(), false},
    };
    int index = 0;
    for (const Case &c : cases) {
        const QString path = jpeg(QStringLiteral("origin-%1.jpg").arg(index++), c.origin);
        SVMediaFileInfoView view(nullptr, QUrl::fromLocalFile(path), {});
        EXPECT_EQ(view.value(QStringLiteral("Source")), c.shown) << c.origin.toStdString();
        EXPECT_EQ(view.link(QStringLiteral("Source")).has_value(), c.opens) << c.origin.toStdString();
    }

    // The photographer's address from the metadata, under the same rule; the file itself opens from its name.
    std::vector<QUrl> opened;
    SVMediaFileInfoView::openLink() = [&](const QUrl &url) { opened.push_back(url); };
    const QString path = jpeg(QStringLiteral("portrait.jpg"));
    for (const auto &[address, opens] :
         std::vector<std::pair<QString, bool>>{{"https://ann.example.org", true}, {"smb://share/ann", false}}) {
        Metadata metadata;
        metadata.insert(QStringLiteral("authors"),
                        platform::PlistValue(platform::PlistArray{platform::PlistValue(QStringLiteral("Ann"))}));
        metadata.insert(QStringLiteral("authorAddresses"),
                        platform::PlistValue(platform::PlistArray{platform::PlistValue(address)}));
        SVMediaFileInfoView view(nullptr, QUrl::fromLocalFile(path), metadata);
        EXPECT_EQ(view.value(QStringLiteral("Photographer")), QStringLiteral("Ann"));
        EXPECT_EQ(view.link(QStringLiteral("Photographer")).has_value(), opens) << address.toStdString();
        if (opens) {
            for (QLabel *label : view.findChildren<QLabel *>()) {
                if (label->text().contains(QStringLiteral(">Ann<")))
                    emit label->linkActivated(QString());
            }
        }
    }
    EXPECT_EQ(opened, (std::vector<QUrl>{QUrl(QStringLiteral("https://ann.example.org"))}));
    SVMediaFileInfoView::openLink() = {};
}

} // namespace
