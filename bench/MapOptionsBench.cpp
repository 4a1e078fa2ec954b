// One measure of the map section of the options panel over 500 selected map layers, against its baseline
// in the same run: one step of a line-width drag in the Route Style group (the width written to every
// layer through the group's slider, then the turns of the event loop in which the section shows it and
// brings its summaries up to date); the baseline is the same write through the map selection controller
// with the same turns. Aim: 1.3 or less.
#include "WidgetBenchMain.h"

#include "SVAuthoringDocument.h"
#include "SVAuthoringSlideshowController.h"
#include "controllers/SVMapObjectsController.h"
#include "document/SVMacDocument.h"
#include "layers/SVMapObject.h"
#include "optionsviews/HVMultiValueDoubleInspectorView.h"
#include "optionsviews/SVMacMapOptionsView.h"
#include "optionsviews/SVMacOptionsGroupView.h"
#include "optionsviews/SVMacOptionsSectionView.h"
#include "optionsviews/SVOptionsContext.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/UndoManager.h"
#include "platform/widgets/HVDisclosureButton.h"
#include "platform/widgets/HVSlider.h"

#include <QApplication>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

constexpr int layerCount = 500;

// A new authoring document of one slide with 500 map layers, all selected, and the map section over them
// with its Route Style group open. Undo registration is off, so that neither side keeps a growing history.
struct MapsInSection {
    std::shared_ptr<SVAuthoringDocument> document = SVMacDocument::create<SVAuthoringDocument>();
    QWidget panel;
    SVMacOptionsSectionView *section = nullptr;
    bool expanded = true;

    MapsInSection()
    {
        document->didOpen(nullptr);
        settle();
        auto slide = SVModelObject::make<SVSlideObject>();
        std::vector<std::shared_ptr<SVVisualObject>> layers;
        for (int i = 0; i < layerCount; ++i) {
            layers.push_back(SVModelObject::make<SVMapObject>(nullptr, nullptr));
            slide->insertObjectInVisualObjects(layers.back(), i);
        }
        document->setSlideObjects({slide});
        document->attachModelAfterReading();
        document->authoringController()->select({}, layers, {}, false);
        document->undoManager()->disableUndoRegistration();
        auto context = std::make_shared<SVOptionsContext>();
        context->undoManager = document->sharedUndoManager();
        context->mapObjectsController = selection();
        context->settings = document->settings();
        SVOptionsContext::install(&panel, context);
        auto *layout = new QVBoxLayout(&panel);
        layout->setContentsMargins(0, 0, 0, 0);
        panel.resize(320, 900);
        panel.show();
        section = new SVMacOptionsSectionView(
            SVMacOptionsSectionView::Kind::map,
            platform::Binding<bool>([this] { return expanded; }, [this](const bool &on) { expanded = on; }));
        layout->addWidget(section);
        section->show();
        settle();
        section->mapOptions()->routeDesignGroup()->disclosureButton()->toggle();
        settle();
    }
    std::shared_ptr<SVMapObjectsController> selection() const
    {
        return document->authoringController()->mapObjectsController();
    }
    // The turns of the event loop in which the announcements arrive and the section redraws its values.
    static void settle()
    {
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
    }
};

// Two widths taken in turn, so that every step really changes every layer.
double width(int64_t iteration)
{
    return iteration % 2 ? 30.0 : 45.0;
}

void selectionWrite(benchmark::State &state)
{
    MapsInSection show;
    const auto maps = show.selection();
    int64_t iteration = 0;
    for (auto _ : state) {
        maps->setValues<double>({width(iteration++)}, QStringLiteral("lineWidth"));
        MapsInSection::settle();
    }
    state.SetItemsProcessed(state.iterations() * layerCount);
}

void sectionDragStep(benchmark::State &state)
{
    MapsInSection show;
    HVMultiValueDoubleInspectorView *row = show.section->mapOptions()->lineWidthRow();
    if (!row) {
        state.SkipWithError("the Route Style group shows no width row");
        return;
    }
    HVSlider *slider = row->slider();
    emit slider->sliderPressed();
    int64_t iteration = 0;
    for (auto _ : state) {
        slider->setDoubleValue(width(iteration++));
        MapsInSection::settle();
    }
    emit slider->sliderReleased();
    if (show.selection()->values<double>(QStringLiteral("lineWidth")).size() != 1)
        state.SkipWithError("the layers do not share the dragged width");
    state.SetItemsProcessed(state.iterations() * layerCount);
}

BENCHMARK(selectionWrite)->Name("Selection/lineWidthStep")->Unit(benchmark::kMillisecond);
BENCHMARK(sectionDragStep)->Name("Section/lineWidthStep")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, RatioReporter::Clock::cpu, [](const RatioReporter &reporter) {
        const double selection = reporter.time("Selection/lineWidthStep");
        const double section = reporter.time("Section/lineWidthStep");
        if (selection > 0)
            std::printf("ratio section/selection lineWidthStep %8.2f (aim 1.3)\n", section / selection);
    });
}
