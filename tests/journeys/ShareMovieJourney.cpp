#include "Journey.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <cmath>

using namespace journey;

namespace {

// ffprobe's answer for the movie's streams and format, with the frames counted.
QJsonObject probe(const QString &path)
{
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                   QStringLiteral("-show_streams"), QStringLiteral("-show_format"), QStringLiteral("-of"),
                   QStringLiteral("json"), path});
    if (!ffprobe.waitForFinished(60000))
        return {};
    return QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
}

QJsonObject stream(const QJsonObject &probe, const QString &type)
{
    for (const QJsonValue &value : probe.value(QStringLiteral("streams")).toArray()) {
        if (value.toObject().value(QStringLiteral("codec_type")).toString() == type)
            return value.toObject();
    }
    return {};
}

// The stored preferences of the program, key by key, as its settings file holds them.
QMap<QString, QString> storedPreferences(const QString &home)
{
    QMap<QString, QString> values;
    QFile file(home + QStringLiteral("/.config/Slidovia/Slidovia.ini"));
    if (!file.open(QIODevice::ReadOnly))
        return values;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            values.insert(QString::fromUtf8(QByteArray::fromPercentEncoding(line.left(equals))),
                          QString::fromUtf8(line.mid(equals + 1)));
    }
    return values;
}

// A stereo 16-bit WAV of a 440 Hz tone at 48 kHz.
void writeTone(const QString &path, double seconds)
{
    const int rate = 48000;
    const int frames = int(seconds * rate);
    QByteArray samples;
    samples.reserve(frames * 4);
    for (int i = 0; i < frames; ++i) {
        const auto value = qint16(8000 * std::sin(2 * M_PI * 440 * i / rate));
        for (int channel = 0; channel < 2; ++channel) {
            samples.append(char(value & 0xff));
            samples.append(char((value >> 8) & 0xff));
        }
    }
    const auto little = [](quint32 v, int bytes) {
        QByteArray out;
        for (int i = 0; i < bytes; ++i)
            out.append(char((v >> (8 * i)) & 0xff));
        return out;
    };
    const auto le32 = [&](quint32 v) { return little(v, 4); };
    const auto le16 = [&](quint16 v) { return little(v, 2); };
    const QByteArray wav = QByteArray("RIFF") + le32(quint32(36 + samples.size())) + "WAVEfmt " + le32(16) + le16(1) +
                           le16(2) + le32(rate) + le32(rate * 4) + le16(4) + le16(16) + "data" +
                           le32(quint32(samples.size())) + samples;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(wav);
}

} // namespace

// A new user makes a movie of a short show: Share > Custom Movie…, 1280 × 720 at 25 frames a second as H.264
// in mp4, the file named in the save panel, Continue, the render page, Done. The movie is what was asked
// for, and the choices are the next defaults.
TEST_F(Journey, ACustomMovieOfAShortShowIsWhatTheUserChose)
{
    start();
    const auto window = createShow(QStringLiteral("Holiday"));
    ASSERT_TRUE(window) << "no document window after Create";
    QStringList pictures;
    for (int index = 1; index <= 3; ++index) {
        pictures << workPath(QStringLiteral("photo-%1.jpg").arg(index));
        writeTestPicture(pictures.back(), {960, 540});
    }
    ASSERT_TRUE(insertImages(pictures));
    ASSERT_GT(waitForPictureOnStage(DocumentLayout(*window)).width(), 200);
    // A sound under the slides: Slideshow > Insert > Audio….
    const QString tone = workPath(QStringLiteral("tone.wav"));
    writeTone(tone, 6.0);
    EXPECT_TRUE(desktop->focus(*window));
    ASSERT_TRUE(insertAudioFromMenu(tone)) << "no file dialog for the sound";
    pause(1500ms);

    menuInDocument('a', -1); // Share > Custom Movie… (the last item)
    const auto sheet = desktop->waitForWindowTitled(QStringLiteral("Custom Movie"), 20s);
    ASSERT_TRUE(sheet) << "the sharing assistant did not open";
    pause(800ms);
    keep(QStringLiteral("share-options"));

    // The options, field by field with Tab: width, height, ratio, frame rate, aliasing, codec, file format.
    const auto typeField = [&](const QString &text) {
        desktop->key(QStringLiteral("ctrl+a"));
        desktop->type(text);
        pause(300ms);
    };
    desktop->key(QStringLiteral("Tab"));
    typeField(QStringLiteral("1280"));
    desktop->key(QStringLiteral("Tab"));
    typeField(QStringLiteral("720"));
    desktop->key(QStringLiteral("Tab")); // the pixel aspect ratio stays 1
    pause(300ms);
    desktop->key(QStringLiteral("Tab"));
    desktop->type(QStringLiteral("25"));
    pause(300ms);
    desktop->key(QStringLiteral("Tab")); // aliasing
    desktop->key(QStringLiteral("Tab")); // the video codec stays H264
    desktop->key(QStringLiteral("Tab"));
    desktop->type(QStringLiteral("mp4"));
    pause(500ms);
    keep(QStringLiteral("share-options-chosen"));
    desktop->key(QStringLiteral("Return"));

    // The destination step opens the save panel by itself.
    const QString moviePath = workPath(QStringLiteral("Holiday.mp4"));
    ASSERT_TRUE(chooseInFileDialog(*desktop, QStringLiteral("Choose Destination"), moviePath))
        << "no save panel for the movie";
    pause(500ms);
    keep(QStringLiteral("share-destination"));
    desktop->focus(*sheet);
    desktop->key(QStringLiteral("Return"));

    // The render page, then the finish page once the movie is in place.
    pause(1500ms);
    keep(QStringLiteral("share-render"));
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(moviePath); }, 180s, 500ms)) << "no movie was written";
    // The finish page comes a moment after the movie is in place; Return on the render page is lost.
    EXPECT_TRUE(
        waitUntil([&] { return lightPixels(desktop->screenshot(), sharingForwardButton(*sheet)) > 40; }, 30s, 200ms))
        << "the assistant does not come to its finish page";
    keep(QStringLiteral("share-finish"));
    desktop->focus(*sheet);
    desktop->key(QStringLiteral("Return")); // Done
    EXPECT_TRUE(desktop->waitForWindowGone(sheet->id, 10s)) << "the assistant stays open after Done";

    const QJsonObject movie = probe(moviePath);
    const QJsonObject video = stream(movie, QStringLiteral("video"));
    const QJsonObject audio = stream(movie, QStringLiteral("audio"));
    EXPECT_EQ(video.value(QStringLiteral("codec_name")).toString(), QStringLiteral("h264"));
    EXPECT_EQ(video.value(QStringLiteral("width")).toInt(), 1280);
    EXPECT_EQ(video.value(QStringLiteral("height")).toInt(), 720);
    EXPECT_EQ(video.value(QStringLiteral("r_frame_rate")).toString(), QStringLiteral("25/1"));
    const double duration =
        movie.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble();
    const int frames = video.value(QStringLiteral("nb_read_frames")).toString().toInt();
    EXPECT_GT(duration, 3.0);
    EXPECT_NEAR(frames, duration * 25.0, 2.0);
    EXPECT_EQ(audio.value(QStringLiteral("codec_name")).toString(), QStringLiteral("aac"));
    EXPECT_EQ(audio.value(QStringLiteral("sample_rate")).toString(), QStringLiteral("48000"));
    EXPECT_EQ(audio.value(QStringLiteral("channels")).toInt(), 2);
    EXPECT_TRUE(QDir(workPath({})).entryList({QStringLiteral(".SlidoviaShare-*")}, QDir::Dirs | QDir::Hidden).isEmpty())
        << "a working folder stayed beside the movie";

    menuInDocument('f', -1); // File > Quit
    if (waitForPrompt(10s))
        answerDontSave();
    ASSERT_TRUE(program->waitForExit(60s));
    // What is normal in a start, a sound and an export is no error: neither on stderr nor in the log.
    const QString standardError = program->standardError();
    EXPECT_FALSE(QRegularExpression(QStringLiteral("(^|\\n)read \\d+ samples")).match(standardError).hasMatch())
        << standardError.toStdString();
    const QString log = program->log();
    for (const char *normal : {"connectedPeers is empty", "which is more than allowed"})
        EXPECT_FALSE(log.contains(QString::fromLatin1(normal))) << normal << " is logged";
    const auto stored = storedPreferences(home.path());
    for (const char *key :
         {"defaultExportWidth", "defaultExportHeight", "defaultExportFramerate", "defaultExportPixelAspectRatio",
          "defaultExportRenderMode", "defaultReduceAliasingArtefacts", "defaultExportVideoCodec",
          "defaultExportFileFormat", "defaultExportProfileLevel", "defaultExportVideoBitrate",
          "defaultExportAutomaticBitrate", "defaultExportKeyframeInterval", "defaultExportAutomaticKeyframeInterval",
          "defaultExportVideoQuality", "defaultExportAudioCodec", "defaultExportAudioChannels",
          "defaultExportAudioSampleRate", "defaultExportAudioBitrate", "defaultExportAudioBitdepth"})
        EXPECT_TRUE(stored.contains(QString::fromLatin1(key))) << key << " was not stored";
    EXPECT_EQ(stored.value(QStringLiteral("defaultExportWidth")), QStringLiteral("1280"));
    EXPECT_EQ(stored.value(QStringLiteral("defaultExportHeight")), QStringLiteral("720"));
    EXPECT_EQ(stored.value(QStringLiteral("defaultExportFramerate")), QStringLiteral("25.0"));
    EXPECT_EQ(stored.value(QStringLiteral("defaultExportFileFormat")), QStringLiteral("2"));
}

// A ProRes master of a short show: Share > ProRes Movie…, ProRes 422 HQ at 720p and 30 frames a second,
// Continue, the file named in the save panel, the render page, Done. The slides are made 1.5 s long by
// the program's default slide duration, so the movie stays small.
TEST_F(Journey, AProResMovieIsAQuickTimeMovieOfTheChosenCodecAndSize)
{
    const auto window = createShortShowOfOnePicture(QStringLiteral("Master"));
    ASSERT_TRUE(window);

    menuInDocument('a', -2); // Share > ProRes Movie… (above Custom Movie…)
    const auto sheet = desktop->waitForWindowTitled(QStringLiteral("ProRes Movie"), 20s);
    ASSERT_TRUE(sheet) << "the sharing assistant did not open";
    pause(800ms);
    keep(QStringLiteral("prores-options"));
    // A 16:9 show without chapters: the codec, the size and the frame rate, one Tab each.
    desktop->key(QStringLiteral("Tab"));
    desktop->key(QStringLiteral("Home")); // ProRes 422
    desktop->key(QStringLiteral("Down")); // ProRes 422 HQ
    pause(300ms);
    desktop->key(QStringLiteral("Tab"));
    desktop->key(QStringLiteral("Home")); // 480p
    desktop->key(QStringLiteral("Down")); // 720p
    pause(300ms);
    desktop->key(QStringLiteral("Tab"));
    desktop->key(QStringLiteral("Home")); // 25 fps
    desktop->key(QStringLiteral("Down")); // 30 fps
    pause(500ms);
    keep(QStringLiteral("prores-options-chosen"));
    desktop->key(QStringLiteral("Return"));

    const QString moviePath = workPath(QStringLiteral("Master.mov"));
    ASSERT_TRUE(chooseInFileDialog(*desktop, QStringLiteral("Choose Destination"), moviePath))
        << "no save panel for the movie";
    pause(500ms);
    keep(QStringLiteral("prores-destination"));
    desktop->focus(*sheet);
    desktop->key(QStringLiteral("Return"));

    pause(1000ms);
    keep(QStringLiteral("prores-render"));
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(moviePath); }, 180s, 500ms)) << "no movie was written";
    EXPECT_TRUE(
        waitUntil([&] { return lightPixels(desktop->screenshot(), sharingForwardButton(*sheet)) > 40; }, 30s, 200ms))
        << "the assistant does not come to its finish page";
    keep(QStringLiteral("prores-finish"));
    desktop->focus(*sheet);
    desktop->key(QStringLiteral("Return")); // Done
    EXPECT_TRUE(desktop->waitForWindowGone(sheet->id, 10s)) << "the assistant stays open after Done";

    const QJsonObject movie = probe(moviePath);
    const QJsonObject video = stream(movie, QStringLiteral("video"));
    EXPECT_TRUE(movie.value(QStringLiteral("format"))
                    .toObject()
                    .value(QStringLiteral("format_name"))
                    .toString()
                    .split(u',')
                    .contains(QStringLiteral("mov")));
    EXPECT_EQ(video.value(QStringLiteral("codec_name")).toString(), QStringLiteral("prores"));
    EXPECT_EQ(video.value(QStringLiteral("profile")).toString(), QStringLiteral("HQ"));
    EXPECT_EQ(video.value(QStringLiteral("width")).toInt(), 1280);
    EXPECT_EQ(video.value(QStringLiteral("height")).toInt(), 720);
    EXPECT_EQ(video.value(QStringLiteral("r_frame_rate")).toString(), QStringLiteral("30/1"));
    const int frames = video.value(QStringLiteral("nb_read_frames")).toString().toInt();
    // (the 1.5 s slide and the closing fade of a second) × 30
    EXPECT_EQ(frames, 75);
    EXPECT_TRUE(QDir(workPath({})).entryList({QStringLiteral(".SlidoviaShare-*")}, QDir::Dirs | QDir::Hidden).isEmpty())
        << "a working folder stayed beside the movie";

    menuInDocument('f', -1); // File > Quit
    if (waitForPrompt(10s))
        answerDontSave();
    expectCleanExit(60s);
}

// After a custom movie at 24 frames a second (Done keeps that rate as the default), Share > TV… offers
// 25, 30, 50 and 60 only: its Frame rate pop-up shows 25, the nearest, and the TV movie has the rate the page
// showed.
TEST_F(Journey, ATvMovieAfterACustomMovieAt24FpsHasTheRateItsPageShows)
{
    const auto window = createShortShowOfOnePicture(QStringLiteral("Harbour"));
    ASSERT_TRUE(window);

    // Share > Custom Movie…: 640 × 360 at 24 frames a second.
    const QString customPath = workPath(QStringLiteral("Harbour.mov"));
    ASSERT_TRUE(shareCustomMovie(customPath, {640, 360}, QStringLiteral("24"))) << "no custom movie was made";
    EXPECT_EQ(stream(probe(customPath), QStringLiteral("video")).value(QStringLiteral("r_frame_rate")).toString(),
              QStringLiteral("24/1"));

    // Share > TV…: the page as it opens, its pop-ups untouched, then Continue.
    menuInDocument('a', -5);
    const auto sheet = desktop->waitForWindowTitled(QStringLiteral("TV"), 20s);
    ASSERT_TRUE(sheet) << "the TV sharing assistant did not open";
    pause(800ms);
    keep(QStringLiteral("tv-options"));
    desktop->key(QStringLiteral("Return"));
    const QString tvPath = workPath(QStringLiteral("Harbour TV.mov"));
    ASSERT_TRUE(chooseInFileDialog(*desktop, QStringLiteral("Choose Destination"), tvPath))
        << "no save panel for the TV movie";
    pause(500ms);
    desktop->focus(*sheet);
    desktop->key(QStringLiteral("Return"));
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(tvPath); }, 180s, 500ms)) << "no TV movie was written";
    EXPECT_TRUE(
        waitUntil([&] { return lightPixels(desktop->screenshot(), sharingForwardButton(*sheet)) > 40; }, 30s, 200ms))
        << "the TV assistant does not come to its finish page";
    desktop->focus(*sheet);
    desktop->key(QStringLiteral("Return")); // Done
    EXPECT_TRUE(desktop->waitForWindowGone(sheet->id, 10s)) << "the TV assistant stays open after Done";
    EXPECT_EQ(stream(probe(tvPath), QStringLiteral("video")).value(QStringLiteral("r_frame_rate")).toString(),
              QStringLiteral("25/1"))
        << "the TV movie does not have the rate its page showed";

    menuInDocument('f', -1); // File > Quit
    if (waitForPrompt(10s))
        answerDontSave();
    expectCleanExit(60s);
}
