// Installing a content package from a local archive against extracting the same archive with libzip alone.
// The archive holds 500 files of 100 kB (50 MB; 50 files when SLIDOVIA_BENCH_SLIDES is set, for the quick
// run), deflated from data that does not compress. Installing reads the package description, checks every
// entry, unpacks into the job's temporary folder and moves the item into place; the baseline opens the
// archive and writes every entry to a folder. Both run in turn within every iteration, into fresh folders;
// the time reported is the installation's, "baseline_ms" the extraction's and "ratio" their quotient.
#include "content/HVRemoteResourcesController.h"

#include "RatioReporter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <list>
#include <zip.h>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

int fileCount()
{
    return qEnvironmentVariableIsSet("SLIDOVIA_BENCH_SLIDES") ? 50 : 500;
}

// The archive, written once: "package.json" and the folder "Pack" of the files.
const QString &archivePath()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString made = folder.filePath(QStringLiteral("package.zip"));
        int error = 0;
        zip_t *zip = zip_open(QFile::encodeName(made).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        std::list<QByteArray> data;
        data.push_back(QByteArrayLiteral(
            R"({"uuid": "bench", "type": "snippets", "items": [{"path": "Pack", "installPaths": ["Snippets"]}]})"));
        zip_file_add(zip, "package.json",
                     zip_source_buffer(zip, data.back().constData(), zip_uint64_t(data.back().size()), 0), 0);
        QRandomGenerator random(7);
        for (int i = 0; i < fileCount(); ++i) {
            QByteArray &bytes = data.emplace_back(100 * 1000, Qt::Uninitialized);
            random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
            const QByteArray name = QStringLiteral("Pack/file-%1.bin").arg(i).toUtf8();
            zip_file_add(zip, name.constData(),
                         zip_source_buffer(zip, bytes.constData(), zip_uint64_t(bytes.size()), 0), 0);
        }
        zip_close(zip);
        return made;
    }();
    return path;
}

// Every entry written below the folder, as plainly as libzip allows.
void extractWithLibzip(const QString &archive, const QString &folder)
{
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    std::vector<char> buffer(1 << 16);
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const QString path = QDir(folder).filePath(QString::fromUtf8(zip_get_name(zip, zip_uint64_t(i), 0)));
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        zip_file_t *file = zip_fopen_index(zip, zip_uint64_t(i), 0);
        zip_int64_t read = 0;
        while ((read = zip_fread(file, buffer.data(), buffer.size())) > 0)
            out.write(buffer.data(), read);
        zip_fclose(file);
    }
    zip_discard(zip);
}

double lastRatio = 0;

void installAgainstExtraction(benchmark::State &state)
{
    const QString archive = archivePath();
    HVRemoteResourcesController controller;
    double installing = 0;
    double extracting = 0;
    for (auto _ : state) {
        QTemporaryDir installed;
        QTemporaryDir extracted;
        controller.setInstallFolder(installed.path());
        controller.setTemporaryFolder(installed.filePath(QStringLiteral("temporary")));
        const auto start = Clock::now();
        bool done = false;
        std::string failure;
        controller.installPackage(archive, [&](const auto &error) {
            if (error)
                failure = error->message().toStdString();
            done = true;
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        const auto installedAt = Clock::now();
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            break;
        }
        extractWithLibzip(archive, extracted.path());
        const auto extractedAt = Clock::now();
        installing += seconds(start, installedAt);
        extracting += seconds(installedAt, extractedAt);
        state.SetIterationTime(seconds(start, installedAt));
        controller.resetInstalledPackages();
    }
    state.counters["baseline_ms"] = benchmark::Counter(extracting * 1e3, benchmark::Counter::kAvgIterations);
    lastRatio = extracting > 0 ? installing / extracting : 0;
    state.counters["ratio"] = lastRatio;
}
BENCHMARK(installAgainstExtraction)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    RatioReporter::printRatio("installing " + std::to_string(fileCount()) +
                                  " files / extracting them with libzip alone",
                              lastRatio, RatioReporter::noAim);
    benchmark::Shutdown();
    return 0;
}
