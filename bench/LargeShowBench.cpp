// A large show as people make them: a package of 10,000 slides (picture, title and map on each, audio on every
// tenth) saved by the document and opened again, which must give back every slide, within 30 s and under a
// resident peak of 3 GiB on a machine of 2 cores. Opening it is measured against libplist's bare parse of
// its property list and saving it against libplist's write of the same tree; the memory the process keeps
// after one open is measured against the heap the opened model holds.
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

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <plist/plist.h>
#include <unistd.h>

namespace {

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

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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

void BM_LibplistParse(benchmark::State &state)
{
    for (auto _ : state) {
        const QByteArray bytes = readFile(plistPath());
        plist_t root = nullptr;
        plist_from_xml(bytes.constData(), uint32_t(bytes.size()), &root);
        benchmark::DoNotOptimize(root);
        plist_free(root);
    }
}

void BM_Open(benchmark::State &state)
{
    for (auto _ : state) {
        const auto opened = openShow();
        benchmark::DoNotOptimize(opened->slideObjects().data());
        state.PauseTiming();
        opened->documentWillClose();
        state.ResumeTiming();
    }
}

void BM_LibplistWrite(benchmark::State &state)
{
    const QByteArray bytes = readFile(plistPath());
    plist_t root = nullptr;
    plist_from_xml(bytes.constData(), uint32_t(bytes.size()), &root);
    const QString copy = folder().filePath(QStringLiteral("copy.plist"));
    for (auto _ : state) {
        benchshows::writeXMLWithLibplist(root, copy);
    }
    plist_free(root);
}

// Full saves of the opened show, timed; `untimedSaves` go first without a clock.
void measureSaves(benchmark::State &state, int untimedSaves)
{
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

void BM_Save(benchmark::State &state)
{
    measureSaves(state, 0);
}

// Saves after the first one: the first save after opening reads every layer's thumbnail into memory, since
// a thumbnail counts as missing until its image is there.
void BM_LaterSave(benchmark::State &state)
{
    measureSaves(state, 1);
}

// The property list alone, in memory: libplist's XML form of its tree, the model through a value tree and
// the tree writer, and the model written as it encodes.
void BM_LibplistToXML(benchmark::State &state)
{
    const QByteArray bytes = readFile(plistPath());
    plist_t root = nullptr;
    plist_from_xml(bytes.constData(), uint32_t(bytes.size()), &root);
    for (auto _ : state) {
        char *xml = nullptr;
        uint32_t length = 0;
        plist_to_xml(root, &xml, &length);
        benchmark::DoNotOptimize(xml);
        std::free(xml);
    }
    plist_free(root);
}

void BM_EncodeThroughTree(benchmark::State &state)
{
    const auto opened = openShow();
    for (auto _ : state) {
        const QByteArray xml = platform::PlistXmlWriter::write(
            platform::StructuredEncoder::encodeToValue(opened->storedValues(), opened->fileCodingUserInfo()),
            platform::XmlIndent::none);
        benchmark::DoNotOptimize(xml.constData());
    }
    opened->documentWillClose();
}

void BM_EncodeStreamed(benchmark::State &state)
{
    const auto opened = openShow();
    for (auto _ : state) {
        const QByteArray xml = opened->encodeToPropertyListData();
        benchmark::DoNotOptimize(xml.constData());
    }
    opened->documentWillClose();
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
    benchmemory::resetPeak(true);
    const auto building = std::chrono::steady_clock::now();
    const double saveSeconds = writeShow();
    const double buildSeconds = secondsSince(building) - saveSeconds;
    const double savePeak = benchmemory::resident().peak;
    platform::returnFreedMemoryToSystem();
    const qint64 fileSize = QFileInfo(plistPath()).size();
    std::printf("show: %d slides, %lld bytes of XML, built in memory in %.1f s\n", slides(),
                static_cast<long long>(fileSize), buildSeconds);

    bool roundTrip = false;
    {
        benchmemory::resetPeak(true);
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
                std::printf("resident growth after open / model heap: %.2f\n", residentGrowth / modelHeap);
            opened->documentWillClose();
        }
    }
    if (!roundTrip)
        return 1;

    // The show was built in a document without a working folder, as no user's show is: the titles and
    // thumbnails its save rendered had nowhere to go, and the package lacks them. The first save after opening
    // makes them all; the saves measured below, as a user's, open a package that holds them.
    {
        const auto opened = openShow();
        opened->setAllowSaving(true);
        const auto completing = std::chrono::steady_clock::now();
        opened->performFullSave(packageURL(), SVDocumentFileUTI);
        QCoreApplication::processEvents();
        std::printf("first save after opening, making every title and thumbnail the build left out: %.1f s\n",
                    secondsSince(completing));
        opened->documentWillClose();
        platform::returnFreedMemoryToSystem();
    }

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (const double parse = reporter.time("BM_LibplistParse"); parse > 0)
        std::printf("open / libplist parse: %.2f\n", reporter.time("BM_Open") / parse);
    if (const double write = reporter.time("BM_LibplistWrite"); write > 0) {
        std::printf("save / libplist write: %.2f (aim: at most 1.5)\n", reporter.time("BM_Save") / write);
        std::printf("later save / libplist write: %.2f (aim: at most 1.5)\n", reporter.time("BM_LaterSave") / write);
    }
    if (const double toXML = reporter.time("BM_LibplistToXML"); toXML > 0) {
        std::printf("encode through a tree / libplist to XML: %.2f\n", reporter.time("BM_EncodeThroughTree") / toXML);
        std::printf("encode streamed / libplist to XML: %.2f\n", reporter.time("BM_EncodeStreamed") / toXML);
    }

    // The save writes while the model encodes; its bytes must be those of the whole tree written at once.
    bool sameBytes = false;
    {
        const auto opened = openShow();
        // Every encoding counts as a new snippet revision: both roads start from the same one.
        const std::shared_ptr<SVSnippetInfo> snippet = opened->settings()->snippetInfo();
        const qint64 revision = snippet->revision();
        const QByteArray streamed = opened->encodeToPropertyListData();
        snippet->setRevision(revision);
        const QByteArray tree = platform::PlistXmlWriter::write(
            platform::StructuredEncoder::encodeToValue(opened->storedValues(), opened->fileCodingUserInfo()),
            platform::XmlIndent::none);
        std::printf("streamed property list is the tree writer's, byte for byte: %s\n",
                    streamed == tree ? "yes" : "NO");
        sameBytes = streamed == tree;
        opened->documentWillClose();
    }
    benchmark::Shutdown();
    return sameBytes ? 0 : 1;
}
