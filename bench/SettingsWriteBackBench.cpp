// The program's start on a settings file that holds one very large value, and its writing the settings
// back, in one process as the program does it: the store opens the file, the program's preferences table is
// registered and every row of it read, then one setting is changed and the file written. Each form of the
// value (a plain line, a quoted text, data, a typed list) is measured on its own copy of the file, against a
// plain QSettings read of the same file by Qt's own INI reader (which takes the base64 of a typed value for
// its own stream form, and may say that it holds an invalid type). Each run reports how far the process's
// resident memory rose above what it held before (the peak, reset before the run); the aim is a peak under
// four times the value's size (400 MB for 100 MB), at the start and at the write alike.
// SLIDOVIA_BENCH_SETTINGS_MB sets the value's size: 100 MB by default, 4 MB in the quick CTest run
// (SLIDOVIA_BENCH_SLIDES set), which the store reads as a value.
#include "preferences/SVAppPreferences.h"

#include "platform/foundation/UserDefaults.h"

#include "BenchResidentMemory.h"
#include "RatioReporter.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

qint64 valueBytes()
{
    if (const char *text = std::getenv("SLIDOVIA_BENCH_SETTINGS_MB"))
        return std::max(1ll, std::atoll(text)) << 20;
    return qint64(std::getenv("SLIDOVIA_BENCH_SLIDES") ? 4 : 100) << 20;
}

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

const QString largeKey = QStringLiteral("mapTileURLTemplate");

struct Form {
    const char *name;
    // The value's text in the file, about valueBytes() long.
    QByteArray (*text)(qint64 bytes);
};

QByteArray plainText(qint64 bytes)
{
    return QByteArray(bytes, 'x');
}

// A text with an escape every 64 characters, as a long text with line breaks is written.
QByteArray quotedText(qint64 bytes)
{
    QByteArray line = QByteArray(62, 'q') + "\\n";
    return '"' + line.repeated(bytes / line.size()) + '"';
}

QByteArray data(qint64 bytes)
{
    return "@ByteArray(" + QByteArray(bytes / 4 * 3, '\x5a').toBase64() + ')';
}

// A list of one-letter texts, the typed form that grows most when decoded.
QByteArray typedList(qint64 bytes)
{
    QByteArray form;
    QDataStream stream(&form, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_6_0);
    const quint32 count = quint32(bytes * 3 / 4 / 11);
    stream << quint32(QMetaType::QVariantList) << qint8(0) << count;
    const QVariant letter(QStringLiteral("x"));
    for (quint32 i = 0; i < count; ++i)
        stream << letter;
    return "@Variant(" + form.toBase64() + ')';
}

const std::vector<Form> forms = {
    {"plainText", plainText}, {"quotedText", quotedText}, {"data", data}, {"typedList", typedList}};

// The form's file, written once; each run gets a copy, since QSettings keeps a file it read for the next
// settings object on the same path.
QString copyOf(const Form &form)
{
    static std::map<std::string, QString> made;
    static int copies = 0;
    QString &original = made[form.name];
    if (original.isEmpty()) {
        original = folder().filePath(QStringLiteral("%1.ini").arg(QLatin1String(form.name)));
        QFile out(original);
        out.open(QIODevice::WriteOnly);
        out.write("[General]\nanimationEnabled=true\ngridSpacing=120\n");
        out.write(largeKey.toLatin1() + '=' + form.text(valueBytes()) + '\n');
        out.write("remotePort=50001\nshowGrid=1\n");
    }
    const QString copy = folder().filePath(QStringLiteral("copy%1.ini").arg(++copies));
    QFile::copy(original, copy);
    return copy;
}

struct Peaks {
    double start = 0;     // MiB, while opening and reading
    double writeBack = 0; // MiB, over the whole run
};

std::map<std::string, Peaks> &peaks()
{
    static std::map<std::string, Peaks> kept;
    return kept;
}

double grownSince(double before)
{
    return benchmemory::resident().peak - before;
}

void plainRead(benchmark::State &state, const Form &form)
{
    Peaks run;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = copyOf(form);
        benchmemory::resetPeak(true);
        const double before = benchmemory::resident().total;
        state.ResumeTiming();
        {
            QSettings settings(path, QSettings::IniFormat);
            benchmark::DoNotOptimize(settings.value(largeKey));
            benchmark::DoNotOptimize(settings.value(QStringLiteral("remotePort")));
        }
        run.start = run.writeBack = grownSince(before);
    }
    state.counters["peak_MB"] = run.start;
    peaks()[std::string("plainRead/") + form.name] = run;
}

void startAndWriteBack(benchmark::State &state, const Form &form)
{
    const SVAppPreferences &table = SVAppPreferences::shared();
    Peaks run;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = copyOf(form);
        benchmemory::resetPeak(true);
        const double before = benchmemory::resident().total;
        state.ResumeTiming();
        {
            platform::UserDefaults defaults(path);
            defaults.registerDefaults(table);
            for (const platform::PreferenceRow &row : table.rows()) {
                if (!row.isPattern())
                    benchmark::DoNotOptimize(defaults.checkedValue(row));
            }
            benchmark::DoNotOptimize(defaults.value(largeKey));
            run.start = grownSince(before);
            defaults.setValue(table.windowFrame.keyFor(QStringLiteral("SVMacDocumentWindow")),
                              QStringLiteral("120 80 1280 800 0 0 1920 1080"));
            defaults.sync();
        }
        run.writeBack = grownSince(before);
    }
    state.counters["start_MB"] = run.start;
    state.counters["writeBack_MB"] = run.writeBack;
    peaks()[std::string("startAndWriteBack/") + form.name] = run;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    for (const Form &form : forms) {
        benchmark::RegisterBenchmark((std::string("plainRead/") + form.name).c_str(), plainRead, form)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        benchmark::RegisterBenchmark((std::string("startAndWriteBack/") + form.name).c_str(), startAndWriteBack, form)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double aimMB = 4.0 * double(valueBytes() >> 20);
    std::printf("A value of %lld MB; peaks of resident memory above the process's before each run:\n",
                valueBytes() >> 20);
    for (const Form &form : forms) {
        const std::string plain = std::string("plainRead/") + form.name;
        const std::string ours = std::string("startAndWriteBack/") + form.name;
        if (!peaks().count(plain) || !peaks().count(ours))
            continue;
        const Peaks &p = peaks()[plain];
        const Peaks &o = peaks()[ours];
        const double time = reporter.time(plain) > 0 ? reporter.time(ours) / reporter.time(plain) : 0;
        std::printf("%-10s start %.0f MB, writing back %.0f MB (aim: under %.0f MB); plain QSettings read %.0f MB\n",
                    form.name, o.start, o.writeBack, aimMB, p.start);
        RatioReporter::printRatio(std::string(form.name) + ", start and write / plain read, in peak memory",
                                  p.start > 0 ? o.writeBack / p.start : 0, RatioReporter::noAim);
        RatioReporter::printRatio(std::string(form.name) + ", the same in time", time, RatioReporter::noAim,
                                  RatioReporter::format("%.2f s", reporter.time(ours)));
    }
    benchmark::Shutdown();
    return 0;
}
