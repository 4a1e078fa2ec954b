// A large show edited as the program edits it: a package of 10,000 slides (picture, title and map on each,
// audio on every tenth, every title and thumbnail in place) opened by the authoring document with its
// slideshow controller and undo, one layer deleted as the storyboard's Delete does, and saved as Ctrl+S
// saves, in one process. The resident peak over the three steps is set against libplist's parse of the same
// file (aim: under 3 GiB), the CPU the delete costs (its turn and the turns after it until the document is
// quiet, every thread counted) against the model's own removal of a layer (aim: under 50 ms), and the save
// against libplist's write of the same tree. Under CTest (SLIDOVIA_BENCH_SLIDES set) the show has that many
// slides.
#include "BenchLargeShow.h"
#include "RatioReporter.h"

#include "SVAuthoringSlideshowController.h"
#include "SVAutosaveRecovery.h"

#include "layers/SVVisualObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/UndoGroupGuard.h"
#include "platform/foundation/UndoManager.h"

#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>

namespace {

using benchshows::secondsSince;
using benchshows::settle;
using benchshows::turn;

int slides()
{
    return benchshows::slideCount(10000);
}

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

QUrl packageURL()
{
    return QUrl::fromLocalFile(folder().filePath(QStringLiteral("Large.svs")));
}

QString plistPath()
{
    return packageURL().toLocalFile() + QStringLiteral("/Slideshow.plist");
}

double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// CPU seconds of the model's own removal of a layer and its putting back, as the controller's delete does
// inside its undo registration, without any of the controller's work.
double modelRemovalSeconds(const SVAuthoringDocument &document)
{
    const auto &slide = document.slideObjects()[document.slideObjects().size() / 3];
    const std::shared_ptr<SVVisualObject> layer = slide->visualObjects()[0];
    platform::UndoManager *undo = document.undoManager();
    undo->disableUndoRegistration();
    const double start = cpuSeconds();
    slide->removeObjectFromVisualObjectsAtIndex(0);
    settle();
    const double removed = cpuSeconds() - start;
    slide->insertObjectInVisualObjects(layer, 0);
    settle();
    undo->enableUndoRegistration();
    return removed;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    SVAutosaveRecovery::setFolder(folder().filePath(QStringLiteral("Recovery")));
    const auto building = std::chrono::steady_clock::now();
    benchshows::writeTravelPackage(packageURL(), slides());
    platform::returnFreedMemoryToSystem();
    std::printf("show: %d slides, %lld bytes of XML, written with its titles and thumbnails in %.1f s\n", slides(),
                static_cast<long long>(QFileInfo(plistPath()).size()), secondsSince(building));

    const benchshows::LibplistFigures baseline =
        benchshows::libplistFigures(plistPath(), folder().filePath(QStringLiteral("copy.plist")));
    std::printf("libplist's parse of the file: peak %.0f MiB; its write of the tree: %.2f s\n", baseline.parsePeak,
                baseline.writeSeconds);

    bool deleted = false;
    bool saved = false;
    {
        benchmemory::resetPeak(true);
        const auto opening = std::chrono::steady_clock::now();
        const auto document = SVMacDocument::open<SVAuthoringDocument>(packageURL(), SVDocumentFileUTI);
        // As the program's window has it once loaded: undo is recorded.
        document->makeWindowControllers();
        settle();
        // What the open left to other threads is over before anything is measured.
        platform::DispatchQueue::waitForBackgroundWorkWhileItProgresses(std::chrono::seconds(2));
        settle();
        const double openSeconds = secondsSince(opening);
        const double openPeak = benchmemory::resident().peak;
        const double removal = modelRemovalSeconds(*document);

        const auto controller = document->authoringController();
        const auto &slide = document->slideObjects()[document->slideObjects().size() / 2];
        const std::shared_ptr<SVVisualObject> layer = slide->visualObjects()[1];
        // The user's click on the layer in the storyboard: its slide under the playhead, the layer selected.
        controller->setPlayhead(qint64(document->slideObjects().size() / 2), false, false);
        controller->select({}, {layer}, {}, false);
        settle();
        const double deleteStart = cpuSeconds();
        {
            // As the storyboard's Delete: one step.
            platform::UndoGroupGuard group(document->undoManager());
            controller->deleteSelection();
            group.setActionName(QStringLiteral("Delete"));
        }
        settle();
        const double deleteSeconds = cpuSeconds() - deleteStart;
        const double editPeak = benchmemory::resident().peak;
        deleted = !layer->parent() && slide->visualObjects().size() == 2 && document->isDocumentEdited();

        const QDateTime before = QFileInfo(plistPath()).lastModified();
        const auto saving = std::chrono::steady_clock::now();
        bool answered = false;
        document->save(packageURL(), SVDocumentFileUTI, SVMacDocument::SaveOperation::save,
                       [&](const SVMacDocument::SaveResult &result) {
                           saved = result.written && !result.error;
                           answered = true;
                       });
        // A save waits for file work in flight.
        while (!answered)
            turn();
        const double saveSeconds = secondsSince(saving);
        saved = saved && QFileInfo(plistPath()).lastModified() != before;
        settle();
        const double savePeak = benchmemory::resident().peak;

        std::printf("opened in %.1f s; the layer deleted: %s; saved: %s\n", openSeconds, deleted ? "yes" : "NO",
                    saved ? "yes" : "NO");
        std::printf("resident peak: opening %.0f MiB, after the delete %.0f MiB, after the save %.0f MiB (aim: "
                    "under 3072 MiB)\n",
                    openPeak, editPeak, savePeak);
        if (baseline.parsePeak > 0)
            RatioReporter::printRatio("open, delete one layer and save, peak / libplist's parse peak",
                                      savePeak / baseline.parsePeak, RatioReporter::noAim);
        std::printf("delete one layer: %.1f ms of CPU (aim: under 50 ms); the model's own removal: %.2f ms\n",
                    deleteSeconds * 1e3, removal * 1e3);
        if (removal > 0)
            RatioReporter::printRatio("delete one layer / the model's own removal", deleteSeconds / removal,
                                      RatioReporter::noAim, {}, 1);
        if (baseline.writeSeconds > 0)
            RatioReporter::printRatio("first save after the edit / libplist write", saveSeconds / baseline.writeSeconds,
                                      RatioReporter::Aim::atMost(1.5), RatioReporter::format("%.2f s", saveSeconds));
        document->documentWillClose();
    }
    benchmark::Shutdown();
    return deleted && saved ? 0 : 1;
}
