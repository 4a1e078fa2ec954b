// Writing and reading back, through the structured coder, an XML property list the size of a 1,000-slide
// document, against libplist's own reading of the same bytes; and our XML reader and writer alone against
// libplist's parser and writer. The figures are the ratios.
#include "platform/coding/PropertyList.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <plist/plist.h>

using namespace platform;

namespace {

// The base entries every stored object carries.
struct Base {
    QString className;
    QString uuid;
    // The default equals the fallback in the decoding constructor, so an entry without a version
    // reads back like a newly built one.
    qint64 version = 6;
    bool locked = false;

    // Puts the serial into the first group of the uuid, padded to at least four digits: 7 gives
    // 5D1B0007. The width is a minimum, so from 10000 on the group grows by the extra digits, as
    // in 5D1B10000.
    Base(QString name, int serial)
        : className(std::move(name)),
          uuid(QStringLiteral("5D1B%1-0000-4000-8000-00000000ABCD").arg(serial, 4, 10, QLatin1Char('0')))
    {
    }
    // className and uuid go through decode, while version and locked may be missing and then
    // become 6 and false. The strings are taken from the stored values, so nothing here draws a
    // new serial.
    explicit Base(const KeyedDecodingContainer &values)
        : className(values.decode<QString>(QStringLiteral("className"))),
          uuid(values.decode<QString>(QStringLiteral("uuid"))),
          version(values.decodeIfPresent<qint64>(QStringLiteral("version")).value_or(6)),
          locked(values.decodeIfPresent<bool>(QStringLiteral("locked")).value_or(false))
    {
    }
    // Takes the container, not the encoder, so that these four entries land in the same dictionary
    // as the owner's own fields. The decoding constructors rely on that by handing one container
    // to both base and fields.
    void encode(KeyedEncodingContainer &values) const
    {
        values.encode(QStringLiteral("className"), className);
        values.encode(QStringLiteral("uuid"), uuid);
        values.encode(QStringLiteral("version"), version);
        values.encode(QStringLiteral("locked"), locked);
    }
};

// Shared counter behind the uuids, advanced by the default initializer of each type's base.
// Members initialise in declaration order, so an owner is numbered before its contents: the first
// slide gets 1, its first layer 2, that layer's transforms 3 to 5, its first effect 6 and the
// envelope in it 7. It is a plain int, so the objects must be built on one thread.
int serial = 0;

struct Point {
    // A constructor that names base in its initializer list skips this default, so decoding a
    // point leaves the counter alone. The same holds for the types below.
    Base base{"SVPoint", ++serial};
    double x = 0;
    double y = 0;

    // Not explicit, because the brace lists in Envelope and Layer, such as {0.1, 1}, convert to
    // points through it.
    Point(double x, double y) : x(x), y(y) {}
    // Opens the decoder's container once and delegates, so that base and the coordinates are read
    // from the same container.
    explicit Point(const StructuredDecoder &decoder) : Point(decoder.container()) {}
    explicit Point(const KeyedDecodingContainer &values)
        : base(values), x(values.decode<double>(QStringLiteral("x"))), y(values.decode<double>(QStringLiteral("y")))
    {
    }
    void encode(StructuredEncoder &encoder) const
    {
        KeyedEncodingContainer &values = encoder.container();
        base.encode(values);
        values.encode(QStringLiteral("x"), x);
        values.encode(QStringLiteral("y"), y);
    }
};

struct Envelope {
    Base base{"SVEnvelope", ++serial};
    // The vector copies its elements out of the initializer list. A copy keeps the uuid of its
    // source, so four points use up four serials, not eight.
    std::vector<Point> points{{0, 0}, {0.1, 1}, {0.9, 1}, {1, 0}};

    // Has to be declared, since the decoding constructors suppress the implicit one and Effect
    // creates its envelope without arguments.
    Envelope() = default;
    explicit Envelope(const StructuredDecoder &decoder) : Envelope(decoder.container()) {}
    explicit Envelope(const KeyedDecodingContainer &values)
        : base(values), points(values.decode<std::vector<Point>>(QStringLiteral("points")))
    {
    }
    void encode(StructuredEncoder &encoder) const
    {
        KeyedEncodingContainer &values = encoder.container();
        base.encode(values);
        values.encode(QStringLiteral("points"), points);
    }
};

struct Effect {
    Base base{"SVSepiaEffectObject", ++serial};
    QString type = QStringLiteral("sepia");
    bool enabled = false;
    // Held by pointer, unlike the points of an envelope, so the coder's handling of shared_ptr is
    // measured as well as that of plain values.
    std::shared_ptr<Envelope> amount = std::make_shared<Envelope>();
    double tone = 0.5;

    Effect() = default;
    explicit Effect(const StructuredDecoder &decoder) : Effect(decoder.container()) {}
    explicit Effect(const KeyedDecodingContainer &values)
        : base(values), type(values.decode<QString>(QStringLiteral("type"))),
          enabled(values.decode<bool>(QStringLiteral("enabled"))),
          amount(values.decode<std::shared_ptr<Envelope>>(QStringLiteral("amount"))),
          tone(values.decode<double>(QStringLiteral("tone")))
    {
    }
    void encode(StructuredEncoder &encoder) const
    {
        KeyedEncodingContainer &values = encoder.container();
        base.encode(values);
        values.encode(QStringLiteral("type"), type);
        values.encode(QStringLiteral("enabled"), enabled);
        values.encode(QStringLiteral("amount"), amount);
        values.encode(QStringLiteral("tone"), tone);
    }
};

struct Layer {
    Base base{"SVImageObject", ++serial};
    QString file = QStringLiteral("Media/IMG_0001.jpg");
    double opacity = 1;
    std::vector<Point> transforms{{0.5, 0.5}, {0.55, 0.45}, {0.6, 0.4}};
    // Each effect brings itself, an envelope and four points, six objects in all. With the layer
    // itself and its three transforms, a layer comes to 1 + 3 + 4 * 6 = 28 objects.
    std::vector<std::shared_ptr<Effect>> effects{std::make_shared<Effect>(), std::make_shared<Effect>(),
                                                 std::make_shared<Effect>(), std::make_shared<Effect>()};

    Layer() = default;
    explicit Layer(const StructuredDecoder &decoder) : Layer(decoder.container()) {}
    explicit Layer(const KeyedDecodingContainer &values)
        : base(values), file(values.decode<QString>(QStringLiteral("file"))),
          opacity(values.decode<double>(QStringLiteral("opacity"))),
          transforms(values.decode<std::vector<Point>>(QStringLiteral("transforms"))),
          effects(values.decode<std::vector<std::shared_ptr<Effect>>>(QStringLiteral("effects")))
    {
    }
    void encode(StructuredEncoder &encoder) const
    {
        KeyedEncodingContainer &values = encoder.container();
        base.encode(values);
        values.encode(QStringLiteral("file"), file);
        values.encode(QStringLiteral("opacity"), opacity);
        values.encode(QStringLiteral("transforms"), transforms);
        values.encode(QStringLiteral("effects"), effects);
    }
};

struct Slide {
    Base base{"SVSlideObject", ++serial};
    double duration = 8;
    // Not set by the default constructor, so the slides written in this benchmark go through
    // encodeIfPresent with an empty optional.
    std::optional<QString> notes;
    std::vector<std::shared_ptr<Layer>> layers;

    // Five layers of 28 objects and the slide itself make 141 objects, so the document of 1,000
    // slides holds 141,000. Changing any of these default lists changes the size of the workload,
    // and the times with it.
    Slide()
        : layers{std::make_shared<Layer>(), std::make_shared<Layer>(), std::make_shared<Layer>(),
                 std::make_shared<Layer>(), std::make_shared<Layer>()}
    {
    }
    explicit Slide(const StructuredDecoder &decoder) : Slide(decoder.container()) {}
    explicit Slide(const KeyedDecodingContainer &values)
        : base(values), duration(values.decode<double>(QStringLiteral("duration"))),
          notes(values.decodeIfPresent<QString>(QStringLiteral("notes"))),
          layers(values.decode<std::vector<std::shared_ptr<Layer>>>(QStringLiteral("layers")))
    {
    }
    void encode(StructuredEncoder &encoder) const
    {
        KeyedEncodingContainer &values = encoder.container();
        base.encode(values);
        values.encode(QStringLiteral("duration"), duration);
        values.encodeIfPresent(QStringLiteral("notes"), notes);
        values.encode(QStringLiteral("layers"), layers);
    }
};

// The root has no Base, so its own dictionary gets just the slides entry.
struct Document {
    std::vector<std::shared_ptr<Slide>> slides;

    explicit Document(int count)
    {
        for (int i = 0; i < count; ++i)
            slides.push_back(std::make_shared<Slide>());
    }
    explicit Document(const StructuredDecoder &decoder)
        : slides(decoder.container().decode<std::vector<std::shared_ptr<Slide>>>(QStringLiteral("slides")))
    {
    }
    void encode(StructuredEncoder &encoder) const { encoder.container().encode(QStringLiteral("slides"), slides); }
};

// Counts the value itself and, recursively, what it contains; dictionary keys are not counted. A
// dictionary of six plain entries, as a point writes, gives 7. Both loops run for every value, so
// it relies on toArray and toDictionary being empty for a value of another type.
qint64 countValues(const PlistValue &value)
{
    qint64 count = 1;
    for (const PlistValue &element : value.toArray())
        count += countValues(element);
    for (const auto &entry : value.toDictionary())
        count += countValues(entry.second);
    return count;
}

// Built on the first call and shared by all later ones, so the benchmarks encode the same objects
// with the same uuids.
const Document &document()
{
    static const Document instance(1000);
    return instance;
}

// Encoded once and kept, so the readers of both libraries get identical bytes. main calls this
// before the benchmarks start, which keeps the building and encoding out of their times.
const QByteArray &documentXML()
{
    static const QByteArray bytes = StructuredEncoder::encode(document(), PropertyList::Format::xml);
    return bytes;
}

void BM_LibplistParseXML(benchmark::State &state)
{
    const QByteArray &bytes = documentXML();
    for (auto _ : state) {
        plist_t root = nullptr;
        plist_from_xml(bytes.constData(), static_cast<uint32_t>(bytes.size()), &root);
        benchmark::DoNotOptimize(root);
        // Freed inside the loop, so the baseline includes releasing the tree. BM_ReadXML does the
        // same, as its temporary value is destroyed within each iteration.
        plist_free(root);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_ReadXML(benchmark::State &state)
{
    const QByteArray &bytes = documentXML();
    for (auto _ : state)
        benchmark::DoNotOptimize(PropertyList::read(bytes).type());
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_LibplistWriteXML(benchmark::State &state)
{
    const QByteArray &bytes = documentXML();
    plist_t root = nullptr;
    // Parsed once before the loop, so that only the writing is timed; BM_WriteXML prepares its
    // tree in the same way.
    plist_from_xml(bytes.constData(), static_cast<uint32_t>(bytes.size()), &root);
    for (auto _ : state) {
        char *xml = nullptr;
        uint32_t length = 0;
        plist_to_xml(root, &xml, &length);
        benchmark::DoNotOptimize(xml);
        // The text is allocated by libplist on each call and has to be released each time, or
        // memory would grow with the iterations.
        plist_to_xml_free(xml);
    }
    plist_free(root);
}

void BM_WriteXML(benchmark::State &state)
{
    const PlistValue tree = PropertyList::read(documentXML());
    for (auto _ : state)
        benchmark::DoNotOptimize(PropertyList::writeXML(tree).size());
}

void BM_StructuredWriteAndReadXML(benchmark::State &state)
{
    for (auto _ : state) {
        const QByteArray bytes = StructuredEncoder::encode(document(), PropertyList::Format::xml);
        // The decoded document is destroyed at the end of each iteration, so the time covers
        // writing, reading and tearing down all its objects.
        const Document back = StructuredDecoder::decode<Document>(bytes);
        benchmark::DoNotOptimize(back.slides.data());
    }
}

void BM_StructuredWriteXML(benchmark::State &state)
{
    // Starts from the objects, not from a finished tree as BM_WriteXML does, so it also includes
    // turning them into property list values.
    for (auto _ : state)
        benchmark::DoNotOptimize(StructuredEncoder::encode(document(), PropertyList::Format::xml).size());
}

void BM_StructuredReadXML(benchmark::State &state)
{
    const QByteArray &bytes = documentXML();
    for (auto _ : state) {
        const Document back = StructuredDecoder::decode<Document>(bytes);
        benchmark::DoNotOptimize(back.slides.data());
    }
}

// main looks the results up by these function names, so renaming a function means changing its
// lookup too. MinTime takes precedence over the minimum time given on the command line.
BENCHMARK(BM_LibplistParseXML)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReadXML)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LibplistWriteXML)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WriteXML)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_StructuredWriteAndReadXML)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_StructuredWriteXML)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_StructuredReadXML)->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    // Besides reporting the size, this line builds the document and its XML before any timing
    // starts. Without it, a run filtered to BM_StructuredWriteXML would build the 141,000 objects
    // inside its timed loop.
    std::printf("document: %lld values, %lld bytes of XML\n",
                static_cast<long long>(countValues(StructuredEncoder::encodeToValue(document()))),
                static_cast<long long>(documentXML().size()));
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double baseline = reporter.time("BM_LibplistParseXML");
    // Guards the divisions below when there is no baseline time, for example when a filter leaves
    // that benchmark out. A reader at 30 ms against a parser at 20 ms prints as 1.5.
    if (baseline > 0) {
        RatioReporter::printRatio("write + read through the structured coder / parser alone",
                                  reporter.time("BM_StructuredWriteAndReadXML") / baseline, RatioReporter::noAim);
        RatioReporter::printRatio("read through the structured coder / parser alone",
                                  reporter.time("BM_StructuredReadXML") / baseline, RatioReporter::noAim);
        RatioReporter::printRatio("our XML reader / parser alone", reporter.time("BM_ReadXML") / baseline,
                                  RatioReporter::noAim);
    }
    // The writers have their own baseline, checked separately, so their ratios can be printed even
    // if the parser was not run.
    if (const double write = reporter.time("BM_LibplistWriteXML"); write > 0) {
        RatioReporter::printRatio("our XML writer / libplist's writer alone", reporter.time("BM_WriteXML") / write,
                                  RatioReporter::noAim);
        RatioReporter::printRatio("write through the structured coder / libplist's writer alone",
                                  reporter.time("BM_StructuredWriteXML") / write, RatioReporter::noAim);
    }
    benchmark::Shutdown();
    return 0;
}
