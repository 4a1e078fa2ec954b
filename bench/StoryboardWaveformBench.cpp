// The waveform of a 10-minute stereo song under a show of 120 slides of 5 s, in the storyboard's timeline at
// scale 1 (100 points a second: 60,000 sample pairs in 120 segments), each against a baseline in the same run:
// - building the segments and all their paths (as after the samples came in) against one path through the
//   same pairs (aim: 1.5);
// - painting a 1,600-point stretch of the item against drawing the same columns as lines (aim: 2);
// - a relayout that only moves and scales the segments against the rebuild (aim: 0.05).
#include "BenchWavFile.h"
#include "WidgetBenchMain.h"

#include "SVAuthoringSlideshowController.h"
#include "document/SVMediaFileRef.h"
#include "engine/SVAudioWaveformBuffer.h"
#include "shell/SVMacWindowedAuthoringDocument.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"
#include "storyboard/SVMacStoryboardAudioView.h"
#include "storyboard/SVMacStoryboardViewController.h"
#include "window/SVMacDocumentWindowController.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/UndoManager.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

constexpr int slides = 120;
constexpr double slideSeconds = 5.0;
constexpr int rate = 22050;
constexpr double songSeconds = 600.0;
constexpr int window = 1600;

void turn()
{
    platform::DispatchQueue::main().runPending();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

const QString &songPath()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString made = QDir(folder.path()).filePath(QStringLiteral("song.wav"));
        bench::writeWav(made, rate, 2, int(songSeconds * rate), [](int frame, int channel) {
            const double t = double(frame) / rate;
            const double loudness = 0.5 + 0.5 * std::sin(2.0 * M_PI * t / 7.0);
            const auto value = int16_t(24000.0 * loudness * std::sin(2.0 * M_PI * 220.0 * t));
            // The channels alike, so that their mix down to one does not cancel out.
            return channel == 0 ? value : int16_t(value * 0.8);
        });
        return made;
    }();
    return path;
}

// A document window with the show and the song under all of it, in the timeline, its waveform read.
struct Show {
    std::shared_ptr<SVMacWindowedAuthoringDocument> document;
    std::shared_ptr<SVMacStoryboardViewController> storyboard;
    std::shared_ptr<SVAudioObject> song;
    SVMacStoryboardAudioView *item = nullptr;

    Show()
    {
        document = SVMacDocument::create<SVMacWindowedAuthoringDocument>();
        document->didOpen(nullptr);
        std::vector<std::shared_ptr<SVSlideObject>> list;
        for (int i = 0; i < slides; ++i) {
            auto slide = SVModelObject::make<SVSlideObject>();
            slide->setDuration(slideSeconds);
            slide->transitionObject()->setTypeValue(0);
            slide->transitionObject()->setDuration(0.0);
            list.push_back(slide);
        }
        song = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
        song->setTag(10);
        song->setLifetime(slides);
        song->setFadeinAutomatic(false);
        song->setFadeinOffset(0.0);
        song->setWorkingFileRef(SVMediaFileRef::make(QUrl::fromLocalFile(songPath())));
        list.front()->insertObjectInAudioObjects(song, 0);
        document->setSlideObjects(list);
        document->attachModelAfterReading();
        document->makeWindowControllers();
        document->windowController()->window()->show();
        storyboard = document->windowController()->storyboardViewController();
        storyboard->scrollView()->setFixedSize(1280, 260);
        storyboard->setViewMode(SVMacStoryboardViewMode::timeline);
        storyboard->setTimelineScale(1.0);
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 60000) {
            turn();
            item = storyboard->audioObjectView(song);
            if (item && item->audioWaveform() && item->audioWaveform()->sampleCount() > 0 &&
                item->segments().size() == size_t(slides))
                break;
        }
        document->undoManager()->removeAllActions();
    }
    ~Show() { document->close(); }
};

// Made before the benchmarks run and closed before the application goes.
std::unique_ptr<Show> shown;

Show &show()
{
    if (!shown)
        shown = std::make_unique<Show>();
    return *shown;
}

// The pairs of the samples the item shows, as the buffer holds them.
struct Pairs {
    const std::vector<int8_t> &minimums;
    const std::vector<int8_t> &maximums;
};

Pairs pairs()
{
    const auto &buffer = *show().item->audioWaveform();
    return {buffer.sampleMinimumBuffer(), buffer.sampleMaximumBuffer()};
}

void BM_OnePathThroughThePairs(benchmark::State &state)
{
    const Pairs p = pairs();
    const size_t n = std::min(p.minimums.size(), p.maximums.size());
    for (auto _ : state) {
        QPainterPath path;
        path.moveTo(0.0, 16.0 - p.maximums[0] * 0.1225);
        for (size_t i = 0; i < n; ++i) {
            path.lineTo(double(i), 16.0 - p.maximums[i] * 0.1225);
            path.lineTo(double(i) + 1.0, 16.0 - p.maximums[i] * 0.1225);
        }
        for (size_t i = n; i-- > 0;) {
            path.lineTo(double(i) + 1.0, 16.0 - p.minimums[i] * 0.1225);
            path.lineTo(double(i), 16.0 - p.minimums[i] * 0.1225);
        }
        path.closeSubpath();
        benchmark::DoNotOptimize(path.elementCount());
    }
}
BENCHMARK(BM_OnePathThroughThePairs)->Unit(benchmark::kMillisecond);

// The segments computed and every path built anew: what the item does once the samples are in.
void BM_SegmentsAndPaths(benchmark::State &state)
{
    Show &s = show();
    // Moving the in point makes the item rebuild every segment; the undo manager keeps no step of it.
    bool nudged = false;
    for (auto _ : state) {
        nudged = !nudged;
        s.document->undoManager()->makeChangesWithoutUndoRegistration(
            [&] { s.song->setInPoint(nudged ? 0.001 : 0.0); });
        benchmark::DoNotOptimize(s.item->segments().size());
    }
}
BENCHMARK(BM_SegmentsAndPaths)->Unit(benchmark::kMillisecond);

void BM_ColumnsAsLines(benchmark::State &state)
{
    const Pairs p = pairs();
    QImage image(window, 32, QImage::Format_ARGB32_Premultiplied);
    std::vector<QLineF> lines(window);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0, 0, 0, 84), 1.0));
        for (int x = 0; x < window; ++x) {
            const size_t i = size_t(20000 + x);
            lines[size_t(x)] = QLineF(x + 0.5, 16.0 - p.maximums[i] * 0.1225, x + 0.5, 16.0 - p.minimums[i] * 0.1225);
        }
        painter.drawLines(lines.data(), int(lines.size()));
        painter.end();
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_ColumnsAsLines)->Unit(benchmark::kMillisecond);

// The item painted over the stretch from 200 s on, as the storyboard's view paints what it exposes.
void BM_PaintAWindow(benchmark::State &state)
{
    Show &s = show();
    QImage image(window, 32, QImage::Format_ARGB32_Premultiplied);
    QStyleOptionGraphicsItem option;
    option.exposedRect = QRectF(20000.0, 0.0, window, s.item->boundingRect().height());
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-option.exposedRect.left(), 0.0);
        painter.setClipRect(option.exposedRect);
        s.item->paint(&painter, &option, nullptr);
        painter.end();
        benchmark::DoNotOptimize(image.bits());
    }
    // How much of the stretch the waveform darkened: proof that it was drawn.
    int inked = 0;
    for (int x = 0; x < window; ++x)
        inked += qGray(image.pixel(x, 24)) < 200;
    state.counters["inkedColumns"] = inked;
}
BENCHMARK(BM_PaintAWindow)->Unit(benchmark::kMillisecond);

// The slides change their width (a zoom step): the segments move and scale, no path is built.
void BM_MoveAndScaleRelayout(benchmark::State &state)
{
    Show &s = show();
    bool zoomed = false;
    for (auto _ : state) {
        zoomed = !zoomed;
        state.PauseTiming();
        s.storyboard->setTimelineScale(zoomed ? 0.8 : 1.0);
        state.ResumeTiming();
        s.item->updateLayout(SVMacStoryboardViewMode::timeline, true, zoomed ? 0.8 : 1.0, false);
        benchmark::DoNotOptimize(s.item->segments().size());
    }
    s.storyboard->setTimelineScale(1.0);
}
BENCHMARK(BM_MoveAndScaleRelayout)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(
        argc, argv, RatioReporter::Clock::real,
        [](const RatioReporter &reporter) {
            if (const double path = reporter.time("BM_OnePathThroughThePairs"); path > 0)
                RatioReporter::printRatio("segments and paths / one path through the pairs",
                                          reporter.time("BM_SegmentsAndPaths") / path, RatioReporter::Aim::atMost(1.5));
            if (const double lines = reporter.time("BM_ColumnsAsLines"); lines > 0)
                RatioReporter::printRatio(RatioReporter::format("painting %d points / the columns as lines", window),
                                          reporter.time("BM_PaintAWindow") / lines, RatioReporter::Aim::atMost(2));
            if (const double rebuild = reporter.time("BM_SegmentsAndPaths"); rebuild > 0)
                RatioReporter::printRatio("move-and-scale relayout / rebuild",
                                          reporter.time("BM_MoveAndScaleRelayout") / rebuild,
                                          RatioReporter::Aim::atMost(0.05), {}, 3);
            std::fflush(stdout);
            shown.reset();
        },
        [] { show(); });
}
