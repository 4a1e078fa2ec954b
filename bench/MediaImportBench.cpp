// Importing a folder of 300 photos into an authoring document (type checks, package copies, layers, one
// insert at the playhead), against copying the same files into a folder with the document's own copy call.
// Beside the ratio it reports the longest turn of the main queue during the import: the window must stay
// responsive however many files come in.
#include "RatioReporter.h"

#include "SVAuthoringDocument.h"
#include "analysis/SVImageAIPrefs.h"
#include "document/SVDocument.h"
#include "import/SVMediaImporter.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int photoCount = 300;

const QTemporaryDir &photoFolder()
{
    static QTemporaryDir folder;
    static const bool written = [] {
        QImage picture(640, 480, QImage::Format_RGB32);
        for (int index = 0; index < photoCount; ++index) {
            picture.fill(QColor::fromHsv(index % 360, 200, 200));
            picture.save(QDir(folder.path()).filePath(QStringLiteral("photo-%1.jpg").arg(index, 4, 10, QChar(u'0'))));
        }
        return true;
    }();
    (void)written;
    return folder;
}

void BM_CopyFilesBaseline(benchmark::State &state)
{
    const QStringList names = QDir(photoFolder().path()).entryList(QDir::Files);
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir destination;
        state.ResumeTiming();
        for (const QString &name : names)
            SVDocument::fastCopyFile(QUrl::fromLocalFile(QDir(photoFolder().path()).filePath(name)),
                                     QUrl::fromLocalFile(QDir(destination.path()).filePath(name)));
    }
    state.SetItemsProcessed(state.iterations() * photoCount);
}

void BM_FolderDrop(benchmark::State &state)
{
    qint64 longestTurn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto document = SVMacDocument::create<SVAuthoringDocument>();
        document->didOpen(nullptr);
        const auto importer = SVMediaImporter::make(document);
        QCoreApplication::processEvents();
        state.ResumeTiming();

        // A timer that fires on every idle turn: the gaps between its shots are the turns of other work.
        QElapsedTimer sinceLastShot;
        sinceLastShot.start();
        QTimer ticker;
        ticker.setInterval(0);
        QObject::connect(&ticker, &QTimer::timeout,
                         [&] { longestTurn = std::max(longestTurn, sinceLastShot.restart()); });
        ticker.start();
        auto promise = importer->importFiles({QUrl::fromLocalFile(photoFolder().path())});
        while (!promise.isSettled())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ticker.stop();
        if (!promise.isFulfilled() || promise.value()->empty())
            state.SkipWithError("the drop imported nothing");

        state.PauseTiming();
        document->prepareForClosing();
        document->documentWillClose();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["longestTurnMs"] = double(longestTurn);
    state.SetItemsProcessed(state.iterations() * photoCount);
}

} // namespace

BENCHMARK(BM_CopyFilesBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FolderDrop)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // The analysis of each photo is measured by its own benchmark; here the drop itself is.
    const bool strategyWasStored = platform::prefs().contains(SVImageAI::Prefs::strategyKey);
    const auto strategy = SVImageAI::prefs().panAndZoomStrategy();
    SVImageAI::prefs().setPanAndZoomStrategy(SVImageAI::Prefs::PanAndZoomStrategy::imageCenter);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (const double baseline = reporter.time("BM_CopyFilesBaseline"); baseline > 0)
        RatioReporter::printRatio("folder drop / file copies", reporter.time("BM_FolderDrop") / baseline,
                                  RatioReporter::noAim);
    if (strategyWasStored)
        SVImageAI::prefs().setPanAndZoomStrategy(strategy);
    else
        platform::prefs().removeObject(SVImageAI::Prefs::strategyKey);
    benchmark::Shutdown();
    return 0;
}
