#pragma once

// The large show of the benchmarks that open, edit and save one as a user does: the package as the program
// saves it, and libplist's parse and write of its property list, their baseline.

#include "BenchPlistChunks.h"
#include "BenchResidentMemory.h"
#include "BenchShows.h"

#include "SVAuthoringDocument.h"

#include "document/SVDocumentConstants.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FreedMemory.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <malloc.h>
#include <plist/plist.h>

namespace benchshows {

inline double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One turn of the main thread: its queue, then the events waiting.
inline void turn()
{
    platform::DispatchQueue::main().runPending();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The event loop for a while: what an edit leaves to later turns (coalesced updates 20 ms on, snapshots
// queued for the turn's end) runs here.
// The loop waits for events meanwhile, so that the turns cost only what they run.
inline void settle(std::chrono::milliseconds time = std::chrono::milliseconds(300))
{
    turn();
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

// The package as a user's is: `slides` travel slides saved by the program with every title and layer
// thumbnail in it.
inline void writeTravelPackage(const QUrl &package, int slides)
{
    const auto show = SVMacDocument::create<SVAuthoringDocument>();
    show->setSlideObjects(travelSlides(slides));
    show->attachModelAfterReading();
    show->performFullSave(package, SVDocumentFileUTI);
    settle();
    show->documentWillClose();
}

struct LibplistFigures {
    double parsePeak = 0;
    double writeSeconds = 0;
};

inline double heapBytes()
{
    const struct mallinfo2 heap = mallinfo2();
    return double(heap.uordblks) + double(heap.hblkhd);
}

// libplist's parse of the file (the resident memory it would hold at its peak, in MiB) and its write of the
// tree it parsed, to `scratch`. Its tree of the whole file would be 7.5 GB, more than a benchmark may take:
// the file is parsed and written a thousand slides at a time, and the peak is the process's memory with the
// file's bytes read whole and the trees of all its chunks held at once, as one parse of the whole would hold
// them.
inline LibplistFigures libplistFigures(const QString &plist, const QString &scratch)
{
    LibplistFigures figures;
    platform::returnFreedMemoryToSystem();
    const double processBefore = benchmemory::resident().total * 1048576.0;
    const PlistChunks chunks(plist);
    double trees = 0;
    for (int index = 0; index < chunks.count(); ++index) {
        const QByteArray bytes = chunks.chunk(index);
        const double before = heapBytes();
        plist_t root = nullptr;
        plist_from_xml(bytes.constData(), uint32_t(bytes.size()), &root);
        trees += heapBytes() - before;
        const auto writing = std::chrono::steady_clock::now();
        writeXMLWithLibplist(root, scratch);
        figures.writeSeconds += secondsSince(writing);
        plist_free(root);
    }
    figures.parsePeak = (processBefore + double(chunks.size()) + trees) / 1048576.0;
    QFile::remove(scratch);
    platform::returnFreedMemoryToSystem();
    return figures;
}

} // namespace benchshows
