// One edit in the data-model editor with the panel open on the slide list: a slide's duration typed into its
// field and the turns of the event loop in which the panel shows it, in a show of 1,000 slides against the
// same edit in a show of one slide. Only the edited slide's group is made anew, so the ratio stays near 1.
// Aim: 1.5 or less.
#include "BenchShows.h"
#include "WidgetBenchMain.h"

#include "SVAuthoringDocument.h"
#include "datamodeleditor/SVMacDocumentEditView.h"
#include "datamodeleditor/SVObjectEditViews.h"
#include "document/SVMacDocument.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/UndoManager.h"
#include "platform/widgets/HVEditRows.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

// A new authoring document of `slides` empty slides with the editor panel open on its slide list and on the
// first slide's rows. Undo registration is off, so that no side keeps a growing history.
struct OpenPanel {
    std::shared_ptr<SVAuthoringDocument> document = SVMacDocument::create<SVAuthoringDocument>();
    std::unique_ptr<SVMacDocumentEditView> panel;
    QPointer<HVDisclosureGroup> firstSlide;

    explicit OpenPanel(int slides)
    {
        document->didOpen(nullptr);
        settle();
        std::vector<std::shared_ptr<SVSlideObject>> list;
        for (int i = 0; i < slides; ++i)
            list.push_back(SVModelObject::make<SVSlideObject>());
        document->setSlideObjects(list);
        document->attachModelAfterReading();
        document->undoManager()->disableUndoRegistration();
        panel = std::make_unique<SVMacDocumentEditView>(document);
        open(QStringLiteral("slideObjects"));
        open(QStringLiteral("slideObjects[0]"));
        panel->resize(600, 800);
        panel->show();
        settle();
    }

    void open(const QString &title) const
    {
        for (QWidget *widget : panel->findChildren<QWidget *>(title)) {
            if (auto *group = dynamic_cast<HVDisclosureGroup *>(widget))
                group->setExpanded(true);
        }
    }

    // Looked up in the first slide's group, which stays while the slide list does: a search of the whole panel
    // would grow with the show and be timed as if the panel were slower.
    HVNumberField *durationField()
    {
        if (!firstSlide) {
            for (QWidget *widget : panel->findChildren<QWidget *>(QStringLiteral("slideObjects[0]"))) {
                if (auto *group = dynamic_cast<HVDisclosureGroup *>(widget))
                    firstSlide = group;
            }
        }
        if (!firstSlide)
            return nullptr;
        for (QWidget *widget : firstSlide->findChildren<QWidget *>(QStringLiteral("duration"))) {
            if (auto *field = dynamic_cast<HVNumberField *>(widget))
                return field;
        }
        return nullptr;
    }

    static void settle()
    {
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
        runDeferredDeletes();
    }
};

void editDuration(benchmark::State &state, int slides)
{
    OpenPanel show(slides);
    int64_t iteration = 0;
    for (auto _ : state) {
        HVNumberField *field = show.durationField();
        if (!field) {
            state.SkipWithError("no duration field");
            break;
        }
        field->setText(iteration++ % 2 ? QStringLiteral("4") : QStringLiteral("6"));
        field->commit();
        OpenPanel::settle();
    }
}

// The same edit written to the slide with no panel open: what the model itself takes.
void withoutPanel(benchmark::State &state)
{
    OpenPanel show(benchshows::slideCount());
    show.panel.reset();
    const auto slide = show.document->slideObjects().front();
    int64_t iteration = 0;
    for (auto _ : state) {
        slide->setDuration(iteration++ % 2 ? 4.0 : 6.0);
        OpenPanel::settle();
    }
}

void oneSlide(benchmark::State &state)
{
    editDuration(state, 1);
}

void manySlides(benchmark::State &state)
{
    editDuration(state, benchshows::slideCount());
}

BENCHMARK(oneSlide)->Name("Editor/durationEdit/1")->Unit(benchmark::kMicrosecond);
BENCHMARK(manySlides)->Name("Editor/durationEdit/many")->Unit(benchmark::kMicrosecond);
BENCHMARK(withoutPanel)->Name("Model/durationEdit/many")->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, RatioReporter::Clock::cpu, [](const RatioReporter &reporter) {
        const double one = reporter.time("Editor/durationEdit/1");
        const double many = reporter.time("Editor/durationEdit/many");
        if (one > 0)
            RatioReporter::printRatio("duration edit, " + std::to_string(benchshows::slideCount()) +
                                          " slides / 1 slide",
                                      many / one, RatioReporter::Aim::atMost(1.5));
        const double model = reporter.time("Model/durationEdit/many");
        if (model > 0)
            RatioReporter::printRatio("the model's own share of the many-slide edit", model / many,
                                      RatioReporter::noAim);
    });
}
