// Saving a 1,000-slide package and opening it again through the structured road, against libplist
// reading and writing the same "Slideshow.plist". The figure is the ratio of the two.
#include "document/SVDocumentConstants.h"
#include "document/SVMacDocument.h"
#include "layers/SVImageObject.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "BenchShows.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <plist/plist.h>

namespace {

using benchshows::slideCount;

// Made on the first call and removed with its contents when the process exits; the package and the
// baseline's copy both lie in it.
QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

QUrl packageURL()
{
    return QUrl::fromLocalFile(folder().filePath(QStringLiteral("Bench.svs")));
}

// Every slide with a transition and one picture layer, as a typical show has.
std::shared_ptr<SVMacDocument> document()
{
    // Built on the first call and shared from then on, so both benchmarks work on the same show.
    static const std::shared_ptr<SVMacDocument> show = [] {
        auto created = SVMacDocument::create();
        created->setAllowSaving(true);
        std::vector<std::shared_ptr<SVSlideObject>> slides;
        slides.reserve(std::size_t(slideCount()));
        for (int index = 0; index < slideCount(); ++index) {
            auto slide = SVModelObject::make<SVSlideObject>(nullptr, nullptr);
            // Durations cycle through 3 to 7 seconds and transition types through 0 to 2: slide
            // index 7 gets 5 seconds and type 1.
            slide->setDuration(3.0 + index % 5);
            slide->transitionObject()->setTypeValue(index % 3);
            slide->insertObjectInVisualObjects(SVModelObject::make<SVImageObject>(nullptr, nullptr), 0);
            slides.push_back(slide);
        }
        created->setSlideObjects(slides);
        created->attachModelAfterReading();
        return created;
    }();
    return show;
}

// Empty when the file cannot be opened, just as for an empty file.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void BM_LibplistReadAndWrite(benchmark::State &state)
{
    // Runs before the timed loop, so the property list is there to read and its saving is not
    // counted.
    document()->performFullSave(packageURL(), SVDocumentFileUTI);
    const QString path = packageURL().toLocalFile() + QStringLiteral("/Slideshow.plist");
    const QString copy = folder().filePath(QStringLiteral("copy.plist"));
    for (auto _ : state) {
        const QByteArray bytes = readFile(path);
        plist_t root = nullptr;
        plist_from_xml(bytes.constData(), static_cast<uint32_t>(bytes.size()), &root);
        // Goes to a separate file, so that each iteration reads the same package file again.
        benchshows::writeXMLWithLibplist(root, copy);
        // The tree belongs to the caller; without this each iteration would leave a whole show's
        // tree in memory.
        plist_free(root);
    }
}

void BM_DocumentSaveAndOpen(benchmark::State &state)
{
    for (auto _ : state) {
        document()->performFullSave(packageURL(), SVDocumentFileUTI);
        const auto opened = SVMacDocument::open(packageURL(), SVDocumentFileUTI);
        benchmark::DoNotOptimize(opened->slideObjects().data());
        // The timer stops only for the event turn. It runs again before the iteration ends, so
        // letting go of the opened document is timed.
        state.PauseTiming();
        // The did-open step waits on the main queue.
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

// Registered under the function names, which main() looks up as strings to form the ratio; rename
// them together.
BENCHMARK(BM_LibplistReadAndWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentSaveAndOpen)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Builds the show and writes the package ahead of the benchmarks, so that the size can be
    // printed and building the slides falls in no measured time.
    document()->performFullSave(packageURL(), SVDocumentFileUTI);
    std::printf(
        "document: %d slides, %lld bytes of XML\n", slideCount(),
        static_cast<long long>(readFile(packageURL().toLocalFile() + QStringLiteral("/Slideshow.plist")).size()));
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double baseline = reporter.time("BM_LibplistReadAndWrite");
    // Guards the division: no ratio is printed when the baseline has no time.
    if (baseline > 0)
        RatioReporter::printRatio("save + open of the package / libplist reading and writing its property list",
                                  reporter.time("BM_DocumentSaveAndOpen") / baseline, RatioReporter::noAim);
    benchmark::Shutdown();
    return 0;
}
