// The missing-media sheet of a show whose photos have all gone: made, shown and painted once for a show of
// 10,000 slides, and once for a show of 10 (one screenful of rows), the baseline. The figure is long / short:
// a sheet that makes only the rows in view pays for the long show only its look for the missing files (one
// file check each) and the list of them. Under CTest (SLIDOVIA_BENCH_SLIDES
// set) the long show has that many slides.

#include "RatioReporter.h"

#include "assistants/SVMacMissingFilesAssistantView.h"
#include "assistants/SVMacMissingFilesAssistantViewController.h"

#include "SVAuthoringDocument.h"
#include "document/SVAbsoluteFileRef.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVImageObject.h"
#include "slideshow/SVSlideObject.h"

#include <QApplication>
#include <QDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int shortShow = 10;

int longShow()
{
    const int slides = qEnvironmentVariableIntValue("SLIDOVIA_BENCH_SLIDES");
    return slides > 0 ? slides : 10'000;
}

std::shared_ptr<SVAuthoringDocument> showMissing(int count)
{
    auto document = SVMacDocument::create<SVAuthoringDocument>();
    document->didOpen(nullptr);
    std::vector<std::shared_ptr<SVSlideObject>> slides;
    for (int index = 0; index < count; ++index) {
        const QUrl gone = QUrl::fromLocalFile(QDir::tempPath() + QStringLiteral("/gone/photo %1.jpg").arg(index));
        auto photo = SVModelObject::make<SVImageObject>(nullptr, nullptr);
        photo->setWorkingFileRef(SVMediaFileRef::make(gone));
        photo->setOriginalFileRef(SVAbsoluteFileRef::make(gone));
        auto slide = SVModelObject::make<SVSlideObject>();
        slide->insertObjectInVisualObjects(photo, 0);
        slides.push_back(slide);
    }
    document->setSlideObjects(slides);
    document->attachModelAfterReading();
    return document;
}

void showSheet(benchmark::State &state, int count)
{
    const auto document = showMissing(count);
    for (auto _ : state) {
        const auto controller = SVMacMissingFilesAssistantViewController::make(document);
        SVMacMissingFilesAssistantView view(
            document, [] {}, controller);
        view.resize(800, 600);
        view.show();
        view.repaint();
        QCoreApplication::processEvents();
        if (controller->mediaObjects().size() != size_t(count))
            state.SkipWithError("the sheet does not list every missing file");
    }
}

void BM_SheetOfALongShow(benchmark::State &state)
{
    showSheet(state, longShow());
}

void BM_SheetOfAScreenful(benchmark::State &state)
{
    showSheet(state, shortShow);
}

BENCHMARK(BM_SheetOfALongShow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetOfAScreenful)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (const double screenful = reporter.time("BM_SheetOfAScreenful"); screenful > 0)
        RatioReporter::printRatio(RatioReporter::format("sheet of %d missing files / of %d", longShow(), shortShow),
                                  reporter.time("BM_SheetOfALongShow") / screenful, RatioReporter::Aim::below(10));
    benchmark::Shutdown();
    return 0;
}
