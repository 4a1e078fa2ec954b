// A blur-radius drag over 1,000 selected image layers, in smart groups of ten, each step against its
// baseline in the same run:
// - one step of the drag in the blur section: the new radius written to every layer through the section's
//   slider, then the turns of the event loop in which the section shows it; the baseline is the same write
//   through the image selection controller with the same turns. Aim: 1.3 or less.
// - beside it, the smart-group sync that the end of the drag runs once: every selected layer's effects
//   copied to the other members of its group.
#include "BenchShows.h"
#include "WidgetBenchMain.h"

#include "SVAuthoringDocument.h"
#include "SVAuthoringSlideshowController.h"
#include "controllers/SVImageObjectsController.h"
#include "document/SVMacDocument.h"
#include "layers/SVImageObject.h"
#include "optionsviews/HVMultiValueDoubleInspectorView.h"
#include "optionsviews/SVMacEffectInspectors.h"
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

constexpr int groupSize = 10;

// A new authoring document of slides with one image layer each, every layer selected, the layers of each ten
// slides one after another in a smart group, and an options panel over them that shows the blur section
// where asked. Undo registration is off, so that neither side keeps a growing history.
struct GroupedLayers {
    enum class Section { none, blur };

    std::shared_ptr<SVAuthoringDocument> document = SVMacDocument::create<SVAuthoringDocument>();
    QWidget panel;
    SVMacEffectBlurInspector *blur = nullptr;
    bool expanded = true;

    explicit GroupedLayers(Section shown)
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
        for (std::size_t first = 0; first < layers.size(); first += groupSize) {
            QStringList members;
            for (std::size_t i = first; i < std::min(layers.size(), first + groupSize); ++i)
                members.append(layers[i]->uuid());
            for (std::size_t i = first; i < std::min(layers.size(), first + groupSize); ++i)
                layers[i]->setStoredSmartGroupUUIDs(members);
        }
        document->setSlideObjects(slides);
        document->attachModelAfterReading();
        document->authoringController()->select({}, layers, {}, false);
        document->undoManager()->disableUndoRegistration();
        auto context = std::make_shared<SVOptionsContext>();
        context->undoManager = document->sharedUndoManager();
        context->authoringController = document->authoringController();
        context->imageObjectsController = selection();
        context->settings = document->settings();
        SVOptionsContext::install(&panel, context);
        auto *layout = new QVBoxLayout(&panel);
        layout->setContentsMargins(0, 0, 0, 0);
        if (shown == Section::blur) {
            blur = new SVMacEffectBlurInspector(
                [this] { return std::shared_ptr<HVSelectionController>(selection()); },
                platform::Binding<bool>([this] { return expanded; }, [this](const bool &on) { expanded = on; }));
            layout->addWidget(blur);
        }
        panel.resize(320, 600);
        panel.show();
        settle();
    }
    std::shared_ptr<SVImageObjectsController> selection() const
    {
        return document->authoringController()->imageObjectsController();
    }
    HVSlider *radiusSlider() const { return blur->valueRows().front()->slider(); }
    // The turns of the event loop in which the announcements arrive and the section redraws its values.
    static void settle()
    {
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
    }
};

// Two radii taken in turn, so that every step really changes every layer.
double radius(int64_t iteration)
{
    return iteration % 2 ? 40.0 : 120.0;
}

void selectionWrite(benchmark::State &state)
{
    GroupedLayers show(GroupedLayers::Section::none);
    const auto layers = show.selection();
    layers->setValues<bool>({true}, QStringLiteral("effectBlur.enabled"));
    int64_t iteration = 0;
    for (auto _ : state) {
        layers->setValues<double>({radius(iteration++)}, QStringLiteral("effectBlur.radius"));
        GroupedLayers::settle();
    }
    state.SetItemsProcessed(state.iterations() * benchshows::slideCount());
}

void sectionDragStep(benchmark::State &state)
{
    GroupedLayers show(GroupedLayers::Section::blur);
    HVSlider *slider = show.radiusSlider();
    // The press switches blur on everywhere, as the baseline's layers have it before they are timed.
    emit slider->sliderPressed();
    GroupedLayers::settle();
    int64_t iteration = 0;
    for (auto _ : state) {
        slider->setDoubleValue(radius(iteration++));
        GroupedLayers::settle();
    }
    // After the timed loop: the release and its sync are measured beside.
    emit slider->sliderReleased();
    if (show.selection()->values<double>(QStringLiteral("effectBlur.radius")).size() != 1 ||
        show.selection()->values<bool>(QStringLiteral("effectBlur.enabled")) != std::vector<bool>{true})
        state.SkipWithError("the layers do not share the dragged radius");
    state.SetItemsProcessed(state.iterations() * benchshows::slideCount());
}

void dragEndSync(benchmark::State &state)
{
    GroupedLayers show(GroupedLayers::Section::blur);
    show.selection()->setValues<bool>({true}, QStringLiteral("effectBlur.enabled"));
    int64_t iteration = 0;
    for (auto _ : state) {
        state.PauseTiming();
        show.selection()->setValues<double>({radius(iteration++)}, QStringLiteral("effectBlur.radius"));
        state.ResumeTiming();
        show.blur->syncSmartGroupEffects();
        GroupedLayers::settle();
    }
    state.SetItemsProcessed(state.iterations() * benchshows::slideCount());
}

BENCHMARK(selectionWrite)->Name("Selection/blurRadiusStep")->Unit(benchmark::kMillisecond);
BENCHMARK(sectionDragStep)->Name("Section/blurRadiusStep")->Unit(benchmark::kMillisecond);
BENCHMARK(dragEndSync)->Name("Section/blurDragEndSync")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, RatioReporter::Clock::cpu, [](const RatioReporter &reporter) {
        const double selection = reporter.time("Selection/blurRadiusStep");
        const double section = reporter.time("Section/blurRadiusStep");
        if (selection > 0)
            RatioReporter::printRatio("blur radius step, section / selection", section / selection,
                                      RatioReporter::Aim::atMost(1.3));
        const double sync = reporter.time("Section/blurDragEndSync");
        if (sync > 0)
            std::printf("smart-group sync once per drag %8.2f ms\n", sync * 1000);
    });
}
