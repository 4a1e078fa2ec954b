// Two measures of the options panel over 1,000 selected objects, each against its baseline in the same run:
// - one step of a duration drag in the slide section: the new duration written to every slide through the
//   section's slider, then the turns of the event loop in which the section shows it; the baseline is the
//   same write through the slide selection controller with the same turns. Aim: 1.3 or less.
// - opening the image section over 1,000 selected image layers (made, shown, its collapsed Effects group
//   summed up); the baseline reads the 19 value sets that summary is made of. Aim: 2 or less.
#include "BenchShows.h"
#include "WidgetBenchMain.h"

#include "SVAuthoringDocument.h"
#include "SVAuthoringSlideshowController.h"
#include "controllers/SVImageObjectsController.h"
#include "controllers/SVSlideObjectsController.h"
#include "document/SVMacDocument.h"
#include "layers/SVImageObject.h"
#include "optionsviews/HVMultiValueDoubleInspectorView.h"
#include "optionsviews/SVMacOptionsSectionView.h"
#include "optionsviews/SVMacSlideOptionsView.h"
#include "optionsviews/SVOptionsContext.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/UndoManager.h"
#include "platform/widgets/HVSlider.h"

#include <QApplication>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

// The 19 flags the image section's Effects summary reads.
const char *const imageSummaryKeyPaths[] = {"effectMask.enabled",
                                            "effectStroke.enabled",
                                            "effectShadow.enabled",
                                            "effectColorCorrection.enabled",
                                            "effectGrayscale.enabled",
                                            "effectSepia.enabled",
                                            "effectVignette.enabled",
                                            "effectLensDistortion.enabled",
                                            "effectFilm.enabled",
                                            "effectVideo.enabled",
                                            "effectBlur.enabled",
                                            "effectComic.enabled",
                                            "effectWatercolor.enabled",
                                            "effectEtching.enabled",
                                            "effectWoodcut.enabled",
                                            "effectChromaKey.enabled",
                                            "effectBlendMode.enabled",
                                            "effectBackgroundRemoval.enabled",
                                            "pseudo3DLayer"};

// A new authoring document of slides with one image layer each, every slide (or every layer) selected, and
// an options panel's context over them. Undo registration is off, so that neither side keeps a growing
// history.
struct SlidesInSection {
    enum class Selected { slides, layers };

    std::shared_ptr<SVAuthoringDocument> document = SVMacDocument::create<SVAuthoringDocument>();
    QWidget panel;
    SVMacOptionsSectionView *section = nullptr;
    bool expanded = true;

    explicit SlidesInSection(Selected selected = Selected::slides)
    {
        document->didOpen(nullptr);
        settle();
        std::vector<std::shared_ptr<SVSlideObject>> slides;
        std::vector<std::shared_ptr<SVVisualObject>> layers;
        for (int i = 0; i < benchshows::slideCount(); ++i) {
            slides.push_back(SVModelObject::make<SVSlideObject>());
            layers.push_back(SVModelObject::make<SVImageObject>(nullptr, nullptr));
            slides.back()->insertObjectInVisualObjects(layers.back(), 0);
        }
        document->setSlideObjects(slides);
        document->attachModelAfterReading();
        if (selected == Selected::slides)
            document->authoringController()->select(slides, {}, {}, false);
        else
            document->authoringController()->select({}, layers, {}, false);
        document->undoManager()->disableUndoRegistration();
        auto context = std::make_shared<SVOptionsContext>();
        context->undoManager = document->sharedUndoManager();
        context->slideObjectsController = selection();
        context->imageObjectsController = document->authoringController()->imageObjectsController();
        context->settings = document->settings();
        SVOptionsContext::install(&panel, context);
        auto *layout = new QVBoxLayout(&panel);
        layout->setContentsMargins(0, 0, 0, 0);
        panel.resize(320, 600);
        panel.show();
        if (selected == Selected::slides)
            open(SVMacOptionsSectionView::Kind::slide);
    }
    // Makes the section of the kind, shown as the panel shows it.
    void open(SVMacOptionsSectionView::Kind kind)
    {
        delete section;
        section = new SVMacOptionsSectionView(
            kind, platform::Binding<bool>([this] { return expanded; }, [this](const bool &on) { expanded = on; }));
        panel.layout()->addWidget(section);
        section->show();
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

void summaryValueSets(benchmark::State &state)
{
    SlidesInSection show(SlidesInSection::Selected::layers);
    const auto layers = show.document->authoringController()->imageObjectsController();
    for (auto _ : state) {
        for (const char *keyPath : imageSummaryKeyPaths)
            benchmark::DoNotOptimize(layers->values<bool>(QString::fromLatin1(keyPath)));
    }
    state.SetItemsProcessed(state.iterations() * benchshows::slideCount());
}

void imageSectionOpening(benchmark::State &state)
{
    SlidesInSection show(SlidesInSection::Selected::layers);
    for (auto _ : state)
        show.open(SVMacOptionsSectionView::Kind::image);
    state.SetItemsProcessed(state.iterations() * benchshows::slideCount());
}

BENCHMARK(selectionWrite)->Name("Selection/durationStep")->Unit(benchmark::kMillisecond);
BENCHMARK(sectionDragStep)->Name("Section/durationStep")->Unit(benchmark::kMillisecond);
BENCHMARK(summaryValueSets)->Name("Selection/imageSummary")->Unit(benchmark::kMillisecond);
BENCHMARK(imageSectionOpening)->Name("Section/imageOpening")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, RatioReporter::Clock::cpu, [](const RatioReporter &reporter) {
        const double selection = reporter.time("Selection/durationStep");
        const double section = reporter.time("Section/durationStep");
        if (selection > 0)
            RatioReporter::printRatio("duration step, section / selection", section / selection,
                                      RatioReporter::Aim::atMost(1.3));
        const double summary = reporter.time("Selection/imageSummary");
        const double opening = reporter.time("Section/imageOpening");
        if (summary > 0)
            RatioReporter::printRatio("image section opening / its summary's value sets", opening / summary,
                                      RatioReporter::Aim::atMost(2));
    });
}
