// One measure of the map section of the options panel over 500 selected map layers, against its baseline
// in the same run: one step of a line-width drag in the Route Style group (the width written to every
// layer through the group's slider, then the turns of the event loop in which the section shows it and
// brings its summaries up to date); the baseline is the same write through the map selection controller
// with the same turns. Aim: 1.3 or less.
//
// And the custom guides of the slideshow settings: the guide assistant generating a grid of 1,000 columns and
// 1,000 rows (4,000 guides replacing both lists of the settings) and the stage drawing painting them, against
// creating the 4,000 guide objects alone. Aim: 2 or less.
#include "WidgetBenchMain.h"

#include "SVAuthoringDocument.h"
#include "SVAuthoringSlideshowController.h"
#include "controllers/SVMapObjectsController.h"
#include "document/SVMacDocument.h"
#include "guides/SVMacCustomGuidesAssistantView.h"
#include "guides/SVMacCustomGuidesPreview.h"
#include "layers/SVMapObject.h"
#include "model/SVCustomGuide.h"
#include "optionsviews/HVMultiValueDoubleInspectorView.h"
#include "optionsviews/SVMacMapOptionsView.h"
#include "optionsviews/SVMacOptionsGroupView.h"
#include "optionsviews/SVMacOptionsSectionView.h"
#include "optionsviews/SVOptionsContext.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/UndoManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/widgets/HVDisclosureButton.h"
#include "platform/widgets/HVSlider.h"

#include <QApplication>
#include <QTemporaryDir>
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

constexpr qint64 guideCells = 1000;
// Two edges a column, two a row.
constexpr qint64 guideCount = 4 * guideCells;

void guideObjects(benchmark::State &state)
{
    for (auto _ : state) {
        std::vector<std::shared_ptr<SVCustomGuide>> guides;
        guides.reserve(std::size_t(guideCount));
        for (qint64 index = 0; index < guideCount; ++index)
            guides.push_back(SVModelObject::make<SVCustomGuide>(double(index)));
        benchmark::DoNotOptimize(guides.data());
    }
    state.SetItemsProcessed(state.iterations() * guideCount);
}

void guideGrid(benchmark::State &state)
{
    QTemporaryDir folder;
    platform::UserDefaults prefs(folder.filePath(QStringLiteral("prefs.ini")));
    const SVCustomGuidesPreferences &rows = SVCustomGuidesPreferences::shared();
    prefs.setValue(rows.columns, guideCells);
    prefs.setValue(rows.rows, guideCells);
    prefs.setValue(rows.margin, 0.0);
    prefs.setValue(rows.gap, 0.0);
    const auto settings = SVModelObject::make<SVSettings>(nullptr);
    settings->setWidth(1920);
    settings->setHeight(1080);
    SVMacCustomGuidesAssistantView assistant(settings, prefs);
    SVMacCustomGuidesPreview preview(settings);
    preview.resize(600, SVMacCustomGuidesPreview::previewHeight);
    preview.show();
    MapsInSection::settle();
    for (auto _ : state) {
        assistant.createGuides();
        preview.repaint();
    }
    if (settings->customHorizontalGuides().size() + settings->customVerticalGuides().size() != guideCount)
        state.SkipWithError("the assistant does not make the grid's guides");
    state.SetItemsProcessed(state.iterations() * guideCount);
}

BENCHMARK(selectionWrite)->Name("Selection/lineWidthStep")->Unit(benchmark::kMillisecond);
BENCHMARK(sectionDragStep)->Name("Section/lineWidthStep")->Unit(benchmark::kMillisecond);
BENCHMARK(guideObjects)->Name("Guides/create")->Unit(benchmark::kMillisecond);
BENCHMARK(guideGrid)->Name("Guides/generateAndRepaint")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, RatioReporter::Clock::cpu, [](const RatioReporter &reporter) {
        const double selection = reporter.time("Selection/lineWidthStep");
        const double section = reporter.time("Section/lineWidthStep");
        if (selection > 0)
            RatioReporter::printRatio("line width step, section / selection", section / selection,
                                      RatioReporter::Aim::atMost(1.3));
        const double objects = reporter.time("Guides/create");
        const double grid = reporter.time("Guides/generateAndRepaint");
        if (objects > 0)
            RatioReporter::printRatio("guides, generate and repaint / create", grid / objects,
                                      RatioReporter::Aim::atMost(2));
    });
}
