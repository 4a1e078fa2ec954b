// Reading and writing a model property through the property table, against calling the getter and
// setter directly. The figure is the ratio table / direct of each pair, printed after the run.

#include "RatioReporter.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/PropertyTable.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

namespace {

// The object at the far end of the path "swatch.level": a Point holds one, and the path benchmarks
// read its single property through it.
class Swatch : public platform::Object {
public:
    static const platform::PropertyTable &staticPropertyTable()
    {
        // Built on the first call and shared by all instances, so the benchmarks don't pay for
        // building a table per object. It starts from the table of the base class.
        static const platform::PropertyTable table =
            platform::PropertyTable::derived<Swatch>(platform::Object::staticPropertyTable())
                .property("level", &Swatch::level, &Swatch::setLevel)
                .build();
        return table;
    }
    const platform::PropertyTable &propertyTable() const override { return staticPropertyTable(); }

    double level() const { return m_level; }
    void setLevel(double level)
    {
        // An equal value returns before any notification. A benchmark that wrote the same value
        // again would time this comparison alone.
        if (level == m_level)
            return;
        // The two calls enclose the assignment: the first while the old value can still be read,
        // the second once the new one is in place. Both must name the same key.
        willChangeValue(levelKey());
        m_level = level;
        didChangeValue(levelKey());
    }
    static const QString &levelKey()
    {
        static const QString key = QStringLiteral("level");
        return key;
    }

private:
    double m_level = 0.0;
};

// A point-sized model object with a dozen keys, so that lookup is not trivially the first entry.
class Point : public platform::Object {
public:
    Point() : m_swatch(std::make_shared<Swatch>()) {}

    static const platform::PropertyTable &staticPropertyTable()
    {
        // Keys "a" to "h" reach the same accessors as "x" and only fill the table. A write through
        // one of them still notifies under "x", as setX() names that key itself.
        static const platform::PropertyTable table =
            platform::PropertyTable::derived<Point>(platform::Object::staticPropertyTable())
                .property("a", &Point::x, &Point::setX)
                .property("b", &Point::x, &Point::setX)
                .property("c", &Point::x, &Point::setX)
                .property("d", &Point::x, &Point::setX)
                .property("e", &Point::x, &Point::setX)
                .property("f", &Point::x, &Point::setX)
                .property("g", &Point::x, &Point::setX)
                .property("h", &Point::x, &Point::setX)
                .property("x", &Point::x, &Point::setX)
                .property("y", &Point::y, &Point::setY)
                .readOnly("swatch", &Point::swatch)
                .readOnly("length", &Point::length, {"x", "y"})
                .build();
        return table;
    }
    const platform::PropertyTable &propertyTable() const override { return staticPropertyTable(); }

    double x() const { return m_x; }
    void setX(double x)
    {
        if (x == m_x)
            return;
        willChangeValue(xKey());
        m_x = x;
        didChangeValue(xKey());
    }
    double y() const { return m_y; }
    void setY(double y) { m_y = y; }
    // Computed from both coordinates on each call and not stored, which is why its table entry
    // lists "x" and "y".
    double length() const { return std::hypot(m_x, m_y); }
    // Returns the shared pointer by value, so the direct path read includes raising and lowering
    // its reference count.
    std::shared_ptr<Swatch> swatch() const { return m_swatch; }

    static const QString &xKey()
    {
        static const QString key = QStringLiteral("x");
        return key;
    }

private:
    double m_x = 0.0;
    double m_y = 0.0;
    std::shared_ptr<Swatch> m_swatch;
};

void directRead(benchmark::State &state)
{
    auto point = std::make_shared<Point>();
    point->setX(1.5);
    for (auto _ : state) {
        // Handing out the pointer makes the compiler assume that the object may have changed.
        // Otherwise it could work out x() once as 1.5 and leave nothing to time.
        benchmark::DoNotOptimize(point.get());
        benchmark::DoNotOptimize(point->x());
    }
}

void tableRead(benchmark::State &state)
{
    auto point = std::make_shared<Point>();
    point->setX(1.5);
    const QString key = QStringLiteral("x");
    // The figure includes turning the result back into a double, as a caller of the table would
    // have to.
    for (auto _ : state)
        benchmark::DoNotOptimize(point->value(key).toDouble());
}

void directWrite(benchmark::State &state)
{
    auto point = std::make_shared<Point>();
    double value = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(point.get());
        // Counts 1, 2, 3 and so on, so each write differs from the stored value, passes the
        // equality check in setX() and goes through both notifications.
        point->setX(value += 1.0);
        benchmark::ClobberMemory();
    }
}

void tableWrite(benchmark::State &state)
{
    auto point = std::make_shared<Point>();
    const QString key = QStringLiteral("x");
    double value = 0.0;
    for (auto _ : state) {
        // The QVariant is made inside the loop on purpose: wrapping the number is part of the
        // price of writing through the table.
        point->setValue(QVariant(value += 1.0), key);
        benchmark::ClobberMemory();
    }
}

void directPathRead(benchmark::State &state)
{
    auto point = std::make_shared<Point>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(point.get());
        benchmark::DoNotOptimize(point->swatch()->level());
    }
}

void tablePathRead(benchmark::State &state)
{
    auto point = std::make_shared<Point>();
    // Two steps: "swatch" on the Point, then "level" on the Swatch it gives.
    const QString keyPath = QStringLiteral("swatch.level");
    for (auto _ : state)
        benchmark::DoNotOptimize(point->value(keyPath).toDouble());
}

// main() pairs these by the part after the slash, so both halves of a pair need the same ending.
BENCHMARK(directRead)->Name("Direct/read");
BENCHMARK(tableRead)->Name("Table/read");
BENCHMARK(directWrite)->Name("Direct/write");
BENCHMARK(tableWrite)->Name("Table/write");
BENCHMARK(directPathRead)->Name("Direct/pathRead");
BENCHMARK(tablePathRead)->Name("Table/pathRead");

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv); // key-value access runs on the main thread of an application
    benchmark::Initialize(&argc, argv);
    // CPU time, as these loops are short computations that wait for nothing; time in which the
    // process is not scheduled stays out of the ratio.
    RatioReporter reporter(RatioReporter::Clock::cpu);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // One ratio per pair of "Direct/…" and "Table/…" benchmarks.
    const std::string table = "Table/";
    for (const auto &[name, seconds] : reporter.times()) {
        // Searching backwards from position 0 can only match at the very start, so this tests for
        // the prefix and skips the "Direct/" entries.
        if (name.rfind(table, 0) != 0)
            continue;
        // "Table/read" gives "read", and the baseline is then looked up as "Direct/read". A pair
        // without its direct half has time 0 and prints no line.
        const std::string operation = name.substr(table.size());
        const double direct = reporter.time("Direct/" + operation);
        if (direct > 0)
            RatioReporter::printRatio(operation + ", table / direct", seconds / direct, RatioReporter::noAim, {}, 1);
    }
    benchmark::Shutdown();
    return 0;
}
