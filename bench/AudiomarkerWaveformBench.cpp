// The marker assistant's waveform area: painting a 1000 × 200 viewport in the middle of a 10-minute song
// with 2,000 markers, at 200 points per second (the strip is 120,000 points wide), as the opened sheet shows
// it (waveform, flash, time codes, marker views and playhead), against stroking the same columns as one path
// prepared beforehand (aim: 2). Scrolling the viewport by a few points before each paint, so that the marker
// strip has to bring its views up to date, is measured against the same baseline.
#include "BenchWavFile.h"
#include "RatioReporter.h"

#include "document/SVMediaFileRef.h"
#include "engine/SVAudioWaveformBuffer.h"
#include "markerassistant/SVMacAudioWaveformView.h"
#include "markerassistant/SVMacAudiomarkerAssistantMarkersView.h"
#include "markerassistant/SVMacAudiomarkerAssistantView.h"
#include "markerassistant/SVMacAudiomarkerAssistantViewController.h"
#include "markerassistant/SVMacAudiomarkerAssistantWaveformView.h"
#include "model/SVAudioMarker.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"

#include "SVAuthoringDocument.h"

#include "platform/foundation/DispatchQueue.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QUrl>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

using Assistant = SVMacAudiomarkerAssistantViewController;

constexpr double scale = 200.0;
constexpr double songSeconds = 600.0;
constexpr int markerCount = 2000;
constexpr int slideCount = 500;
const QRect viewport(60000, 0, 1000, 200);

void turn()
{
    platform::DispatchQueue::main().runPending();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

template <class Condition> bool waitFor(Condition condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > 120000)
            return false;
        turn();
    }
    return true;
}

// A show of 500 slides under one song of 10 minutes with 2,000 markers (every 0.3 s, every fourth one
// active), the assistant opened on it at the benchmark's scale and its sheet shown, 1000 points wide.
struct Sheet {
    std::shared_ptr<SVAuthoringDocument> document;
    std::shared_ptr<SVAudioObject> song;
    std::shared_ptr<Assistant> assistant;
    SVMacAudiomarkerAssistantView *root = nullptr;

    bool open(const QString &folder)
    {
        const QString path = folder + QStringLiteral("/song.wav");
        constexpr int rate = 8000;
        bench::writeWav(path, rate, 1, int(rate * songSeconds), [](int frame, int) {
            return int16_t(12000.0 * std::sin(frame * 0.05) * (0.5 + 0.5 * std::sin(frame * 0.0003)));
        });

        document = SVMacDocument::create<SVAuthoringDocument>();
        document->didOpen(nullptr);
        std::vector<std::shared_ptr<SVSlideObject>> slides;
        for (int i = 0; i < slideCount; ++i) {
            auto slide = SVModelObject::make<SVSlideObject>();
            slide->setDuration(songSeconds / slideCount);
            slide->transitionObject()->setTypeValue(0);
            slide->transitionObject()->setDuration(0.0);
            slides.push_back(slide);
        }
        song = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
        song->setTag(10);
        song->setLifetime(slideCount);
        song->setFadeinAutomatic(false);
        song->setFadeinOffset(0.0);
        song->setExternalDurationValue(songSeconds);
        song->setWorkingFileRef(SVMediaFileRef::make(QUrl::fromLocalFile(path)));
        std::vector<std::shared_ptr<SVAudioMarker>> markers;
        for (int i = 0; i < markerCount; ++i)
            markers.push_back(std::make_shared<SVAudioMarker>(0.15 + 0.3 * i, i % 4 == 0, std::nullopt));
        song->setAudioMarkers(markers);
        slides.front()->insertObjectInAudioObjects(song, 0);
        document->setSlideObjects(slides);
        document->attachModelAfterReading();

        assistant = Assistant::make(song, document, nullptr);
        if (!assistant)
            return false;
        assistant->general().setSampleRate(scale);
        QWidget *view = assistant->view();
        root = view->findChild<SVMacAudiomarkerAssistantView *>();
        if (!root)
            return false;
        view->resize(viewport.width(), view->height());
        view->show();
        const auto expected = int64_t(scale * songSeconds);
        if (!waitFor([&] {
                return !assistant->waveform().isLoading() && assistant->waveform().buffer->sampleCount() >= expected &&
                       assistant->waveformScale() == 1.0 && root->scrollArea()->isVisible();
            }))
            return false;
        root->scrollArea()->horizontalScrollBar()->setValue(viewport.left());
        turn();
        return root->scrollArea()->viewport()->width() == viewport.width() &&
               root->scrollArea()->horizontalScrollBar()->value() == viewport.left();
    }

    ~Sheet()
    {
        if (assistant)
            assistant->cancel();
        turn();
    }

    // The content of the scroll area: the waveform with its overlays.
    QWidget *content() const { return root->scrollArea()->widget(); }
};

std::unique_ptr<Sheet> sheet;

void render(QImage &image, int left)
{
    image.fill(Qt::transparent);
    sheet->content()->render(&image, QPoint(), QRegion(left, viewport.top(), viewport.width(), viewport.height()),
                             QWidget::DrawChildren);
    benchmark::DoNotOptimize(image.constBits());
}

void BM_PaintAssistantViewport(benchmark::State &state)
{
    QImage image(viewport.size(), QImage::Format_ARGB32_Premultiplied);
    const auto *strip = sheet->root->markersView();
    for (auto _ : state)
        render(image, viewport.left());
    state.counters["markerViews"] = double(strip->markerViews().size());
    state.counters["timeCodes"] = double(strip->timeCodeViews().size());
}
BENCHMARK(BM_PaintAssistantViewport)->Unit(benchmark::kMicrosecond);

// Each paint follows a scroll of 7 points back or forth: the strip drops the views that left the viewport,
// keeps the others and makes the ones that came in.
void BM_ScrollAndPaintAssistantViewport(benchmark::State &state)
{
    QImage image(viewport.size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar *bar = sheet->root->scrollArea()->horizontalScrollBar();
    int step = 0;
    for (auto _ : state) {
        const int left = viewport.left() + 7 * (step++ % 20);
        bar->setValue(left);
        render(image, left);
    }
    bar->setValue(viewport.left());
}
BENCHMARK(BM_ScrollAndPaintAssistantViewport)->Unit(benchmark::kMicrosecond);

void BM_PreparedPathBaseline(benchmark::State &state)
{
    SVMacAudioWaveformView view(sheet->assistant->waveform().buffer);
    view.resize(int(sheet->assistant->waveform().buffer->sampleCount()), viewport.height());
    const QPainterPath path = view.waveformPath(viewport).translated(-viewport.left(), 0);
    QImage image(viewport.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.strokePath(path, QPen(view.waveformColor(), 0.9));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PreparedPathBaseline)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir folder;
    sheet = std::make_unique<Sheet>();
    if (!folder.isValid() || !sheet->open(folder.path())) {
        std::fprintf(stderr, "the assistant did not open on the song's waveform\n");
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double baseline = reporter.time("BM_PreparedPathBaseline");
    if (baseline > 0) {
        RatioReporter::printRatio("assistant viewport / prepared path",
                                  reporter.time("BM_PaintAssistantViewport") / baseline, RatioReporter::Aim::atMost(2));
        RatioReporter::printRatio("scrolled assistant viewport / prepared path",
                                  reporter.time("BM_ScrollAndPaintAssistantViewport") / baseline, RatioReporter::noAim);
    }
    benchmark::Shutdown();
    sheet.reset();
    return 0;
}
