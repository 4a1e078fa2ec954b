// The snippet browser's listing costs: the metadata of 300 snippet packages (property list, settings and
// counts, one read each) against reading their "Slideshow.plist" with libplist alone. The figure is the ratio.
#include "RatioReporter.h"

#include "model/SVSnippetInfo.h"
#include "slideshow/SVSettings.h"
#include "snippets/SVSnippetObject.h"

#include "platform/coding/PlistDictionary.h"
#include "platform/coding/PlistValue.h"
#include "platform/coding/PropertyList.h"
#include "platform/coding/StructuredEncoder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <plist/plist.h>

namespace {

constexpr int snippetCount = 300;

// A snippet as the program saves one: settings on the structured road with the snippet info, and a few slides
// of several layers.
QByteArray snippetPropertyList(int index)
{
    auto settings = SVModelObject::make<SVSettings>(nullptr);
    settings->setWidth(index % 3 == 0 ? 1080 : 1920);
    settings->setHeight(1080);
    auto info = std::make_shared<SVSnippetInfo>();
    info->setIdentifier(QStringLiteral("com.example.snippet.%1").arg(index));
    info->setDisplayNames({{QStringLiteral("en"), QStringLiteral("Snippet %1").arg(index)}});
    settings->setSnippetInfo(info);
    platform::PlistArray slides;
    for (int slide = 0; slide < 6; ++slide) {
        platform::PlistArray layers;
        for (int layer = 0; layer < 5; ++layer) {
            platform::PlistDictionary values;
            for (int key = 0; key < 24; ++key)
                values.insert(QStringLiteral("key%1").arg(key), qint64(key * layer));
            values.insert(QStringLiteral("discardable"), layer == 1);
            values.insert(QStringLiteral("placeholder"), layer == 2);
            values.insert(QStringLiteral("name"), QStringLiteral("Layer %1 of slide %2").arg(layer).arg(slide));
            layers.push_back(platform::PlistValue(values));
        }
        platform::PlistDictionary sound{{QStringLiteral("duration"), 4.5}, {QStringLiteral("lifetime"), qint64(1)}};
        slides.push_back(platform::PlistValue(platform::PlistDictionary{
            {QStringLiteral("visualItems"), layers},
            {QStringLiteral("audioItems"), platform::PlistArray{platform::PlistValue(sound)}}}));
    }
    return platform::PropertyList::writeXML(platform::PlistValue(
        platform::PlistDictionary{{QStringLiteral("settings"), platform::StructuredEncoder::encodeToValue(*settings)},
                                  {QStringLiteral("slides"), slides}}));
}

struct Snippets {
    QTemporaryDir folder;
    std::vector<QString> packages;

    Snippets()
    {
        for (int index = 0; index < snippetCount; ++index) {
            const QString package = folder.filePath(QStringLiteral("Snippet %1.svs").arg(index));
            QDir().mkpath(package + QStringLiteral("/QuickLook"));
            QFile file(package + QStringLiteral("/Slideshow.plist"));
            file.open(QIODevice::WriteOnly);
            file.write(snippetPropertyList(index));
            packages.push_back(package);
        }
    }
};

const Snippets &snippets()
{
    static const Snippets made;
    return made;
}

void BM_LibplistReadPropertyLists(benchmark::State &state)
{
    for (auto _ : state) {
        for (const QString &package : snippets().packages) {
            QFile file(package + QStringLiteral("/Slideshow.plist"));
            file.open(QIODevice::ReadOnly);
            const QByteArray bytes = file.readAll();
            plist_t root = nullptr;
            plist_from_memory(bytes.constData(), static_cast<uint32_t>(bytes.size()), &root);
            benchmark::DoNotOptimize(root);
            plist_free(root);
        }
    }
}
BENCHMARK(BM_LibplistReadPropertyLists)->Unit(benchmark::kMillisecond);

void BM_SnippetMetadata(benchmark::State &state)
{
    for (auto _ : state) {
        for (const QString &package : snippets().packages) {
            const platform::mediabrowser::Metadata metadata =
                SVSnippetObject(QUrl::fromLocalFile(package)).loadMetadata();
            benchmark::DoNotOptimize(metadata);
        }
    }
}
BENCHMARK(BM_SnippetMetadata)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::printf("%d snippets of %lld bytes of XML each\n", snippetCount,
                static_cast<long long>(snippetPropertyList(1).size()));
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (const double baseline = reporter.time("BM_LibplistReadPropertyLists"); baseline > 0)
        std::printf("metadata of %d snippets / reading their property lists with libplist alone: %.2f (goal 1.3)\n",
                    snippetCount, reporter.time("BM_SnippetMetadata") / baseline);
    benchmark::Shutdown();
    return 0;
}
