// Asking every slide of a 1,000-slide document for its index, as the storyboard tiles do, against the
// baseline of searching the document's list for each slide. The figure is the ratio of the two.
#include "document/SVDocument.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/HVDoubleLinkedListElement.h"

#include "RatioReporter.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// Times two ways of finding slide positions in the same kind of document: a linear search per
// slide, and the index the slide itself reports. Each benchmark builds its own document before its
// loop, so one iteration is a pass over the whole list without the setup. main looks both times up
// by the benchmarks' names and divides them.
constexpr int slideCount = 1000;

std::shared_ptr<SVDocument> documentWithSlides()
{
    auto document = std::make_shared<SVDocument>();
    for (int i = 0; i < slideCount; ++i) {
        auto slide = SVModelObject::make<SVSlideObject>(document, document);
        slide->setDocument(document);
        document->slideObjects().push_back(slide);
    }
    // The links are made only once the list is full; the front slide is then given index 0.
    generateLinkedList(document->slideObjects());
    document->slideObjects().front()->updateCachedIndex(0);
    return document;
}

void BM_SearchEveryIndex(benchmark::State &state)
{
    const auto document = documentWithSlides();
    const auto &slides = document->slideObjects();
    for (auto _ : state) {
        // The slide at position i is found after i + 1 comparisons, so one pass makes 1 + 2 + ...
        // + 1000 = 500,500 of them.
        for (const auto &slide : slides)
            benchmark::DoNotOptimize(std::find(slides.begin(), slides.end(), slide) - slides.begin());
    }
}
BENCHMARK(BM_SearchEveryIndex);

void BM_CachedEveryIndex(benchmark::State &state)
{
    const auto document = documentWithSlides();
    for (auto _ : state) {
        for (const auto &slide : document->slideObjects())
            benchmark::DoNotOptimize(slide->index());
    }
}
BENCHMARK(BM_CachedEveryIndex);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double baseline = reporter.time("BM_SearchEveryIndex");
    if (baseline > 0)
        RatioReporter::printRatio("cached index / list search", reporter.time("BM_CachedEveryIndex") / baseline,
                                  RatioReporter::noAim, {}, 4);
    benchmark::Shutdown();
    return 0;
}
