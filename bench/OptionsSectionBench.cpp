// One step of a duration drag in the slide section of the options panel over 1,000 selected slides: the new
// duration written to every slide through the section's slider, then the turn of the event loop in which the
// section shows the new value. The baseline is the same write through the slide selection controller alone,
// with the same turn of the event loop. The figure is the ratio section / selection, printed after the run;
// the aim is 1.3 or less.
#include "BenchShows.h"
#include "RatioReporter.h"

#include "SVAuthoringDocument.h"
#include "SVAuthoringSlideshowController.h"
#include "controllers/SVSlideObjectsController.h"
#include "document/SVMacDocument.h"
#include "options/HVMultiValueDoubleInspectorView.h"
#include "options/SVMacOptionsSectionView.h"
#include "options/SVMacSlideOptionsView.h"
#include "options/SVOptionsContext.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/UndoManager.h"
#include "platform/widgets/HVSlider.h"

#include <QApplication>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

// A new authoring document of plain slides, every one selected, and the slide section over them as the
// options panel hosts it. Undo registration is off, so that neither side keeps a growing history.
struct SlidesInSection {
    std::shared_ptr<SVAuthoringDocument> document = SVMacDocument::create<SVAuthoringDocument>();
    QWidget panel;
    SVMacOptionsSectionView *section = nullptr;
    bool expanded = true;

    SlidesInSection()
    {
        document->didOpen(nullptr);
        settle();
        std::vector<std::shared_ptr<SVSlideObject>> slides;
        for (int i = 0; i < benchshows::slideCount(); ++i)
            slides.push_back(SVModelObject::make<SVSlideObject>());
        document->setSlideObjects(slides);
        document->attachModelAfterReading();
        document->authoringController()->select(slides, {}, {}, false);
        document->undoManager()->disableUndoRegistration();
        auto context = std::make_shared<SVOptionsContext>();
        context->undoManager = document->sharedUndoManager();
        context->slideObjectsController = selection();
        context->settings = document->settings();
        SVOptionsContext::install(&panel, context);
        section = new SVMacOptionsSectionView(
            SVMacOptionsSectionView::Kind::slide,
            platform::Binding<bool>([this] { return expanded; }, [this](const bool &on) { expanded = on; }));
        auto *layout = new QVBoxLayout(&panel);
        layout->addWidget(section);
        panel.resize(320, 600);
        panel.show();
        settle();
    }
    std::shared_ptr<SVSlideObjectsController> selection() const
    {
        return document->authoringController()->slideObjectsController();
    }
    // The turns of the event loop in which the announcements arrive and the section redraws its values.
    static void settle()
    {
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
    }
};

// Two durations taken in turn, so that every step really changes every slide.
double duration(int64_t iteration)
{
    return iteration % 2 ? 4.0 : 6.5;
}

void selectionWrite(benchmark::State &state)
{
    SlidesInSection show;
    const auto slides = show.selection();
    int64_t iteration = 0;
    for (auto _ : state) {
        slides->setValues<double>({duration(iteration++)}, QStringLiteral("duration"));
        SlidesInSection::settle();
    }
    state.SetItemsProcessed(state.iterations() * benchshows::slideCount());
}

void sectionDragStep(benchmark::State &state)
{
    SlidesInSection show;
    HVSlider *slider = show.section->slideOptions()->durationRow()->slider();
    emit slider->sliderPressed();
    int64_t iteration = 0;
    for (auto _ : state) {
        slider->setDoubleValue(duration(iteration++));
        SlidesInSection::settle();
    }
    emit slider->sliderReleased();
    if (show.selection()->values<double>(QStringLiteral("duration")).size() != 1)
        state.SkipWithError("the slides do not share the dragged duration");
    state.SetItemsProcessed(state.iterations() * benchshows::slideCount());
}

BENCHMARK(selectionWrite)->Name("Selection/durationStep")->Unit(benchmark::kMillisecond);
BENCHMARK(sectionDragStep)->Name("Section/durationStep")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(RatioReporter::Clock::cpu);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double selection = reporter.time("Selection/durationStep");
    const double section = reporter.time("Section/durationStep");
    if (selection > 0)
        std::printf("ratio section/selection durationStep %8.2f (aim 1.3)\n", section / selection);
    benchmark::Shutdown();
    return 0;
}
