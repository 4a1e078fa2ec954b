/*
 * Checks the rows of label and text that the info view builds from a file and the metadata passed
 * with it, and what happens when a row is activated. The tests write their files into one common
 * folder, construct the view directly, without a document, and read its rows and links back. Two
 * tables do most of the work: one compares complete row lists, the other a single row for metadata
 * that is missing, of the wrong type or out of range. Expected texts that depend on the locale,
 * the encoder or the system's MIME database are computed, the others are written out. The hooks
 * for links and for the file viewer are static, so a test that sets one clears it again.
 */
#include "importviews/SVMediaFileInfoView.h"

#include "layers/SVVideoObject.h"
#include "slideshow/SVAudioObject.h"

#include "platform/coding/PlistValue.h"
#include "platform/media/MediaFixtures.h"
#include "platform/media/StreamFacts.h"
#include "platform/widgets/FileViewer.h"
#include "support/TestSupport.h"

#include <QColorSpace>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QMimeDatabase>
#include <cmath>
#include <gtest/gtest.h>
#include <sys/xattr.h>

namespace {

using Metadata = platform::PlistDictionary;

// Made by the first call and kept for the whole process. All tests write into it, so two fixtures
// of the same name would overwrite each other.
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
    // user.xdg.origin.url is the freedesktop attribute for the address a file was downloaded from.
    // It is set after saving because the file has to exist, and with the bytes as given, so that a
    // case can also store bytes that are no valid text. Without an origin the file has no such
    // attribute.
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
    // RIFF numbers are little-endian, whereas QDataStream writes big-endian unless told otherwise.
    out.setByteOrder(QDataStream::LittleEndian);
    // A tenth of a second: at 48000 Hz these are 4800 frames, and with six channels of two bytes
    // 57600 bytes of data.
    const quint32 frames = rate / 10;
    const quint32 data = frames * channels * 2;
    const bool extensible = channels > 2;
    // The plain format chunk has 16 bytes. The extensible one adds 2 for the length of the
    // extension and the 22 of the extension itself, which makes 40.
    const quint32 format = extensible ? 40 : 16;
    // The tags go out raw because the stream's own operator for text would put a length before
    // them.
    out.writeRawData("RIFF", 4);
    // The size counts everything behind itself: the WAVE tag, then the format and data chunks,
    // each with a header of 8 bytes. For six channels at 48000 Hz that is 4 + 8 + 40 + 8 + 57600 =
    // 57660. It is written before the data, so it has to be computed and not measured.
    out << quint32(4 + 8 + format + 8 + data);
    out.writeRawData("WAVE", 4);
    out.writeRawData("fmt ", 4);
    // The order is given by the format: chunk size, format tag, channels, rate, bytes a second,
    // bytes a frame, bits a sample. Six channels at 48000 Hz give 576000 bytes a second and 12 a
    // frame.
    out << format << quint16(extensible ? 0xFFFE : 1) << channels << rate << quint32(rate * channels * 2)
        << quint16(channels * 2) << quint16(16);
    if (extensible) {
        // The 22 announced bytes are 2 for the valid bits, 4 for the speaker mask and 16 for the
        // sub-format. The mask 0x3F has six bits set, one for each channel of the surround
        // fixture.
        out << quint16(22) << quint16(16) << speakers;
        // The PCM sub-format.
        out << quint32(1) << quint16(0) << quint16(0x10);
        // The last eight bytes of a GUID have no byte order, so they go out singly, unlike the
        // three numbers before them.
        for (const quint8 byte : {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71})
            out << byte;
    }
    out.writeRawData("data", 4);
    out << data;
    // Silence, counted in samples of two bytes and not in frames: 57600 bytes are 28800 samples.
    for (quint32 i = 0; i < data / 2; ++i)
        out << qint16(0);
    return path;
}

using Rows = std::vector<std::pair<QString, QString>>;

// Turns the rows into plain pairs in the order of the view, so that a test can compare a complete
// list with ==.
Rows rowsOf(const SVMediaFileInfoView &view)
{
    Rows rows;
    for (const auto &[label, text] : view.rows())
        rows.emplace_back(label, text);
    return rows;
}

// Formatted by the current locale like the text it is compared with, so the tests do not depend on
// the language of the machine.
QString sizeOf(const QString &path)
{
    return QLocale().formattedDataSize(QFileInfo(path).size());
}

// Built from numbers and not parsed from the text in the fixture, so a parsing error in the view
// cannot repeat itself in the expectation.
QString dateText(int year, int month, int day, int hour, int minute, int second)
{
    return QLocale().toString(QDateTime(QDate(year, month, day), QTime(hour, minute, second)), QLocale::ShortFormat);
}

platform::PlistValue texts(std::initializer_list<QString> entries)
{
    platform::PlistArray list;
    for (const QString &entry : entries)
        list.emplace_back(entry);
    return platform::PlistValue(std::move(list));
}

TEST(MediaFileInfoRows, TheRowsOfEachKindOfFileInOrder)
{
    const QString photo = QDir(folder()).filePath(QStringLiteral("leica.jpg"));
    // The 28 comes back as aperture f2.8 and the 250 as an exposure of 1/250s.
    mediafixtures::writeFile(photo, mediafixtures::jpegWithExif(40, 30, "Leica", "Q2", "2023:07:14 18:30:05", 28, 250));
    const QByteArray origin = "https://photos.example.org/p/1";
    // Set by hand because this photo does not come from jpeg(). With it the source row shows the
    // host and not the file name.
    ASSERT_EQ(::setxattr(QFile::encodeName(photo).constData(), "user.xdg.origin.url", origin.constData(),
                         std::size_t(origin.size()), 0),
              0)
        << "the fixture's file system keeps no extended attributes";
    const QString movie = QDir(folder()).filePath(QStringLiteral("clip.mp4"));
    // 50 frames at 25 a second make the 2 s of the expected duration.
    mediafixtures::writeH264Movie(movie, 50, 64, 48, 25, 2);
    const QString mono = QDir(folder()).filePath(QStringLiteral("voice.wav"));
    // The 2.5 s are shown as 0:00:02, so the fraction is dropped and not rounded up. The bit rate
    // follows from the samples: 8000 a second of 16 bits in one channel are 128 kbit/s.
    mediafixtures::writeTone(mono, 2.5);
    const QString surround = QDir(folder()).filePath(QStringLiteral("surround.m4a"));
    mediafixtures::writeAacTone(surround, 150, 6);
    // The rate the encoder reached, as the container tells it.
    const QString surroundRate =
        QString::number(qRound64(double(platform::media::readStreamFacts(surround)->bitRate) / 1000.0)) +
        QStringLiteral(" kbit/s");
    // The description of a type depends on the system's MIME database and its language, so it is
    // asked for and not written out. An empty one would leave nothing to compare, hence the check.
    const QString kind = QMimeDatabase().mimeTypeForFile(movie).comment();
    ASSERT_FALSE(kind.isEmpty());

    struct Case {
        const char *what;
        QString path;
        Metadata metadata;
        Rows rows;
    };
    // The order inside a case matters: a braced list is evaluated from left to right, so jpeg()
    // has written own.jpg before sizeOf() reads its length in the rows of the same case. With the
    // rows ahead of the path the size would be that of a missing file. The mono sound has no title
    // and no origin, and so gets neither a Title nor a Source row, whereas a picture without an
    // origin names its file.
    const std::vector<Case> cases{
        {"a photo from the web with its EXIF",
         photo,
         {},
         {{"Source", "photos.example.org"},
          {"Size", "40×30 (" + sizeOf(photo) + ")"},
          {"Date", dateText(2023, 7, 14, 18, 30, 5)},
          {"Aperture", "f2.8"},
          {"Exposure Time", "1/250s"},
          {"Color", "8bit RGB"},
          {"Camera", "Leica Q2"}}},
        {"a photo of no known origin, with what the layer holds",
         jpeg(QStringLiteral("own.jpg")),
         {{"authors", texts({"Ann", "Bo"})},
          {"description", platform::PlistValue("Harbour at dusk")},
          {"copyright", platform::PlistValue("© Ann")}},
         {{"Source", "own.jpg"},
          {"Photographer", "Ann"},
          {"Description", "Harbour at dusk"},
          {"Copyright", "© Ann"},
          {"Size", "40×30 (" + sizeOf(QDir(folder()).filePath(QStringLiteral("own.jpg"))) + ")"},
          {"Color", "8bit RGB"}}},
        {"an H.264 and AAC movie",
         movie,
         {},
         {{"Source", "clip.mp4"},
          {"Size", "64×48 (" + sizeOf(movie) + ")"},
          {"Duration", "0:00:02"},
          {"Framerate", "25 fps"},
          {"Kind", kind},
          {"Codec", "H264 Video, AAC Audio"}}},
        {"a mono sound",
         mono,
         {},
         {{"Duration", "0:00:02"}, {"Size", sizeOf(mono)}, {"Format", "8 kHz, mono"}, {"Bitrate", "128 kbit/s"}}},
        {"a 5.1 sound named as the model holds it",
         surround,
         {{"title", platform::PlistValue("Rain")},
          {"authors", texts({"Ann"})},
          {"album", platform::PlistValue("Days")},
          {"whereFroms", texts({"https://music.example.org/rain"})}},
         {{"Title", "Rain"},
          {"Source", "music.example.org"},
          {"Artist", "Ann"},
          {"Album", "Days"},
          {"Duration", "0:00:03"},
          {"Size", sizeOf(surround)},
          {"Format", "48 kHz, 5.1"},
          {"Bitrate", surroundRate}}},
    };
    for (const Case &c : cases) {
        // No object is passed, so the kind of rows has to come from the file.
        SVMediaFileInfoView view(nullptr, QUrl::fromLocalFile(c.path), c.metadata);
        EXPECT_EQ(rowsOf(view), c.rows) << c.what;
    }
    // A picture with an embedded colour profile names it.
    const QString tagged = QDir(folder()).filePath(QStringLiteral("tagged.jpg"));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // Saving embeds the colour space in the JPEG as a profile, and the view has to find it there,
    // since no metadata is passed.
    picture.setColorSpace(QColorSpace(QColorSpace::SRgb));
    ASSERT_TRUE(picture.save(tagged, "JPEG"));
    // The name is Qt's own text for the profile, so it is asked for and not written out.
    const QString profile = QColorSpace(QColorSpace::SRgb).description();
    EXPECT_EQ(SVMediaFileInfoView(nullptr, QUrl::fromLocalFile(tagged), {}).value(QStringLiteral("Color")),
              "8bit RGB (" + profile + ")");

    // Waves that say how their channels stand.
    const std::vector<std::pair<QString, QString>> formats{
        {wave(QStringLiteral("surround.wav"), 6, 48000, 0x3F), "48 kHz, 5.1"},
        {wave(QStringLiteral("pair.wav"), 2, 44100, 0), "44.1 kHz, stereo"}};
    // Six channels with their mask read as 5.1, two channels with a mask of 0 as stereo. The rate
    // keeps a decimal only where it has one: 48 kHz, but 44.1 kHz.
    for (const auto &[path, format] : formats) {
        SVMediaFileInfoView view(nullptr, QUrl::fromLocalFile(path), {});
        EXPECT_EQ(view.value(QStringLiteral("Format")), format) << path.toStdString();
    }
}

// Each case: the file, the object it belongs to, what the caller passes, and the row it must give (none: no row).
TEST(MediaFileInfoRows, FactsThatAreMissingMistypedOrFallThrough)
{
    const QString photo = jpeg(QStringLiteral("plain.jpg"));
    const QString sound = QDir(folder()).filePath(QStringLiteral("tone.wav"));
    // With nothing passed this tone would read 8 kHz, mono, as in the test above, so the other
    // channel texts in the table come from the metadata. A passed count of 0 is shown as stereo,
    // and six channels are called 5.1 only if the layout says so, otherwise "6 channels".
    mediafixtures::writeTone(sound, 0.5);
    const QString movie = QDir(folder()).filePath(QStringLiteral("codecs.mp4"));
    // The file holds H.264 and AAC, but codecs in the metadata take their place. An unknown one is
    // left out: vp9 with aac leaves "AAC Audio", and vp9 with pcm_alaw leaves no row at all.
    mediafixtures::writeH264Movie(movie, 5, 32, 32, 10, 1);
    const QString notes = QDir(folder()).filePath(QStringLiteral("notes.txt"));
    // Text that belongs to no kind of media, for the cases in which the file cannot decide which
    // rows to show.
    mediafixtures::writeFile(notes, "no media at all");
    // The object's kind counts only where the file's own is unknown. The picture keeps its picture
    // rows with the video or the audio object, while notes.txt gets a Source row with the one and
    // a Title row with the other.
    const auto video = SVModelObject::make<SVVideoObject>(nullptr, nullptr);
    const auto audio = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
    // Serves twice, as a date value and as the date that the same moment written as text must
    // give.
    const QDateTime created(QDate(2020, 2, 3), QTime(4, 5, 6));

    struct Case {
        const char *what;
        QString path;
        std::shared_ptr<SVMediaObject> object;
        Metadata metadata;
        const char *label;
        // Without a value the row must be missing. An empty text is something else: the row is
        // there and shows nothing, as for the empty first photographer, while an empty first
        // artist gives no row.
        std::optional<QString> value;
    };
    // Metadata goes before the facts of the file if it has the right type: a fileSize of 2048 as
    // an integer is shown, the text "2048" is passed over for the size on disk. Dates are tried in
    // turn, exifCaptureDate, DateTimeOriginal, creationDate, and one that does not parse gives way
    // to the next: "yesterday" leads to the date of 2021. Numbers that cannot be shown, such as an
    // aperture of 1e300 or an exposure of NaN, drop their row, but a duration of NaN shows "-".
    const std::vector<Case> cases{
        {"no valid first where-from",
         photo,
         nullptr,
         {{"whereFroms", texts({"", "https://b.example.org"})}},
         "Source",
         "plain.jpg"},
        {"a where-from without a host",
         photo,
         nullptr,
         {{"whereFroms", texts({"mailto:ann@example.org"})}},
         "Source",
         "mailto:ann@example.org"},
        {"a where-from that is no list of texts",
         photo,
         nullptr,
         {{"whereFroms", platform::PlistValue(3)}},
         "Source",
         "plain.jpg"},
        {"a stored size wins over the size on disk",
         photo,
         nullptr,
         {{"fileSize", platform::PlistValue(2048)}},
         "Size",
         "40×30 (" + QLocale().formattedDataSize(2048) + ")"},
        {"a size that is no integer: the size on disk",
         photo,
         nullptr,
         {{"fileSize", platform::PlistValue("2048")}},
         "Size",
         "40×30 (" + sizeOf(photo) + ")"},
        {"a capture date that does not parse falls through",
         photo,
         nullptr,
         {{"exifCaptureDate", platform::PlistValue("yesterday")},
          {"{Exif}",
           platform::PlistValue(Metadata{{"DateTimeOriginal", platform::PlistValue("2021:01:02 03:04:05")}})}},
         "Date",
         dateText(2021, 1, 2, 3, 4, 5)},
        {"an original date at the top level without {Exif}",
         photo,
         nullptr,
         {{"DateTimeOriginal", platform::PlistValue("2021:01:02 03:04:05")}},
         "Date",
         dateText(2021, 1, 2, 3, 4, 5)},
        {"then the creation date text",
         photo,
         nullptr,
         {{"exifCaptureDate", platform::PlistValue("never")},
          {"creationDate", platform::PlistValue("2020-02-03T04:05:06")}},
         "Date",
         QLocale().toString(created, QLocale::ShortFormat)},
        {"then the creation date",
         photo,
         nullptr,
         {{"creationDate", platform::PlistValue(created)}},
         "Date",
         QLocale().toString(created, QLocale::ShortFormat)},
        {"no date at all", photo, nullptr, {{"creationDate", platform::PlistValue(12)}}, "Date", std::nullopt},
        {"a colour profile",
         photo,
         nullptr,
         {{"ProfileName", platform::PlistValue("sRGB IEC61966-2.1")}},
         "Color",
         "8bit RGB (sRGB IEC61966-2.1)"},
        {"an aperture that is no number",
         photo,
         nullptr,
         {{"exifAperture", platform::PlistValue("f/2")}},
         "Aperture",
         std::nullopt},
        {"an aperture too large to show",
         photo,
         nullptr,
         {{"exifAperture", platform::PlistValue(1e300)}},
         "Aperture",
         std::nullopt},
        {"an exposure that is not a number",
         photo,
         nullptr,
         {{"exifExposureTime", platform::PlistValue(std::nan(""))}},
         "Exposure Time",
         std::nullopt},
        {"a camera without a model",
         photo,
         nullptr,
         {{"{TIFF}", platform::PlistValue(Metadata{{"Make", platform::PlistValue("Leica")}})}},
         "Camera",
         std::nullopt},
        {"an empty first photographer", photo, nullptr, {{"authors", texts({"", "Bo"})}}, "Photographer", ""},
        {"an empty first artist", sound, nullptr, {{"authors", texts({"", "Bo"})}}, "Artist", std::nullopt},
        {"an empty title", sound, nullptr, {{"title", platform::PlistValue("")}}, "Title", std::nullopt},
        {"a sound names no file as its source", sound, nullptr, {{"whereFroms", texts({""})}}, "Source", std::nullopt},
        {"a length no time code shows",
         sound,
         nullptr,
         {{"duration", platform::PlistValue(std::nan(""))}},
         "Duration",
         "-"},
        {"two channels", sound, nullptr, {{"audioChannelCount", platform::PlistValue(2)}}, "Format", "8 kHz, stereo"},
        {"no channel count said",
         sound,
         nullptr,
         {{"audioChannelCount", platform::PlistValue(0)}},
         "Format",
         "8 kHz, stereo"},
        {"six channels as 5.1",
         sound,
         nullptr,
         {{"audioChannelCount", platform::PlistValue(6)}, {"audioChannelLayout", platform::PlistValue("5.1")}},
         "Format",
         "8 kHz, 5.1"},
        {"six channels of no known layout",
         sound,
         nullptr,
         {{"audioChannelCount", platform::PlistValue(6)}, {"audioChannelLayout", platform::PlistValue("")}},
         "Format",
         "8 kHz, 6 channels"},
        {"a sample rate that is no integer",
         sound,
         nullptr,
         {{"audioSampleRate", platform::PlistValue(8000.5)}},
         "Format",
         std::nullopt},
        {"a known video codec alone",
         movie,
         nullptr,
         {{"videoCodec", platform::PlistValue("h264")}, {"audioCodec", platform::PlistValue("opus")}},
         "Codec",
         "H264 Video"},
        {"a known audio codec alone",
         movie,
         nullptr,
         {{"videoCodec", platform::PlistValue("vp9")}, {"audioCodec", platform::PlistValue("aac")}},
         "Codec",
         "AAC Audio"},
        {"a profile of a known codec",
         movie,
         nullptr,
         {{"videoCodec", platform::PlistValue("prores")},
          {"videoProfile", platform::PlistValue("HQ")},
          {"audioCodec", platform::PlistValue("pcm_s24le")}},
         "Codec",
         "ProRes 422 HQ Video, Linear PCM Audio"},
        {"no known codec",
         movie,
         nullptr,
         {{"videoCodec", platform::PlistValue("vp9")}, {"audioCodec", platform::PlistValue("pcm_alaw")}},
         "Codec",
         std::nullopt},
        {"a video object whose file is a picture", photo, video, {}, "Color", "8bit RGB"},
        {"an audio object whose file is a picture", photo, audio, {}, "Source", "plain.jpg"},
        {"a video object of an unknown file", notes, video, {}, "Source", "notes.txt"},
        {"an audio object of an unknown file",
         notes,
         audio,
         {{"title", platform::PlistValue("Notes")}},
         "Title",
         "Notes"},
    };
    for (const Case &c : cases) {
        SVMediaFileInfoView view(c.object, QUrl::fromLocalFile(c.path), c.metadata);
        const QStringList labels = view.labels();
        if (c.value) {
            // The label is checked apart from the text, because an empty expected text alone would
            // not tell an empty row from a missing one.
            EXPECT_TRUE(labels.contains(QString::fromLatin1(c.label))) << c.what;
            EXPECT_EQ(view.value(QString::fromLatin1(c.label)), *c.value) << c.what;
        } else {
            EXPECT_FALSE(labels.contains(QString::fromLatin1(c.label))) << c.what;
        }
    }

    // A file of no known kind, without an object, shows nothing.
    EXPECT_TRUE(SVMediaFileInfoView(nullptr, QUrl::fromLocalFile(notes), {}).rows().isEmpty());
    // There is no file here and no known suffix either, so nothing gives the view a kind to go by.
    EXPECT_TRUE(
        SVMediaFileInfoView(nullptr, QUrl::fromLocalFile(QDir(folder()).filePath("missing.bin")), {}).rows().isEmpty());
    // A picture that cannot be read still names its file.
    const Rows missing =
        rowsOf(SVMediaFileInfoView(nullptr, QUrl::fromLocalFile(QDir(folder()).filePath("gone.jpg")), {}));
    // The suffix is enough to treat it as a picture. Size, date and colour would have to be read
    // from the file, so their rows are missing and do not appear empty.
    EXPECT_EQ(missing, (Rows{{"Source", "gone.jpg"}}));
}

TEST(MediaFileInfoRows, TheTitleOfASoundRevealsItsFileOnly)
{
    const QString sound = QDir(folder()).filePath(QStringLiteral("reveal.wav"));
    mediafixtures::writeTone(sound, 0.5);
    // Used for all three views, so they differ only in the address and in whether a handler is
    // set.
    const Metadata titled{{"title", platform::PlistValue("Morning")}};
    const auto audio = SVModelObject::make<SVAudioObject>(nullptr, nullptr);

    std::vector<QUrl> revealed;
    SVMediaFileInfoView local(audio, QUrl::fromLocalFile(sound), titled);
    local.setRevealHandler([&](const QUrl &url) { revealed.push_back(url); });
    EXPECT_TRUE(local.activate(QStringLiteral("Title")));
    // The handler gets the address of the file itself and can leave the choice of folder to
    // whoever reveals it.
    EXPECT_EQ(revealed, std::vector<QUrl>{QUrl::fromLocalFile(sound)});
    // Revealing is an action and not a link, so link() is empty although activate() has just
    // succeeded.
    EXPECT_FALSE(local.link(QStringLiteral("Title")));

    // The same title on a web address: the text is still shown, but there is no local file to
    // reveal, so activate() refuses and the handler is not called a second time.
    SVMediaFileInfoView remote(audio, QUrl(QStringLiteral("https://example.org/reveal.wav")), titled);
    remote.setRevealHandler([&](const QUrl &url) { revealed.push_back(url); });
    EXPECT_EQ(remote.value(QStringLiteral("Title")), QStringLiteral("Morning"));
    EXPECT_FALSE(remote.activate(QStringLiteral("Title")));
    EXPECT_EQ(revealed.size(), 1u);

    // Without a handler of its own the panel asks the file manager, as the other reveals do.
    std::vector<QVariantList> asked;
    // Takes the place of the D-Bus call to the file manager, records its arguments and answers at
    // once with an empty reply, so no file manager has to run.
    platform::FileViewer::setBusCall([&](const QDBusMessage &call, const auto &answered) {
        asked.push_back(call.arguments());
        answered(call.createReply());
    });
    SVMediaFileInfoView alone(audio, QUrl::fromLocalFile(sound), titled);
    EXPECT_TRUE(alone.activate(QStringLiteral("Title")));
    // Reset before the ASSERT, which would leave the test at once on failure and keep a hook that
    // refers to the local list.
    platform::FileViewer::setBusCall({});
    ASSERT_EQ(asked.size(), 1u);
    // The first argument is a list of addresses, here with the one sound in it.
    EXPECT_EQ(asked[0].value(0).toStringList(), QStringList{QUrl::fromLocalFile(sound).toString()});
}

TEST(MediaFileInfoRows, OnlyWebAddressesReadFromAFileOpen)
{
    struct Case {
        // Kept as bytes and not as a QString, since one case is no valid UTF-8 and has to reach
        // the attribute unchanged.
        QByteArray origin;
        QString shown;
        bool opens;
    };
    // A link needs http or https, in upper or lower case; other schemes are shown but do not open.
    // The text is the host if the address has one, as with ftp, and otherwise the whole address.
    // Bytes that are no address count as no origin: the row falls back to the file name, and its
    // link is there again because it leads to the file itself.
    const std::vector<Case> cases{
        {"https://photos.example.org/p/1", "photos.example.org", true},
        {"HTTP://example.org/", "example.org", true},
        {"file:///etc/passwd", "file:///etc/passwd", false},
        {"javascript:alert(1)", "javascript:alert(1)", false},
        {"ftp://files.example.org/a.jpg", "files.example.org", false},
        {"\xff\xfe not an address", QStringLiteral("origin-5.jpg"), true},
    };
    int index = 0;
    for (const Case &c : cases) {
        // Files are numbered from 0 in the order of the cases, so the sixth is the origin-5.jpg
        // that its case expects. A case added before it shifts that name.
        const QString path = jpeg(QStringLiteral("origin-%1.jpg").arg(index++), c.origin);
        SVMediaFileInfoView view(nullptr, QUrl::fromLocalFile(path), {});
        EXPECT_EQ(view.value(QStringLiteral("Source")), c.shown) << c.origin.toStdString();
        EXPECT_EQ(view.link(QStringLiteral("Source")).has_value(), c.opens) << c.origin.toStdString();
    }

    // The photographer's address from the metadata, under the same rule; the file itself opens from its name.
    std::vector<QUrl> opened;
    // The hook is static and serves every view until it is cleared at the end of the test, so no
    // browser is started.
    SVMediaFileInfoView::openLink() = [&](const QUrl &url) { opened.push_back(url); };
    const QString path = jpeg(QStringLiteral("portrait.jpg"));
    for (const auto &[address, opens] :
         std::vector<std::pair<QString, bool>>{{"https://ann.example.org", true}, {"smb://share/ann", false}}) {
        Metadata metadata;
        metadata.insert(QStringLiteral("authors"),
                        platform::PlistValue(platform::PlistArray{platform::PlistValue(QStringLiteral("Ann"))}));
        // Name and address are in two separate lists, and each holds one entry here, so the
        // address belongs to Ann.
        metadata.insert(QStringLiteral("authorAddresses"),
                        platform::PlistValue(platform::PlistArray{platform::PlistValue(address)}));
        SVMediaFileInfoView view(nullptr, QUrl::fromLocalFile(path), metadata);
        EXPECT_EQ(view.value(QStringLiteral("Photographer")), QStringLiteral("Ann"));
        // An address that may not open costs only the link; the name is shown in both cases.
        EXPECT_EQ(view.link(QStringLiteral("Photographer")).has_value(), opens) << address.toStdString();
        if (opens) {
            // The view is never shown, so the click is replaced by the label's own signal. The
            // label is found by the name between two tag brackets, which it has only as a link in
            // rich text; a plain "Ann" would not match, and the list of opened addresses would
            // stay empty.
            for (QLabel *label : view.findChildren<QLabel *>()) {
                if (label->text().contains(QStringLiteral(">Ann<")))
                    emit label->linkActivated(QString());
            }
        }
    }
    EXPECT_EQ(opened, (std::vector<QUrl>{QUrl(QStringLiteral("https://ann.example.org"))}));
    // Cleared because the function refers to the local list, which ends with this test.
    SVMediaFileInfoView::openLink() = {};
}

} // namespace
