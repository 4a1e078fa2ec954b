// A show advanced by the markers of the beat analysis becomes a movie whose cuts fall on the beats of its song.

#include "ExportTestSupport.h"

#include "SVExportController.h"
#include "analysis/AnalysisController.h"
#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "model/SVAudioMarker.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSlideObject.h"
#include "support/TestSupport.h"

#include "core/analysis/BeatSignals.h"

#include <QColor>
#include <QDir>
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

// Each frame of the movie as one colour: the mean of its pixels.
std::vector<QColor> frameColours(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("ffmpeg"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path, QStringLiteral("-vf"),
                   QStringLiteral("scale=4:4"), QStringLiteral("-f"), QStringLiteral("rawvideo"),
                   QStringLiteral("-pix_fmt"), QStringLiteral("rgb24"), QStringLiteral("-")});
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

    SVExportSettings settings;
    settings.render.width = 160;
    settings.render.height = 90;
    settings.render.framerate = SVExportFrameRate::fromStored(30);
    settings.render.fadeDuration = 0.0;
    settings.video.fileFormat = SVExportSettings::Video::FileFormat::mp4;
    settings.file.tmpFolderURL = QUrl::fromLocalFile(QDir(folder).filePath("work"));
    settings.file.tmpFileURL = QUrl::fromLocalFile(QDir(folder).filePath("work/movie.mp4"));
    settings.file.dstFileURL = QUrl::fromLocalFile(QDir(folder).filePath("Beats.mp4"));
    const auto controller = SVExportController::create(settings);
    const auto delegate = std::make_shared<EndDelegate>();
    controller->setDelegate(delegate);
    controller->setDocument(document);
    controller->exportMovie();
    ASSERT_TRUE(
        testsupport::spinUntil([&] { return delegate->finished || delegate->failed; }, std::chrono::seconds(120)));
    testsupport::drainMainQueue();
    ASSERT_TRUE(delegate->finished) << "the movie is not made";

    // A cut is where a frame turns from red to blue or back; each beat has its own.
    const std::vector<QColor> frames = frameColours(QDir(folder).filePath("Beats.mp4"));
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
