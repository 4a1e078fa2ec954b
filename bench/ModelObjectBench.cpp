// The cost of one change through the generic setter, without and with an undo manager, against storing
// the same number in a plain field. The figures are ratios to that baseline.
#include "document/SVDocument.h"
#include "model/SVModelObject.h"

#include "platform/foundation/UndoManager.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

class BenchThing : public SVModelObject {
public:
    BenchThing() : SVModelObject(nullptr, nullptr) {}

    static const platform::PropertyTable &staticPropertyTable()
    {
        // Built once, on the first call, and shared by all instances; it extends the base class's
        // table, so inherited properties stay listed beside the new one.
        static const platform::PropertyTable table =
            platform::PropertyTable::derived<BenchThing>(SVModelObject::staticPropertyTable())
                .property(QStringLiteral("amount"), &BenchThing::amount, &BenchThing::setAmount)
                .build();
        return table;
    }
    const platform::PropertyTable &propertyTable() const override { return staticPropertyTable(); }

    double amount() const { return m_amount; }
    void setAmount(double amount)
    {
        // The key must stay equal to the name registered in the table above. Inside the class this
        // call finds the inherited member, not the benchmark function of the same name below.
        genericSet(QStringLiteral("amount"), amount, m_amount, {UpdateOptions::bitmapImage});
    }

private:
    double m_amount = 0.0;
};

void plainStore(benchmark::State &state)
{
    double field = 0.0;
    double value = 0.0;
    for (auto _ : state) {
        value += 1.0;
        field = value;
        // Without this the compiler could drop the store, as nothing reads the field, and the
        // baseline would shrink towards an empty loop.
        benchmark::DoNotOptimize(field);
    }
}
BENCHMARK(plainStore);

void genericSet(benchmark::State &state, bool withUndoManager)
{
    const auto document = std::make_shared<SVDocument>();
    const auto undoManager = std::make_shared<platform::UndoManager>();
    undoManager->setGroupsByEvent(false);
    // The library picks the iteration count, which can be very large, so the history gets a limit
    // of 100 levels.
    undoManager->setLevelsOfUndo(100);
    // Both variants build the manager, so they differ only in whether the document has it.
    if (withUndoManager)
        document->setUndoManager(undoManager);
    const auto thing = std::make_shared<BenchThing>();
    thing->setDocument(document);
    double value = 0.0;
    for (auto _ : state) {
        // Passes set 1, 2, 3 and so on, so no pass repeats the value already held.
        value += 1.0;
        thing->setAmount(value);
    }
}
BENCHMARK_CAPTURE(genericSet, withoutUndoManager, false);
BENCHMARK_CAPTURE(genericSet, withUndoManager, true);

} // namespace

int main(int argc, char **argv)
{
    // The main queue needs the application object.
    QCoreApplication app(argc, argv);
    // Takes the library's own flags out of argv, so it must precede the run they configure.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
