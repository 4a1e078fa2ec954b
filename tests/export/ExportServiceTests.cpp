#include "ExportTestSupport.h"

#include "SVExportController.h"
#include "SVExportError.h"
#include "SVExportServiceController.h"
#include "SVExportStep.h"
#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVVideoObject.h"
#include "model/SVTransform.h"
#include "platform/foundation/ThreadSplit.h"
#include "platform/media/MediaFixtures.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSlideObject.h"
#include "support/ImageDifference.h"
#include "support/Orientation.h"
#include "support/TestSupport.h"

#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <sched.h>
#include <vector>

// This file's own names, apart from those of the test files compiled with it.
namespace export_service_tests {

namespace {

// Records every report, from whatever thread it comes.
class RecordingDelegate : public SVExportDelegate {
public:
    void willStartExporting() override { add("start"); }
    void setExportStep(int64_t step) override
    {
        add(QStringLiteral("step %1").arg(step));
        if (onStep)
            onStep(step);
    }
    void setExportProgress(double progress) override
    {
        std::lock_guard lock(mutex);
        progresses.push_back(progress);
    }
    void setExportThumbnail(const QByteArray &jpeg) override
    {
        std::lock_guard lock(mutex);
        thumbnails.push_back(jpeg);
    }
    void setExportError(const SVExportErrorInfo &error) override
    {
        add(QStringLiteral("error %1").arg(error.code));
        std::lock_guard lock(mutex);
        errors.push_back(error);
    }
    void didFinishExporting() override { add("finish"); }

    QStringList events() const
    {
        std::lock_guard lock(mutex);
        return m_events;
    }
    bool ended() const
    {
        const QStringList all = events();
        const int cleanups = int(all.count("step 8"));
        return cleanups > 0 && (all.last() == "step 8" || all.last().startsWith("error"));
    }

    std::function<void(int64_t)> onStep;
    mutable std::mutex mutex;
    std::vector<double> progresses;
    std::vector<QByteArray> thumbnails;
    std::vector<SVExportErrorInfo> errors;

private:
    void add(const QString &event)
    {
        std::lock_guard lock(mutex);
        m_events << event;
    }
    QStringList m_events;
};

struct Export {
    std::shared_ptr<SVExportController> controller;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();

    void run()
    {
        controller->setDelegate(delegate);
        controller->exportMovie();
        ASSERT_TRUE(testsupport::spinUntil([&] { return delegate->ended(); }, std::chrono::seconds(120)));
        testsupport::drainMainQueue();
    }
};

SVExportSettings tinySettings(const QString &folder)
{
    SVExportSettings settings;
    settings.render.width = 160;
    settings.render.height = 90;
    settings.render.framerate = SVFrameRate::fromStored(30);
    settings.render.fadeDuration = 0.5;
    settings.video.fileFormat = SVExportSettings::Video::FileFormat::mp4;
    settings.file.tmpFolderURL = QUrl::fromLocalFile(QDir(folder).filePath("work"));
    settings.file.tmpFileURL = QUrl::fromLocalFile(QDir(folder).filePath("work/movie.mp4"));
    settings.file.dstFileURL = QUrl::fromLocalFile(QDir(folder).filePath("Show.mp4"));
    return settings;
}

QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// The whole road: two coloured slides become a movie of the right frames, colours and length, with the
// steps, progress and thumbnails reported in order, and nothing left behind.
TEST(ExportService, aShowBecomesAMovieWithItsFramesAndColours)
{
    const QString folder = testsupport::temporaryFolder();
    const auto document = exporttest::colourShow(folder, {QColor(220, 40, 40), QColor(40, 60, 220)}, 1.0);
    Export job{SVExportController::create(tinySettings(folder))};
    job.controller->setDocument(document);
    job.run();
    EXPECT_EQ(job.delegate->events(), (QStringList{"start", "step 1", "step 2", "step 3", "step 4", "step 5", "step 6",
                                                   "step 6", "step 7", "step 9", "finish", "step 8"}));
    EXPECT_EQ(document->mode(), SVControllerMode::authoring);

    const QString movie = QDir(folder).filePath("Show.mp4");
    const exporttest::Probe probe = exporttest::probe(movie);
    ASSERT_TRUE(probe.ok);
    EXPECT_EQ(probe.video.value("codec_name").toString(), "h264");
    EXPECT_EQ(probe.video.value("nb_read_frames").toString(), "75"); // (2 s + 0.5 s) × 30
    EXPECT_EQ(probe.video.value("r_frame_rate").toString(), "30/1");
    EXPECT_NEAR(probe.format.value("duration").toString().toDouble(), 2.5, 0.01);
    EXPECT_TRUE(probe.audio.isEmpty());
    const QImage first = exporttest::decodedFrame(movie, 10);
    const QImage second = exporttest::decodedFrame(movie, 40);
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_TRUE(exporttest::near(first.pixelColor(80, 45), QColor(220, 40, 40), 12))
        << first.pixelColor(80, 45).name().toStdString();
    EXPECT_TRUE(exporttest::near(second.pixelColor(80, 45), QColor(40, 60, 220), 12))
        << second.pixelColor(80, 45).name().toStdString();

    std::lock_guard lock(job.delegate->mutex);
    EXPECT_EQ(job.delegate->progresses, (std::vector<double>{0.0, 30.0 / 75.0, 60.0 / 75.0}));
    ASSERT_EQ(job.delegate->thumbnails.size(), 3u);
    EXPECT_EQ(QImage::fromData(job.delegate->thumbnails[0], "JPEG").size(), QSize(26, 15));
    EXPECT_EQ(filesUnder(folder), (QStringList{"Show.mp4", "colour0.png", "colour1.png"}));
}

// The movie's frames and the progress thumbnails show the picture the right way up and round.
TEST(ExportService, theMovieAndItsThumbnailsShowThePictureUpright)
{
    const QString folder = testsupport::temporaryFolder();
    const auto document = exporttest::colourShow(folder, {Qt::black}, 1.0);
    // The slide's picture, an eighth of the stage on each side, painted over with the four quarters and made
    // to fill the frame.
    orientation::writeQuarters(QDir(folder).filePath("colour0.png"), QSize(240, 135));
    const auto layer = document->slideObjects()[0]->visualObjects()[0];
    layer->setTransforms({std::make_shared<SVTransform>(0.0, 0.0, 8.0, 0.0)});
    Export job{SVExportController::create(tinySettings(folder))};
    job.controller->setDocument(document);
    job.run();
    const QString movie = QDir(folder).filePath("Show.mp4");
    const QImage frame = exporttest::decodedFrame(movie, 10);
    EXPECT_TRUE(orientation::showsQuartersUpright(frame, QRectF(0, 0, 160, 90)));
    std::lock_guard lock(job.delegate->mutex);
    ASSERT_FALSE(job.delegate->thumbnails.empty());
    const QImage thumbnail = QImage::fromData(job.delegate->thumbnails.front(), "JPEG");
    EXPECT_TRUE(orientation::showsQuartersUpright(thumbnail, QRectF(QPointF(), thumbnail.size())));
}

// The 4:2:0 planes made on the GPU give the movie of the writer's own conversion: the same frames, upright,
// in their colours, with the same progress thumbnails.
TEST(ExportService, framePlanesMadeOnTheGpuGiveTheMovieOfTheCpuConversion)
{
    using Planes = SVExportServiceController::FramePlanes;
    std::map<Planes, QImage> frames;
    std::map<Planes, QString> tags;
    for (const Planes where : {Planes::cpu, Planes::gpu}) {
        SCOPED_TRACE(int(where));
        const QString folder = testsupport::temporaryFolder();
        const auto document = exporttest::colourShow(folder, {Qt::black}, 1.0);
        orientation::writeQuarters(QDir(folder).filePath("colour0.png"), QSize(240, 135));
        document->slideObjects()[0]->visualObjects()[0]->setTransforms(
            {std::make_shared<SVTransform>(0.0, 0.0, 8.0, 0.0)});
        SVExportServiceController::framePlanes = where;
        Export job{SVExportController::create(tinySettings(folder))};
        job.controller->setDocument(document);
        job.run();
        SVExportServiceController::framePlanes = Planes::automatic;
        const QString movie = QDir(folder).filePath("Show.mp4");
        const exporttest::Probe probe = exporttest::probe(movie);
        ASSERT_TRUE(probe.ok);
        EXPECT_EQ(probe.video.value("nb_read_frames").toString(), "45"); // (1 s + 0.5 s) × 30
        tags[where] = probe.video.value("color_space").toString() + QLatin1Char(' ') +
                      probe.video.value("color_range").toString();
        frames[where] = exporttest::decodedFrame(movie, 10);
        EXPECT_TRUE(orientation::showsQuartersUpright(frames[where], QRectF(0, 0, 160, 90)));
        std::lock_guard lock(job.delegate->mutex);
        ASSERT_EQ(job.delegate->thumbnails.size(), 2u);
        const QImage thumbnail = QImage::fromData(job.delegate->thumbnails.back(), "JPEG");
        EXPECT_EQ(thumbnail.size(), QSize(26, 15));
        EXPECT_TRUE(orientation::showsQuartersUpright(thumbnail, QRectF(QPointF(), thumbnail.size())));
    }
    // Encoded twice from planes within 1 of each other: alike within the encoder's own losses.
    EXPECT_LE(testsupport::largestDifference(frames[Planes::gpu], frames[Planes::cpu]), 8);
    EXPECT_EQ(tags[Planes::gpu], tags[Planes::cpu]);
    // A frame this small is standard definition: BT.601, which the GPU's conversion then uses too.
    EXPECT_EQ(tags[Planes::gpu], "smpte170m tv");
}

TEST(ExportService, withoutDocumentOrSourceTheLoadFails)
{
    Export job{SVExportController::create(tinySettings(testsupport::temporaryFolder()))};
    job.run();
    EXPECT_EQ(job.delegate->events(), (QStringList{"start", "step 1", "step 8", "error 0"}));
}

// A cancel while frames are written ends as cancelled: the user's file stays, nothing is left behind.
TEST(ExportService, aCancelWhileRenderingKeepsTheUsersFileAndLeavesNothing)
{
    const QString folder = testsupport::temporaryFolder();
    const auto document = exporttest::colourShow(folder, {Qt::red, Qt::green, Qt::blue}, 2.0);
    const QString existing = QDir(folder).filePath("Show.mp4");
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's earlier movie");
    }
    Export job{SVExportController::create(tinySettings(folder))};
    job.controller->setDocument(document);
    std::atomic<bool> asked{false};
    job.delegate->onStep = [&](int64_t step) {
        if (step == toRaw(SVExportStep::renderVideo) && !asked.exchange(true))
            job.controller->cancel();
    };
    job.run();
    const QStringList events = job.delegate->events();
    EXPECT_TRUE(events.contains("step 10"));
    EXPECT_FALSE(events.contains("finish"));
    EXPECT_EQ(events.last(), "error 7");
    for (const auto &error : job.delegate->errors)
        EXPECT_TRUE(error.isUserCanceled());
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "the user's earlier movie");
    EXPECT_EQ(filesUnder(folder), (QStringList{"Show.mp4", "colour0.png", "colour1.png", "colour2.png"}));
}

// An unwritable destination is a clear error; the temporary movie and working folder are gone.
TEST(ExportService, anUnwritableDestinationFailsAndCleansUp)
{
    const QString folder = testsupport::temporaryFolder();
    const auto document = exporttest::colourShow(folder, {Qt::red}, 0.5);
    SVExportSettings settings = tinySettings(folder);
    settings.file.dstFileURL = QUrl::fromLocalFile(QDir(folder).filePath("no such folder/Show.mp4"));
    Export job{SVExportController::create(settings)};
    job.controller->setDocument(document);
    job.run();
    const QStringList events = job.delegate->events();
    EXPECT_TRUE(events.contains("step 7"));
    EXPECT_FALSE(events.contains("finish"));
    ASSERT_EQ(job.delegate->errors.size(), 1u);
    EXPECT_FALSE(job.delegate->errors[0].description.isEmpty());
    EXPECT_EQ(filesUnder(folder), QStringList{"colour0.png"});
}

// The working folder the settings name is never emptied: only the export's own folder inside it goes.
TEST(ExportService, theStoredWorkingFolderKeepsWhatItHeld)
{
    const QString folder = testsupport::temporaryFolder();
    const auto document = exporttest::colourShow(folder, {Qt::red}, 0.5);
    QDir().mkpath(QDir(folder).filePath("work"));
    QFile keep(QDir(folder).filePath("work/keep.txt"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("mine");
    keep.close();
    Export job{SVExportController::create(tinySettings(folder))};
    job.controller->setDocument(document);
    job.run();
    EXPECT_TRUE(job.delegate->events().contains("finish"));
    EXPECT_EQ(filesUnder(folder), (QStringList{"Show.mp4", "colour0.png", "work/keep.txt"}));
}

// A temporary movie named as the destination is written elsewhere first, so a failure cannot destroy it.
TEST(ExportService, aTemporaryFileThatIsTheDestinationNeverOverwritesItEarly)
{
    const QString folder = testsupport::temporaryFolder();
    const auto document = exporttest::colourShow(folder, {Qt::red}, 0.5);
    SVExportSettings settings = tinySettings(folder);
    settings.file.tmpFileURL = settings.file.dstFileURL;
    Export job{SVExportController::create(settings)};
    job.controller->setDocument(document);
    job.run();
    EXPECT_TRUE(job.delegate->events().contains("finish"));
    EXPECT_EQ(exporttest::probe(QDir(folder).filePath("Show.mp4")).video.value("nb_read_frames").toString(), "30");
}

TEST(ExportService, renderScaleKeepsFullScaleAboveTwoThirdsOfTheStage)
{
    SVExportSettings::Render render;
    render.width = 1920;
    render.height = 1080;
    EXPECT_DOUBLE_EQ(SVExportServiceController::renderScaleFor(render, 3840, 2160), 0.5);
    render.width = 2688;
    render.height = 1512;
    EXPECT_DOUBLE_EQ(SVExportServiceController::renderScaleFor(render, 3840, 2160), 1.0);
    render.mode = SVRenderMode::crop;
    render.width = 1080;
    render.height = 1080;
    EXPECT_DOUBLE_EQ(SVExportServiceController::renderScaleFor(render, 1920, 1080), 1.0);
}

// The options x264 wrote into the movie's stream (its "threads=… rc_lookahead=…" line), by name.
std::map<QString, int> encoderOptions(const QString &movie)
{
    QFile file(movie);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const qsizetype start = bytes.indexOf("options: ");
    if (start < 0)
        return {};
    std::map<QString, int> options;
    const QByteArray line = bytes.mid(start + 9, bytes.indexOf('\0', start) - start - 9);
    for (const QByteArray &option : line.split(' ')) {
        const QList<QByteArray> parts = option.split('=');
        bool ok = false;
        if (const int value = parts.size() == 2 ? parts[1].toInt(&ok) : 0; ok)
            options[QString::fromLatin1(parts[0])] = value;
    }
    return options;
}

// Where the settings leave them open, the export's H.264 encoder gets x264's own threads and look-ahead (one and
// a half threads a core, the preset's look-ahead) as far as they fit its share of frames: above eight cores the
// look-ahead shortens first, to no fewer than 16 frames, then the threads stop at 18. Threads the settings name
// stay, with the look-ahead that fits beside them; a faster preset keeps its shorter look-ahead, and other codecs
// keep their own choices.
TEST(ExportService, theH264EncoderGetsX264sOwnThreadsAndLookAheadWhereTheyFit)
{
    using Codec = platform::media::MovieWriter::VideoCodec;
    const struct {
        Codec codec;
        QString preset;
        int settingsThreads;
        int cores;
        int threads;
        int lookahead;
    } cases[] = {
        {Codec::h264, "medium", 0, 0, 1, 40},   {Codec::h264, "medium", 0, 1, 1, 40},
        {Codec::h264, "medium", 0, 2, 3, 40},   {Codec::h264, "medium", 0, 3, 4, 40},
        {Codec::h264, "medium", 0, 8, 12, 40},  {Codec::h264, "medium", 0, 9, 13, 36},
        {Codec::h264, "medium", 0, 11, 16, 24}, {Codec::h264, "medium", 0, 12, 18, 16},
        {Codec::h264, "medium", 0, 15, 18, 16}, {Codec::h264, "medium", 0, 64, 18, 16},
        {Codec::h264, "medium", 3, 15, 3, 40},  {Codec::h264, "medium", 30, 15, 30, 16},
        {Codec::h264, "veryfast", 0, 3, 4, 10}, {Codec::h264, "unknown", 0, 3, 4, 16},
        {Codec::hevc, "medium", 0, 15, 0, 0},
    };
    for (const auto &c : cases) {
        platform::media::MovieWriter::VideoSettings video;
        video.codec = c.codec;
        video.preset = c.preset;
        video.encoderThreads = c.settingsThreads;
        SVExportServiceController::boundEncoderFrames(video, c.cores);
        EXPECT_EQ(video.encoderThreads, c.threads)
            << c.cores << " cores, " << c.settingsThreads << " set, " << c.preset.toStdString();
        EXPECT_EQ(video.lookaheadFrames, c.lookahead)
            << c.cores << " cores, " << c.settingsThreads << " set, " << c.preset.toStdString();
    }
}

// The cores the calling thread may run on, narrowed to the first `count` of them while it lives; what x264 counts
// when it picks its own threads.
class FirstCoresOnly {
public:
    explicit FirstCoresOnly(int count)
    {
        CPU_ZERO(&m_before);
        m_kept = sched_getaffinity(0, sizeof m_before, &m_before) == 0;
        cpu_set_t narrowed;
        CPU_ZERO(&narrowed);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu)
            if (CPU_ISSET(cpu, &m_before)) {
                CPU_SET(cpu, &narrowed);
                ++taken;
            }
        m_narrowed = m_kept && CPU_COUNT(&narrowed) == count && sched_setaffinity(0, sizeof narrowed, &narrowed) == 0;
    }
    ~FirstCoresOnly()
    {
        if (m_kept)
            sched_setaffinity(0, sizeof m_before, &m_before);
    }
    bool narrowed() const { return m_narrowed; }

private:
    cpu_set_t m_before;
    bool m_kept = false;
    bool m_narrowed = false;
};

// On a small machine everything x264 would choose for itself fits: the export's encoder runs with x264's own
// threads and look-ahead, those of a plain encoding of the same pictures on the same cores.
TEST(ExportService, onTwoAndThreeCoresTheH264EncoderRunsAsX264WouldChoose)
{
    // Encodes on the process's cores as they stand and compares.
    const auto expectX264sOwnChoice = [] {
        const QString folder = testsupport::temporaryFolder();
        // Tall enough that x264 takes every thread it picks (it caps frame threads by the rows of blocks).
        const auto written = [&](int threads, int lookahead) {
            platform::media::MovieWriter::Settings settings;
            settings.path = QDir(folder).filePath(QStringLiteral("%1-%2.mp4").arg(threads).arg(lookahead));
            settings.container = QStringLiteral("mp4");
            settings.video.width = 1280;
            settings.video.height = 720;
            settings.video.encoderThreads = threads;
            settings.video.lookaheadFrames = lookahead;
            {
                platform::media::MovieWriter writer(settings);
                QImage picture(1280, 720, QImage::Format_ARGB32);
                picture.fill(QColor(200, 90, 40));
                for (int frame = 0; frame < 2; ++frame)
                    writer.appendVideoFrame(
                        QByteArray(reinterpret_cast<const char *>(picture.constBits()), picture.sizeInBytes()),
                        int(picture.bytesPerLine()), false);
                writer.finish();
            }
            return encoderOptions(settings.path);
        };
        const std::map<QString, int> own = written(0, 0);
        platform::media::MovieWriter::VideoSettings chosen;
        SVExportServiceController::boundEncoderFrames(chosen, platform::usableCores());
        const std::map<QString, int> exported = written(chosen.encoderThreads, chosen.lookaheadFrames);
        ASSERT_TRUE(own.count("threads") && own.count("rc_lookahead"));
        EXPECT_EQ(exported.at("threads"), own.at("threads"));
        EXPECT_EQ(exported.at("rc_lookahead"), own.at("rc_lookahead"));
        EXPECT_EQ(exported.at("lookahead_threads"), own.at("lookahead_threads"));
    };
    int checked = 0;
    for (const int cores : {2, 3}) {
        SCOPED_TRACE(cores);
        const FirstCoresOnly only(cores);
        if (!only.narrowed())
            continue;
        ++checked;
        ASSERT_EQ(platform::usableCores(), cores);
        expectX264sOwnChoice();
    }
    // A process held to one core cannot be given two: the same holds on the one it has.
    if (checked == 0)
        expectX264sOwnChoice();
}

// What the export chooses reaches the encoder: the options x264 writes into the movie.
TEST(ExportService, theH264EncoderRunsWithTheChosenThreadsAndLookAhead)
{
    for (const int settingsThreads : {0, 3}) {
        SCOPED_TRACE(settingsThreads);
        const QString folder = testsupport::temporaryFolder();
        // Tall enough that x264 takes every thread it is given (it caps frame threads by the rows of blocks).
        const auto document = exporttest::colourShow(folder, {QColor(200, 90, 40)}, 0.2, 1280, 720);
        SVExportSettings settings = tinySettings(folder);
        settings.render.width = 1280;
        settings.render.height = 720;
        settings.video.encoderThreads = settingsThreads;
        platform::media::MovieWriter::VideoSettings expected;
        expected.encoderThreads = settingsThreads;
        SVExportServiceController::boundEncoderFrames(expected, platform::usableCores());
        Export job{SVExportController::create(settings)};
        job.controller->setDocument(document);
        job.run();
        ASSERT_TRUE(job.delegate->events().contains("finish")) << job.delegate->events().join(", ").toStdString();
        const std::map<QString, int> options = encoderOptions(QDir(folder).filePath("Show.mp4"));
        ASSERT_TRUE(options.count("threads") && options.count("rc_lookahead"));
        EXPECT_EQ(options.at("threads"), expected.encoderThreads);
        EXPECT_EQ(options.at("rc_lookahead"), expected.lookaheadFrames);
    }
}

TEST(ExportService, cancelBeforeTheExportDoesNothing)
{
    const auto service = std::make_shared<SVExportServiceController>(SVExportSettings{});
    service->cancel();
    EXPECT_FALSE(service->error());
    EXPECT_FALSE(service->isExporting());
}

} // namespace

namespace {

std::shared_ptr<SVAudioObject> addSound(const std::shared_ptr<SVDocument> &document, const QString &path,
                                        qint64 lifetime)
{
    const auto &slide = document->slideObjects().front();
    auto audio = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
    SVMediaObject::MediaValues values = audio->mediaValues();
    values.workingFileRef = SVMediaFileRef::make(QUrl::fromLocalFile(path));
    values.lifetime = lifetime;
    audio->setMediaValues(values);
    auto items = slide->audioObjects();
    items.push_back(audio);
    slide->setAudioObjects(items);
    return audio;
}

// A sound item reaches the movie as a stereo track of the chosen codec, as long as it sounds in the show.
TEST(ExportService, aSoundItemBecomesTheMoviesStereoTrack)
{
    const QString folder = testsupport::temporaryFolder();
    const auto document = exporttest::colourShow(folder, {Qt::red, Qt::blue}, 1.0);
    const QString tone = QDir(folder).filePath("tone.wav");
    mediafixtures::writeTone(tone, 5.0);
    addSound(document, tone, 2);
    SVExportSettings settings = tinySettings(folder);
    settings.audio.codec = SVExportSettings::Audio::Codec::AAC;
    Export job{SVExportController::create(settings)};
    job.controller->setDocument(document);
    job.run();
    ASSERT_TRUE(job.delegate->events().contains("finish")) << job.delegate->events().join(", ").toStdString();
    const exporttest::Probe probe = exporttest::probe(QDir(folder).filePath("Show.mp4"));
    ASSERT_TRUE(probe.ok);
    EXPECT_EQ(probe.audio.value("codec_name").toString(), "aac");
    EXPECT_EQ(probe.audio.value("channel_layout").toString(), "stereo");
    EXPECT_EQ(probe.audio.value("sample_rate").toString(), "48000");
    const double seconds = probe.audio.value("duration").toString().toDouble();
    EXPECT_GT(seconds, 1.9);
    EXPECT_LT(seconds, 2.6);
}

// A sound whose file is gone is a clear error before any frame is written; nothing is left behind.
TEST(ExportService, aMissingSoundFileIsAPrepareError)
{
    const QString folder = testsupport::temporaryFolder();
    const auto document = exporttest::colourShow(folder, {Qt::red}, 1.0);
    addSound(document, QDir(folder).filePath("gone.wav"), 1);
    Export job{SVExportController::create(tinySettings(folder))};
    job.controller->setDocument(document);
    job.run();
    const QStringList events = job.delegate->events();
    EXPECT_EQ(events.mid(events.size() - 3), (QStringList{"step 4", "step 8", "error 1"}));
    EXPECT_EQ(filesUnder(folder), QStringList{"colour0.png"});
}

} // namespace

namespace {

// A cancel at any step before the movie is in place ends as cancelled, with the user's file as it was and
// nothing left behind; once the movie has replaced it a cancel is too late and changes nothing.
TEST(ExportService, aCancelAtAnyStepEndsCancelledUntilTheMovieIsInPlace)
{
    for (const int64_t at : {2, 3, 4, 7, 9}) {
        SCOPED_TRACE(at);
        const QString folder = testsupport::temporaryFolder();
        const auto document = exporttest::colourShow(folder, {Qt::red}, 0.5);
        const QString existing = QDir(folder).filePath("Show.mp4");
        {
            QFile file(existing);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("earlier");
        }
        Export job{SVExportController::create(tinySettings(folder))};
        job.controller->setDocument(document);
        std::atomic<bool> asked{false};
        job.delegate->onStep = [&](int64_t step) {
            if (step == at && !asked.exchange(true))
                job.controller->cancel();
        };
        job.run();
        const QStringList events = job.delegate->events();
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        if (at == 9) {
            EXPECT_FALSE(events.contains("step 10"));
            EXPECT_TRUE(events.contains("finish"));
            EXPECT_NE(file.readAll(), "earlier");
        } else {
            EXPECT_TRUE(events.contains("step 10"));
            EXPECT_FALSE(events.contains("finish"));
            EXPECT_EQ(events.last(), "error 7");
            EXPECT_EQ(file.readAll(), "earlier");
        }
        EXPECT_EQ(filesUnder(folder), (QStringList{"Show.mp4", "colour0.png"}));
        EXPECT_EQ(document->mode(), SVControllerMode::authoring);
    }
}

} // namespace

namespace {

// The caller may let go of its delegate: the export runs to its end and cleans up, its reports dropped.
TEST(ExportController, anExportWhoseDelegateIsGoneStillRunsToItsEnd)
{
    const QString folder = testsupport::temporaryFolder();
    const auto document = exporttest::colourShow(folder, {Qt::red}, 0.5);
    const auto controller = SVExportController::create(tinySettings(folder));
    controller->setDocument(document);
    {
        const auto gone = std::make_shared<RecordingDelegate>();
        controller->setDelegate(gone);
    }
    controller->exportMovie();
    EXPECT_EQ(document->mode(), SVControllerMode::export_);
    ASSERT_TRUE(testsupport::spinUntil([&] { return controller->serviceController()->step() == SVExportStep::cleanup; },
                                       std::chrono::seconds(120)));
    testsupport::drainMainQueue();
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath("Show.mp4")));
    EXPECT_EQ(document->mode(), SVControllerMode::authoring);
}

} // namespace

namespace {

// A video layer shows, in each movie frame, the movie's frame of that moment.
TEST(ExportService, aVideoLayerShowsItsFrameOfEachMoment)
{
    const QString folder = testsupport::temporaryFolder();
    const auto document = exporttest::colourShow(folder, {Qt::black}, 1.0);
    const QString movie = QDir(folder).filePath("numbered.mp4");
    mediafixtures::writeNumberedMovie(movie, 10, 640, 360);
    auto video = SVModelObject::make<SVVideoObject>(nullptr, nullptr);
    SVMediaObject::MediaValues values = video->mediaValues();
    values.workingFileRef = SVMediaFileRef::make(QUrl::fromLocalFile(movie));
    values.lifetime = 1;
    video->setMediaValues(values);
    document->slideObjects().front()->insertObjectInVisualObjects(video, 1);
    SVExportSettings settings = tinySettings(folder);
    settings.render.fadeDuration = 0.0;
    Export job{SVExportController::create(settings)};
    job.controller->setDocument(document);
    job.run();
    ASSERT_TRUE(job.delegate->events().contains("finish")) << job.delegate->events().join(", ").toStdString();
    // Picture n of the movie (from n / 10 s on) has luma 36 + 20 n.
    for (const int frame : {3, 15, 27}) {
        const int picture = frame / 3;
        const int grey = std::clamp(int(std::lround((36.0 + 20.0 * picture - 16.0) * 255.0 / 219.0)), 0, 255);
        const QImage image = exporttest::decodedFrame(QDir(folder).filePath("Show.mp4"), frame);
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(exporttest::near(image.pixelColor(88, 50), QColor(grey, grey, grey), 14))
            << frame << " " << image.pixelColor(88, 50).name().toStdString() << " for grey " << grey;
    }
}

} // namespace

} // namespace export_service_tests
