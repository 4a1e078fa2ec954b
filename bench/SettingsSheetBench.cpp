// The settings sheet's OK with a new stage size (3840 × 2160 to 2160 × 3840, letterbox) over a show of 1,000
// slides of 5 layers each, against the refit of the layers alone (the animation controller's
// adjustTransforms on the same show and sizes, its undo registered as the sheet's is): the sheet adds the
// copy of the settings and the rebuilding of the stages. Then the undo of that OK against the OK itself. Each
// timed step is taken back (or made) outside the clock. Under CTest (SLIDOVIA_BENCH_SLIDES set) the show has
// that many slides.

#include "WidgetBenchMain.h"

#include "settingssheet/SVMacSettingsViewController.h"
#include "shell/SVMacWindowedAuthoringDocument.h"

#include "SVAuthoringSlideshowController.h"
#include "animation/SVSlideshowAnimationController.h"
#include "layers/SVImageObject.h"
#include "model/SVTransform.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/UndoGroupGuard.h"
#include "platform/foundation/UndoManager.h"

#include <cstdio>

namespace {

constexpr int layersPerSlide = 5;

int slideCount()
{
    const int slides = qEnvironmentVariableIntValue("SLIDOVIA_BENCH_SLIDES");
    return slides > 0 ? slides : 1'000;
}

void turn()
{
    platform::DispatchQueue::main().runPending();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// A 3840 × 2160 show in its document window, every layer placed off the centre and zoomed.
struct Show {
    std::shared_ptr<SVMacWindowedAuthoringDocument> document;

    Show()
    {
        document = SVMacDocument::create<SVMacWindowedAuthoringDocument>();
        document->didOpen(nullptr);
        document->setAutosaveDelay(std::chrono::hours(24));
        std::vector<std::shared_ptr<SVSlideObject>> slides;
        for (int index = 0; index < slideCount(); ++index) {
            auto slide = SVModelObject::make<SVSlideObject>();
            for (int layer = 0; layer < layersPerSlide; ++layer) {
                auto image = SVModelObject::make<SVImageObject>(nullptr, nullptr);
                image->setTransforms({std::make_shared<SVTransform>(100.0 + layer, 50.0, 1.5),
                                      std::make_shared<SVTransform>(-80.0, 20.0 + layer, 2.0)});
                slide->insertObjectInVisualObjects(image, layer);
            }
            slides.push_back(slide);
        }
        document->setSlideObjects(slides);
        document->attachModelAfterReading();
        document->settings()->setValues([&] {
            SVSettings::Values values = document->settings()->values();
            values.width = 3840;
            values.height = 2160;
            return values;
        }());
        document->makeWindowControllers();
        document->undoManager()->removeAllActions();
        for (int round = 0; round < 10; ++round)
            turn();
    }
    ~Show()
    {
        document->close();
        for (int round = 0; round < 5; ++round)
            turn();
        runDeferredDeletes();
    }
    platform::UndoManager &undo() const { return *document->undoManager(); }

    // The sheet, its copy set to the portrait size with letterbox.
    std::shared_ptr<SVMacSettingsViewController> portraitSheet() const
    {
        auto sheet = SVMacSettingsViewController::make(document);
        sheet->tmpSettings()->setWidth(2160);
        sheet->tmpSettings()->setHeight(3840);
        sheet->tmpSettings()->setResizeBehavior(qint64(SVSettings::ResizeBehavior::letterbox));
        return sheet;
    }
    void undoStep(benchmark::State &state)
    {
        if (!undo().canUndo()) {
            state.SkipWithError("the step made nothing to undo");
            return;
        }
        undo().undo();
        if (document->settings()->width() != 3840)
            state.SkipWithError("the undo does not restore the stage size");
    }
};

Show &show()
{
    static Show *shared = new Show;
    return *shared;
}

void BM_AdjustTransformsAlone(benchmark::State &state)
{
    Show &shown = show();
    SVSettings::Values to = shown.document->settings()->values();
    const SVSettings::Values from = to;
    to.width = 2160;
    to.height = 3840;
    const auto animation = shown.document->paneContext().animationController();
    for (auto _ : state) {
        {
            platform::UndoGroupGuard step(&shown.undo(), QStringLiteral("Settings"),
                                          platform::UndoGroupGuard::Placement::ownStep);
            animation->adjustTransforms(*shown.document, from, to, SVSettings::ResizeBehavior::letterbox, true);
        }
        state.PauseTiming();
        shown.undoStep(state);
        state.ResumeTiming();
    }
}

void BM_SheetOk(benchmark::State &state)
{
    Show &shown = show();
    for (auto _ : state) {
        state.PauseTiming();
        const auto sheet = shown.portraitSheet();
        state.ResumeTiming();
        sheet->ok();
        state.PauseTiming();
        shown.undoStep(state);
        state.ResumeTiming();
    }
}

void BM_SheetOkUndo(benchmark::State &state)
{
    Show &shown = show();
    for (auto _ : state) {
        state.PauseTiming();
        shown.portraitSheet()->ok();
        state.ResumeTiming();
        shown.undoStep(state);
    }
}

BENCHMARK(BM_AdjustTransformsAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetOk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetOkUndo)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, RatioReporter::Clock::real, [](const RatioReporter &reporter) {
        const double alone = reporter.time("BM_AdjustTransformsAlone");
        const double ok = reporter.time("BM_SheetOk");
        if (alone > 0 && ok > 0) {
            RatioReporter::printRatio(
                RatioReporter::format("OK with a new stage size on %d slides of %d layers / adjustTransforms alone",
                                      slideCount(), layersPerSlide),
                ok / alone, RatioReporter::Aim::atMost(1.3));
            RatioReporter::printRatio("its undo / the OK", reporter.time("BM_SheetOkUndo") / ok,
                                      RatioReporter::Aim::atMost(1.5));
        }
    });
}
