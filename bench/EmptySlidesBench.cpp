// A property list of a megabyte whose "slides" hold 100,000 empty dictionaries, opened as a document: each
// becomes a slide with its defaults. The heap the opened model keeps per slide is measured against what
// libplist's bare parse of the same file keeps per dictionary (the baseline), and the process's resident peak
// while it opens is printed; a slide read from an empty dictionary keeps only what it stores: its transition,
// the effects a slide offers, and their identities.
#include "BenchResidentMemory.h"
#include "BenchShows.h"

#include "document/SVDocumentConstants.h"
#include "document/SVMacDocument.h"
#include "slideshow/SVSlideObject.h"

#include "platform/coding/PropertyList.h"
#include "platform/foundation/FreedMemory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <malloc.h>
#include <plist/plist.h>

namespace {

// The heap in use, large blocks included.
double heapBytes()
{
    const struct mallinfo2 heap = mallinfo2();
    return double(heap.uordblks) + double(heap.hblkhd);
}

int slides()
{
    return benchshows::slideCount(100000);
}

QTemporaryDir &folder()
{
    static QTemporaryDir made;
    return made;
}

QString packagePath()
{
    return folder().filePath(QStringLiteral("Empty.svs"));
}

// The package of one slide the document saves, its slides then replaced by as many empty dictionaries.
void writePackage()
{
    {
        const auto show = SVMacDocument::create();
        show->setSlideObjects({SVModelObject::make<SVSlideObject>(nullptr, nullptr)});
        show->attachModelAfterReading();
        QDir().mkpath(packagePath());
        QFile out(packagePath() + QStringLiteral("/Slideshow.plist"));
        platform::PlistDictionary top = *platform::PropertyList::read(show->encodeToPropertyListData()).dictionaryIf();
        top.insert(QStringLiteral("slides"), platform::PlistArray(slides(), platform::PlistDictionary()));
        const QByteArray xml = platform::PropertyList::writeXML(top);
        if (!out.open(QIODevice::WriteOnly) || out.write(xml) != xml.size())
            std::abort();
        show->documentWillClose();
    }
}

struct Figures {
    double heapPerSlide = 0;
    double residentPeak = 0;
    double libplistPerDictionary = 0;
};

Figures &figures()
{
    static Figures made;
    return made;
}

std::shared_ptr<SVMacDocument> open()
{
    auto opened = SVMacDocument::open(QUrl::fromLocalFile(packagePath()), SVDocumentFileUTI);
    QCoreApplication::processEvents();
    return opened;
}

void BM_LibplistParse(benchmark::State &state)
{
    QFile file(packagePath() + QStringLiteral("/Slideshow.plist"));
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    for (auto _ : state) {
        platform::returnFreedMemoryToSystem();
        const double before = heapBytes();
        plist_t root = nullptr;
        plist_from_xml(bytes.constData(), uint32_t(bytes.size()), &root);
        figures().libplistPerDictionary = (heapBytes() - before) / slides();
        plist_free(root);
    }
}

void BM_Open(benchmark::State &state)
{
    for (auto _ : state) {
        platform::returnFreedMemoryToSystem();
        benchmemory::resetPeak(true);
        const double before = heapBytes();
        const auto opened = open();
        figures().heapPerSlide = (heapBytes() - before) / double(opened->slideObjects().size());
        figures().residentPeak = benchmemory::resident().peak;
        state.PauseTiming();
        opened->documentWillClose();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_LibplistParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    writePackage();
    std::printf("show: %d empty slides, %lld bytes of XML\n", slides(),
                static_cast<long long>(QFileInfo(packagePath() + QStringLiteral("/Slideshow.plist")).size()));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const Figures &f = figures();
    std::printf("heap per slide opened: %.0f bytes (aim: under 6144; libplist's tree, the baseline, %.0f bytes a "
                "dictionary: %.1f x)\n",
                f.heapPerSlide, f.libplistPerDictionary,
                f.libplistPerDictionary > 0 ? f.heapPerSlide / f.libplistPerDictionary : 0.0);
    std::printf("resident peak while opening: %.0f MiB\n", f.residentPeak);
    return 0;
}
