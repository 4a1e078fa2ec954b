// What one unobserved model object keeps on the heap: bytes and allocations of a point, a colour, a
// transform and a four-point envelope, made new and read back through the structured road as a document
// opens them, against the plain record of the same numbers in a shared pointer (the baseline of the run).
// Every malloc of the process is counted on the measuring thread; the bytes are what the allocator hands
// out (malloc_usable_size), so rounding counts too. The timed loops make and drop one object each.
#include "model/SVColor.h"
#include "model/SVEnvelope.h"
#include "model/SVPoint.h"
#include "model/SVTransform.h"

#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <string>
#include <vector>

extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *pointer, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
void __libc_free(void *pointer);
}

namespace {

// Counted only while a measurement runs on its thread, so that Qt's own threads do not blur the figures.
thread_local bool counting = false;
thread_local long long liveBytes = 0;
thread_local long long liveBlocks = 0;

void noteAllocation(void *pointer)
{
    if (counting && pointer) {
        liveBytes += static_cast<long long>(malloc_usable_size(pointer));
        ++liveBlocks;
    }
}

void noteRelease(void *pointer)
{
    if (counting && pointer) {
        liveBytes -= static_cast<long long>(malloc_usable_size(pointer));
        --liveBlocks;
    }
}

} // namespace

extern "C" {
void *malloc(size_t size)
{
    void *pointer = __libc_malloc(size);
    noteAllocation(pointer);
    return pointer;
}
void *calloc(size_t count, size_t size)
{
    void *pointer = __libc_calloc(count, size);
    noteAllocation(pointer);
    return pointer;
}
void *realloc(void *pointer, size_t size)
{
    noteRelease(pointer);
    void *moved = __libc_realloc(pointer, size);
    noteAllocation(moved ? moved : (size == 0 ? nullptr : pointer));
    return moved;
}
void free(void *pointer)
{
    noteRelease(pointer);
    __libc_free(pointer);
}
void *memalign(size_t alignment, size_t size)
{
    void *pointer = __libc_memalign(alignment, size);
    noteAllocation(pointer);
    return pointer;
}
void *aligned_alloc(size_t alignment, size_t size)
{
    return memalign(alignment, size);
}
int posix_memalign(void **result, size_t alignment, size_t size)
{
    *result = memalign(alignment, size);
    return *result ? 0 : 12; // ENOMEM
}
}

namespace {

struct Figure {
    std::string name;
    double bytes = 0;
    double blocks = 0;
    double goalBytes = 0; // 0: the baseline, no goal
};
std::vector<Figure> &figures()
{
    static std::vector<Figure> all;
    return all;
}

constexpr int sampleSize = 1000;

// The heap kept by `sampleSize` objects that `make` returns, per object.
template <class Make> Figure measure(const std::string &name, double goalBytes, Make make)
{
    using Object = decltype(make());
    std::vector<Object> kept;
    kept.reserve(sampleSize);
    make(); // first-use tables and caches are not the object's
    counting = true;
    const long long bytesBefore = liveBytes;
    const long long blocksBefore = liveBlocks;
    for (int i = 0; i < sampleSize; ++i)
        kept.push_back(make());
    Figure figure{name, double(liveBytes - bytesBefore) / sampleSize, double(liveBlocks - blocksBefore) / sampleSize,
                  goalBytes};
    counting = false;
    return figure;
}

// One benchmark per way of making: the figure goes to the summary and the counters, the loop times the make.
template <class Make> void registerCase(const std::string &name, double goalBytes, Make make)
{
    benchmark::RegisterBenchmark(name.c_str(), [name, goalBytes, make](benchmark::State &state) {
        const Figure figure = measure(name, goalBytes, make);
        for (auto _ : state)
            benchmark::DoNotOptimize(make());
        state.counters["heapBytes"] = figure.bytes;
        state.counters["allocations"] = figure.blocks;
        for (Figure &known : figures())
            if (known.name == name)
                return void(known = figure);
        figures().push_back(figure);
    });
}

platform::PlistValue storedForm(const SVModelObject &object)
{
    return platform::StructuredEncoder::encodeToValue(
        object, SVModelObject::codingUserInfo(SVModelObject::CodingPurpose::fileIO));
}

template <class T> std::function<std::shared_ptr<T>()> decoding(const T &original)
{
    auto decoder = std::make_shared<platform::StructuredDecoder>(
        storedForm(original), SVModelObject::codingUserInfo(SVModelObject::CodingPurpose::fileIO));
    return [decoder] { return SVModelObject::make<T>(*decoder); };
}

void registerCases()
{
    constexpr double smallGoal = 64;
    constexpr double envelopeGoal = 400;

    registerCase("BM_PlainRecord", 0, [] { return std::make_shared<SVTransform::Values>(); });
    registerCase("BM_NewPoint", smallGoal, [] { return SVModelObject::make<SVPoint>(0.25, 0.5); });
    registerCase("BM_NewColor", smallGoal, [] { return SVModelObject::make<SVColor>(0.1, 0.2, 0.3, 1.0); });
    registerCase("BM_NewTransform", smallGoal, [] { return SVModelObject::make<SVTransform>(0.1, 0.2, 1.5, 0.0); });
    registerCase("BM_NewEnvelope", envelopeGoal, [] { return SVModelObject::make<SVEnvelope>(); });

    registerCase("BM_ReadPoint", smallGoal, decoding(SVPoint(0.25, 0.5)));
    registerCase("BM_ReadColor", smallGoal, decoding(SVColor(0.1, 0.2, 0.3, 1.0)));
    registerCase("BM_ReadTransform", smallGoal, decoding(SVTransform(0.1, 0.2, 1.5, 0.0)));
    registerCase("BM_ReadEnvelope", envelopeGoal, decoding(*SVModelObject::make<SVEnvelope>()));
}

void printSummary()
{
    double baseline = 0;
    for (const Figure &figure : figures())
        if (figure.goalBytes == 0)
            baseline = figure.bytes;
    std::printf("\nHeap kept per unobserved object (bytes as handed out by malloc; baseline = plain record)\n");
    std::printf("%-20s %10s %12s %10s %10s\n", "object", "bytes", "allocations", "goal", "x baseline");
    for (const Figure &figure : figures()) {
        const std::string goal = figure.goalBytes > 0 ? "< " + std::to_string(int(figure.goalBytes)) : "-";
        std::printf("%-20s %10.1f %12.2f %10s %10.2f%s\n", figure.name.c_str(), figure.bytes, figure.blocks,
                    goal.c_str(), baseline > 0 ? figure.bytes / baseline : 0.0,
                    figure.goalBytes > 0 && figure.bytes >= figure.goalBytes ? "  (over the goal)" : "");
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The main queue needs the application object.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    registerCases();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    return 0;
}
