// A large show as people make them: a package of 10,000 slides (picture, title and map on each, audio on every
// tenth) saved by the document and opened again, which must give back every slide, within 30 s and under a
// resident peak of 3 GiB on a machine of 2 cores. Opening it is measured against libplist's bare parse of
// its property list and saving it against libplist's write of the same tree; the memory the process keeps
// after one open is measured against the heap the opened model holds. Each phase lets go of what it made
// before the next begins, so that the whole run fits a machine of 8 GB: libplist's tree of the whole list
// would take 7.5 GB by itself, so its baselines parse and write the same bytes a thousand slides at a time.
#include "BenchPlistChunks.h"
#include "BenchResidentMemory.h"
#include "BenchShows.h"
#include "RatioReporter.h"
#include "platform/foundation/FreedMemory.h"

#include "document/SVDocumentConstants.h"
#include "document/SVDocumentValues.h"
#include "document/SVMacDocument.h"
#include "model/SVSnippetInfo.h"
#include "platform/coding/PlistXmlWriter.h"
#include "platform/coding/StructuredEncoder.h"
#include "slideshow/SVSettings.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <QCryptographicHash>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <map>
#include <plist/plist.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using benchshows::parseChunk;
using benchshows::PlistChunks;

// The show's slides: 10,000 unless SLIDOVIA_BENCH_SLIDES says otherwise.
int slides()
{
    return benchshows::slideCount(10000);
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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

// Builds the show in a new document and saves it; gives the seconds the save took, from the user's command
// on (the building of the slides in memory, which stands in for the user's work, is not counted).
double writeShow()
{
    const auto show = SVMacDocument::create();
    show->setAllowSaving(true);
    show->setSlideObjects(benchshows::travelSlides(slides()));
    show->attachModelAfterReading();
    const auto saving = std::chrono::steady_clock::now();
    show->performFullSave(packageURL(), SVDocumentFileUTI);
    QCoreApplication::processEvents();
    return secondsSince(saving);
}

std::shared_ptr<SVMacDocument> openShow()
{
    auto opened = SVMacDocument::open(packageURL(), SVDocumentFileUTI);
    // The did-open step waits on the main queue.
    QCoreApplication::processEvents();
    return opened;
}

double residentBytes()
{
    long pages = 0, resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

double heapInUse()
{
    return double(mallinfo2().uordblks);
}

// The resident peak of each phase, in MiB, by name.
std::map<std::string, double> &phasePeaks()
{
    static std::map<std::string, double> peaks;
    return peaks;
}

// A phase begins with the memory the ones before let go handed back, and its peak counted from there.
void beginPhase()
{
    platform::returnFreedMemoryToSystem();
    benchmemory::resetPeak(true);
}

void endPhase(const std::string &name)
{
    double &peak = phasePeaks()[name];
    peak = std::max(peak, benchmemory::resident().peak);
    platform::returnFreedMemoryToSystem();
}

void BM_LibplistParse(benchmark::State &state)
{
    beginPhase();
    const PlistChunks chunks(plistPath());
    for (auto _ : state) {
        for (int index = 0; index < chunks.count(); ++index) {
            plist_t root = parseChunk(chunks, index);
            benchmark::DoNotOptimize(root);
            plist_free(root);
        }
    }
    endPhase("libplist parse");
}

void BM_Open(benchmark::State &state)
{
    beginPhase();
    for (auto _ : state) {
        const auto opened = openShow();
        benchmark::DoNotOptimize(opened->slideObjects().data());
        state.PauseTiming();
        opened->documentWillClose();
        state.ResumeTiming();
    }
    endPhase("open");
}

// libplist's work on each chunk's tree in turn, its parse and its freeing outside the clock.
template <class Work> void eachChunkTree(benchmark::State &state, const PlistChunks &chunks, const Work &work)
{
    for (int index = 0; index < chunks.count(); ++index) {
        state.PauseTiming();
        plist_t root = parseChunk(chunks, index);
        state.ResumeTiming();
        work(root);
        state.PauseTiming();
        plist_free(root);
        state.ResumeTiming();
    }
}

void BM_LibplistWrite(benchmark::State &state)
{
    beginPhase();
    const PlistChunks chunks(plistPath());
    const QString copy = folder().filePath(QStringLiteral("copy.plist"));
    for (auto _ : state)
        eachChunkTree(state, chunks, [&copy](plist_t root) { benchshows::writeXMLWithLibplist(root, copy); });
    QFile::remove(copy);
    endPhase("libplist write");
}

// Full saves of the opened show, timed; `untimedSaves` go first without a clock.
void measureSaves(benchmark::State &state, int untimedSaves)
{
    beginPhase();
    const auto opened = openShow();
    opened->setAllowSaving(true);
    for (int i = 0; i < untimedSaves; ++i) {
        opened->performFullSave(packageURL(), SVDocumentFileUTI);
        QCoreApplication::processEvents();
    }
    for (auto _ : state) {
        opened->performFullSave(packageURL(), SVDocumentFileUTI);
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    opened->documentWillClose();
}

// The first save after opening: every layer's thumbnail counts as missing until its image is in memory, and
// it finds their files there.
void BM_Save(benchmark::State &state)
{
    measureSaves(state, 0);
    endPhase("first save");
}

// Saves after the first one.
void BM_LaterSave(benchmark::State &state)
{
    measureSaves(state, 1);
    endPhase("later save");
}

// The property list alone, in memory: libplist's XML form of its tree, the model through a value tree and
// the tree writer, and the model written as it encodes.
void BM_LibplistToXML(benchmark::State &state)
{
    beginPhase();
    const PlistChunks chunks(plistPath());
    for (auto _ : state) {
        eachChunkTree(state, chunks, [](plist_t root) {
            char *xml = nullptr;
            uint32_t length = 0;
            plist_to_xml(root, &xml, &length);
            benchmark::DoNotOptimize(xml);
            std::free(xml);
        });
    }
    endPhase("libplist to XML");
}

// A thousand slides at a time, as libplist writes its chunks: our tree of the whole show would hold four
// times the model.
void BM_EncodeThroughTree(benchmark::State &state)
{
    beginPhase();
    const auto opened = openShow();
    const std::vector<std::shared_ptr<SVSlideObject>> &all = opened->slideObjects();
    for (auto _ : state) {
        for (std::size_t first = 0; first < all.size(); first += PlistChunks::slidesAChunk) {
            SVDocumentValues values = opened->storedValues();
            const auto last = all.begin() + std::ptrdiff_t(std::min(all.size(), first + PlistChunks::slidesAChunk));
            values.slideObjects.assign(all.begin() + std::ptrdiff_t(first), last);
            const QByteArray xml = platform::PlistXmlWriter::write(
                platform::StructuredEncoder::encodeToValue(values, opened->fileCodingUserInfo()),
                platform::XmlIndent::none);
            benchmark::DoNotOptimize(xml.constData());
        }
    }
    opened->documentWillClose();
    endPhase("encode through a tree");
}

void BM_EncodeStreamed(benchmark::State &state)
{
    beginPhase();
    const auto opened = openShow();
    for (auto _ : state) {
        const QByteArray xml = opened->encodeToPropertyListData();
        benchmark::DoNotOptimize(xml.constData());
    }
    opened->documentWillClose();
    endPhase("encode streamed");
}

BENCHMARK(BM_LibplistParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibplistWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LaterSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibplistToXML)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeThroughTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeStreamed)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The round trip first, in a process that has opened nothing yet: the show built and saved, then opened.
    beginPhase();
    const auto building = std::chrono::steady_clock::now();
    const double saveSeconds = writeShow();
    const double buildSeconds = secondsSince(building) - saveSeconds;
    const double savePeak = benchmemory::resident().peak;
    endPhase("build and save");
    const qint64 fileSize = QFileInfo(plistPath()).size();
    std::printf("show: %d slides, %lld bytes of XML, built in memory in %.1f s\n", slides(),
                static_cast<long long>(fileSize), buildSeconds);

    bool roundTrip = false;
    {
        beginPhase();
        const double residentBefore = residentBytes();
        const double heapBefore = heapInUse();
        const auto opening = std::chrono::steady_clock::now();
        std::shared_ptr<SVMacDocument> opened;
        try {
            opened = openShow();
        } catch (const std::exception &error) {
            std::printf("open failed: %s\n", error.what());
        }
        const double openSeconds = secondsSince(opening);
        const double openPeak = benchmemory::resident().peak;
        roundTrip = opened && opened->slideObjects().size() == size_t(slides());
        std::printf("the saved show opened again with every slide: %s\n", roundTrip ? "yes" : "NO");
        std::printf("round trip: saved in %.1f s, opened in %.1f s, together %.1f s (aim: at most 30 s on 2 cores)\n",
                    saveSeconds, openSeconds, saveSeconds + openSeconds);
        std::printf("resident peak: saving %.0f MiB, opening %.0f MiB (aim: under 3072 MiB)\n", savePeak, openPeak);
        if (opened) {
            const double modelHeap = heapInUse() - heapBefore;
            const double residentGrowth = residentBytes() - residentBefore;
            std::printf("open: model heap %.1f MiB, resident growth %.1f MiB, property list %.1f MiB\n",
                        modelHeap / 1048576.0, residentGrowth / 1048576.0, double(fileSize) / 1048576.0);
            if (modelHeap > 0)
                RatioReporter::printRatio("resident growth after open / model heap", residentGrowth / modelHeap,
                                          RatioReporter::noAim);
            opened->documentWillClose();
        }
    }
    endPhase("round trip open");
    if (!roundTrip)
        return 1;

    // The show was built in a document without a working folder, as no user's show is: the titles and
    // thumbnails its save rendered had nowhere to go, and the package lacks them. The first save after opening
    // makes them all; the saves measured below, as a user's, open a package that holds them.
    {
        beginPhase();
        const auto opened = openShow();
        opened->setAllowSaving(true);
        const auto completing = std::chrono::steady_clock::now();
        opened->performFullSave(packageURL(), SVDocumentFileUTI);
        QCoreApplication::processEvents();
        std::printf("first save after opening, making every title and thumbnail the build left out: %.1f s\n",
                    secondsSince(completing));
        opened->documentWillClose();
    }
    endPhase("completing save");

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (const double parse = reporter.time("BM_LibplistParse"); parse > 0)
        RatioReporter::printRatio("open / libplist parse", reporter.time("BM_Open") / parse, RatioReporter::noAim);
    if (const double write = reporter.time("BM_LibplistWrite"); write > 0) {
        RatioReporter::printRatio("save / libplist write", reporter.time("BM_Save") / write,
                                  RatioReporter::Aim::atMost(1.5));
        RatioReporter::printRatio("later save / libplist write", reporter.time("BM_LaterSave") / write,
                                  RatioReporter::Aim::atMost(1.5));
    }
    if (const double toXML = reporter.time("BM_LibplistToXML"); toXML > 0) {
        RatioReporter::printRatio("encode through a tree / libplist to XML",
                                  reporter.time("BM_EncodeThroughTree") / toXML, RatioReporter::noAim);
        RatioReporter::printRatio("encode streamed / libplist to XML", reporter.time("BM_EncodeStreamed") / toXML,
                                  RatioReporter::noAim);
    }

    // The save writes while the model encodes; its bytes must be those of the whole tree written at once. Both
    // are compared by their length and digest as they come, so that neither is held whole.
    bool sameBytes = false;
    {
        beginPhase();
        const auto opened = openShow();
        // Every encoding counts as a new snippet revision: both roads start from the same one.
        const std::shared_ptr<SVSnippetInfo> snippet = opened->settings()->snippetInfo();
        const qint64 revision = snippet->revision();
        QCryptographicHash streamed(QCryptographicHash::Sha256);
        qint64 streamedSize = 0;
        try {
            platform::StructuredEncoder::encodeXML(
                [&](const char *bytes, qsizetype count) {
                    streamed.addData(QByteArrayView(bytes, count));
                    streamedSize += count;
                },
                16 * 1024 * 1024, opened->storedValues(), opened->fileCodingUserInfo(), platform::XmlIndent::none);
        } catch (const platform::PlistXmlStream::ReachedBack &) {
            // As the save then does: the list encoded whole.
            snippet->setRevision(revision);
            const QByteArray whole = opened->encodeToPropertyListData();
            streamed.reset();
            streamed.addData(whole);
            streamedSize = whole.size();
        }
        snippet->setRevision(revision);
        // The tree writer's own stream, its bytes handed on as they are written.
        QCryptographicHash tree(QCryptographicHash::Sha256);
        qint64 treeSize = 0;
        {
            platform::PlistXmlStream stream(platform::XmlIndent::none);
            stream.spillTo(
                [&](const char *bytes, qsizetype count) {
                    tree.addData(QByteArrayView(bytes, count));
                    treeSize += count;
                },
                0);
            stream.value(
                platform::StructuredEncoder::encodeToValue(opened->storedValues(), opened->fileCodingUserInfo()), 0);
            stream.finish();
        }
        sameBytes = streamedSize == treeSize && streamed.result() == tree.result();
        std::printf("streamed property list is the tree writer's, byte for byte: %s\n", sameBytes ? "yes" : "NO");
        opened->documentWillClose();
    }
    endPhase("streamed against the tree");

    double runPeak = 0;
    std::printf("resident peak by phase (MiB):");
    for (const auto &[phase, peak] : phasePeaks()) {
        std::printf(" %s %.0f;", phase.c_str(), peak);
        runPeak = std::max(runPeak, peak);
    }
    std::printf("\nwhole run: resident peak %.0f MiB (aim: under 6144 MiB, to run on a machine of 8 GB)\n", runPeak);
    benchmark::Shutdown();
    return sameBytes ? 0 : 1;
}
