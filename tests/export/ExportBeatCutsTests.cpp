// A show advanced by the markers of the beat analysis becomes a movie whose cuts fall on the beats of its song.

#include "ExportTestSupport.h"

#include "SVExportController.h"
#include "analysis/AnalysisController.h"
#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "model/SVAudioMarker.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"
#include "support/TestSupport.h"

#include "core/analysis/BeatSignals.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Tells when the export has ended, well or not.
class EndDelegate : public SVExportDelegate {
public:
    void willStartExporting() override {}
    void setExportStep(int64_t) override {}
    void setExportProgress(double) override {}
    void setExportThumbnail(const QByteArray &) override {}
    void setExportError(const SVExportErrorInfo &) override { failed = true; }
    void didFinishExporting() override { finished = true; }
    std::atomic<bool> finished{false}, failed{false};
};

// Each frame of the movie as one colour: the mean of its pixels, or of the part of them `filter` keeps.
std::vector<QColor> frameColours(const QString &path, const QString &filter = QStringLiteral("scale=4:4"))
{
    QProcess process;
    process.start(QStringLiteral("ffmpeg"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path, QStringLiteral("-vf"),
                   filter, QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"),
                   QStringLiteral("rgb24"), QStringLiteral("-")});
    std::vector<QColor> colours;
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return colours;
    const QByteArray bytes = process.readAllStandardOutput();
    constexpr int frameBytes = 4 * 4 * 3;
    for (qsizetype at = 0; at + frameBytes <= bytes.size(); at += frameBytes) {
        int sum[3] = {0, 0, 0};
        for (int i = 0; i < frameBytes; ++i)
            sum[i % 3] += uchar(bytes[at + i]);
        colours.emplace_back(sum[0] / 16, sum[1] / 16, sum[2] / 16);
    }
    return colours;
}

// Makes the movie of the show at the rate into `path`; answers whether it was made.
// ProRes keeps each frame's colours to a level, where a few kilobits of H.264 blur them across frames.
bool exportMovie(const std::shared_ptr<SVDocument> &document, const QString &folder, const QString &path,
                 double framesPerSecond)
{
    SVExportSettings settings;
    settings.render.width = 160;
    settings.render.height = 90;
    settings.render.framerate = SVFrameRate::fromStored(framesPerSecond);
    settings.render.fadeDuration = 0.0;
    settings.video.codec = SVExportSettings::Video::Codec::ProRes422HQ;
    settings.video.fileFormat = SVExportSettings::Video::FileFormat::mov;
    settings.file.tmpFolderURL = QUrl::fromLocalFile(QDir(folder).filePath("work"));
    settings.file.tmpFileURL = QUrl::fromLocalFile(QDir(folder).filePath("work/movie.mov"));
    settings.file.dstFileURL = QUrl::fromLocalFile(path);
    const auto controller = SVExportController::create(settings);
    const auto delegate = std::make_shared<EndDelegate>();
    controller->setDelegate(delegate);
    controller->setDocument(document);
    controller->exportMovie();
    if (!testsupport::spinUntil([&] { return delegate->finished || delegate->failed; }, std::chrono::seconds(120)))
        return false;
    testsupport::drainMainQueue();
    return delegate->finished;
}

} // namespace

// A kick every half second for 12 s (120 bpm), each starting a frame of a movie at 30 frames a second: the
// analysis's beats, every one a marker, advance a show of red and blue slides joined by cuts. In the movie each
// cut falls on the first frame at or after its kick (a beat just after its kick put the cut a frame late).
TEST(ExportBeatCuts, eachCutFallsOnTheFirstFrameAtOrAfterItsKick)
{
    using namespace beatsignals;
    const QString folder = testsupport::temporaryFolder();
    constexpr double bpm = 120.0, seconds = 12.0;
    const auto kickSample = [](int64_t offset) {
        const double t = double(offset) / rate;
        return std::sin(2.0 * std::numbers::pi * 60.0 * t) * std::exp(-t * 30.0);
    };
    const QString song = QDir(folder).filePath(QStringLiteral("kicks.wav"));
    writeWav(song, samplesOf(beatSignal(bpm, seconds, kickSample, rate / 4)));
    const std::vector<double> beats = AnalysisController().analyzeAssetForURL(song);
    ASSERT_GE(beats.size(), 20u);

    std::vector<QColor> colours;
    for (size_t i = 0; i <= beats.size(); ++i)
        colours.push_back(i % 2 ? QColor(40, 60, 220) : QColor(220, 40, 40));
    const auto document = exporttest::colourShow(folder, colours, 1.0, 320, 180);
    auto audio = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
    SVMediaObject::MediaValues values = audio->mediaValues();
    values.workingFileRef = SVMediaFileRef::make(QUrl::fromLocalFile(song));
    values.lifetime = qint64(colours.size());
    audio->setMediaValues(values);
    std::vector<std::shared_ptr<SVAudioMarker>> markers;
    for (const double beat : beats)
        markers.push_back(std::make_shared<SVAudioMarker>(beat, true, std::nullopt));
    audio->setAudioMarkers(markers);
    const auto &slides = document->slideObjects();
    slides.front()->setAudioObjects({audio});
    for (size_t i = 0; i + 1 < slides.size(); ++i)
        slides[i]->setContinueType(SVSlideObject::ContinueType::audioMarker);
    document->updateCheckpointTimes();

    ASSERT_TRUE(exportMovie(document, folder, QDir(folder).filePath("Beats.mov"), 30.0)) << "the movie is not made";

    // A cut is where a frame turns from red to blue or back; each beat has its own.
    const std::vector<QColor> frames = frameColours(QDir(folder).filePath("Beats.mov"));
    ASSERT_GT(frames.size(), size_t(seconds * 30.0) - 5);
    const auto red = [](const QColor &colour) { return colour.red() > colour.blue(); };
    std::vector<int> cuts;
    for (size_t i = 1; i < frames.size(); ++i) {
        if (red(frames[i]) != red(frames[i - 1]))
            cuts.push_back(int(i));
    }
    ASSERT_EQ(cuts.size(), beats.size());
    for (size_t i = 0; i < beats.size(); ++i) {
        const double kick = 0.5 * std::round(beats[i] / 0.5);
        EXPECT_EQ(cuts[i], int(std::ceil(kick * 30.0 - 1e-9))) << "the cut on the kick at " << kick << " s";
    }
}

// A show the marker assistant timed, as the menus leave it: red and blue photos going on at the active markers
// of a song (one every bar of 2 s), joined by the transitions of new slides, each slide's duration within the
// sixtieth of a second of its span that the timing leaves alone. In the movie, at each common rate, the picture
// changes first on the first frame at or after each marker: a cut shows the next photo there, a dissolve has
// begun there.
TEST(ExportBeatCuts, eachMarkerTimedSlideChangesOnTheFirstFrameAtOrAfterItsMarker)
{
    using namespace beatsignals;
    const QString folder = testsupport::temporaryFolder();
    const QString song = QDir(folder).filePath(QStringLiteral("song.wav"));
    writeWav(song, samplesOf(beatSignal(120.0, 12.0, tickSample, tickFrames)));
    struct Markers {
        const char *name;
        std::vector<double> times;
    };
    // On the bars to the millisecond, and as the analysis puts them, a few milliseconds before each kick.
    const Markers markerSets[] = {
        {"rounded", {2.5, 4.5, 6.5, 8.5}},
        {"analysed", {2.4961, 4.496, 6.4958, 8.4971}},
    };
    const double rates[] = {24.0, 25.0, 29.97, 30.0};
    const SVTransitionType transitions[] = {SVTransitionType::cut, SVTransitionType::dissolve};
    for (const Markers &markers : markerSets)
        for (const SVTransitionType transition : transitions)
            for (const double rate : rates) {
                SCOPED_TRACE(testing::Message() << markers.name << " markers, " << transition.name().toStdString()
                                                << ", " << rate << " fps");
                const std::vector<QColor> colours{QColor(220, 40, 40), QColor(40, 60, 220), QColor(220, 40, 40),
                                                  QColor(40, 60, 220), QColor(220, 40, 40)};
                const auto document = exporttest::colourShow(folder, colours, 2.0, 320, 180);
                const auto &slides = document->slideObjects();
                for (size_t i = 0; i < slides.size(); ++i) {
                    slides[i]->transitionObject()->setType(transition);
                    slides[i]->transitionObject()->setDuration(transition == SVTransitionType::cut ? 0.0 : 1.0);
                    slides[i]->setDuration(i == 0 ? 2.5 : 2.0);
                }
                auto audio = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
                SVMediaObject::MediaValues values = audio->mediaValues();
                values.workingFileRef = SVMediaFileRef::make(QUrl::fromLocalFile(song));
                values.lifetime = qint64(slides.size());
                audio->setMediaValues(values);
                std::vector<std::shared_ptr<SVAudioMarker>> audioMarkers;
                for (const double time : markers.times)
                    audioMarkers.push_back(std::make_shared<SVAudioMarker>(time, true, std::nullopt));
                audio->setAudioMarkers(audioMarkers);
                audio->setFadeinAutomatic(false);
                audio->setFadeinOffset(0.0);
                slides.front()->setAudioObjects({audio});
                for (size_t i = 0; i + 1 < slides.size(); ++i)
                    slides[i]->setContinueType(SVSlideObject::ContinueType::audioMarker);
                document->updateCheckpointTimes();

                const QString movie = QDir(folder).filePath(QStringLiteral("Bars.mov"));
                QFile::remove(movie);
                ASSERT_TRUE(exportMovie(document, folder, movie, rate)) << "the movie is not made";
                // The middle of the frame, inside the photo.
                const std::vector<QColor> frames = frameColours(movie, QStringLiteral("crop=iw/16:ih/16,scale=4:4"));
                ASSERT_GT(frames.size(), size_t(10.0 * rate));
                // From a frame a third of a second before the marker, where the outgoing photo stands alone, the
                // picture has changed once its blue has moved by more than the movie's noise.
                const SVTime frame = SVFrameRate::fromStored(rate).frameDuration();
                for (const double seconds : markers.times) {
                    const int first = int(std::ceil(seconds / frame.seconds() - 1e-9));
                    const int before = int((seconds - 0.3) / frame.seconds());
                    int changed = before;
                    while (changed + 1 < int(frames.size()) &&
                           std::abs(frames[size_t(changed)].blue() - frames[size_t(before)].blue()) <= 3)
                        ++changed;
                    EXPECT_EQ(changed, first) << "the change at the marker at " << seconds << " s";
                }
            }
}
