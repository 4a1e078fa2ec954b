// The full save of a package with 500 imported media files, once with the working directory on the
// package's file system (every file is hard-linked) and once on another one (every file must be copied).
// The figure is the ratio of the two: what linking saves on a real save.
#include "document/SVCacheFileRef.h"
#include "document/SVDocumentConstants.h"
#include "document/SVMacDocument.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVImageObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/SharedQueues.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <optional>
#include <sys/stat.h>

namespace {

constexpr int fileCount = 500;
constexpr int filesPerSlide = 10;
constexpr qsizetype fileSize = 128 * 1024;

QTemporaryDir &sources()
{
    static QTemporaryDir dir;
    return dir;
}

std::optional<dev_t> deviceOf(const QString &path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return status.st_dev;
}

// A folder on another file system than the temporary folder, when the machine has one.
std::optional<QString> otherVolume()
{
    for (const QString &candidate : {QStringLiteral("/dev/shm"), QStringLiteral("/run/user")}) {
        if (QFileInfo(candidate).isWritable() && deviceOf(candidate) != deviceOf(QDir::tempPath()))
            return candidate;
    }
    return std::nullopt;
}

const QStringList &sourceFiles()
{
    static const QStringList files = [] {
        QStringList paths;
        QByteArray bytes(fileSize, '\0');
        for (int index = 0; index < fileCount; ++index) {
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), fileSize / 4);
            const QString path = sources().filePath(QStringLiteral("picture-%1.jpg").arg(index));
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write(bytes);
            paths << path;
        }
        return paths;
    }();
    return files;
}

// A show whose every file is imported into a working directory below `workingParent`, and whose previews
// and thumbnails are all in place, so that a save only places media files and writes the property list.
struct Show {
    explicit Show(const QString &workingParent) : working(workingParent + QStringLiteral("/SlidoviaBench-XXXXXX"))
    {
        document = SVMacDocument::create();
        document->setAllowSaving(true);
        document->setUsesSeparateWorkingDirectory(true);
        document->setWorkingDirectoryURL(QUrl::fromLocalFile(working.path()));
        std::vector<std::shared_ptr<SVSlideObject>> slides;
        for (int index = 0; index < fileCount / filesPerSlide; ++index)
            slides.push_back(SVModelObject::make<SVSlideObject>(nullptr, nullptr));
        document->setSlideObjects(slides);
        document->attachModelAfterReading();
        QImage still(4, 4, QImage::Format_RGB32);
        still.fill(Qt::gray);
        for (int index = 0; index < fileCount; ++index) {
            const auto &slide = slides[size_t(index / filesPerSlide)];
            auto layer = SVModelObject::make<SVImageObject>(nullptr, nullptr);
            slide->insertObjectInVisualObjects(layer, slide->countOfVisualObjects());
            layer->setWorkingFileRef(document->importMediaFile(QUrl::fromLocalFile(sourceFiles()[index])));
        }
        // The renders the imports asked for end before the previews and thumbnails are put in place.
        for (int round = 0; round < 3; ++round) {
            platform::SharedQueues::concurrent().sync([] {});
            platform::SharedQueues::serial().sync([] {});
            QCoreApplication::processEvents();
        }
        for (const auto &slide : slides) {
            slide->setStoredPreviewImage(still);
            slide->setPreviewFileRef(SVCacheFileRef::make(QUrl::fromLocalFile(working.path() + "/Cache/p.jpg")));
            for (const auto &layer : slide->visualObjects()) {
                layer->setThumbnailImage(still);
                layer->setThumbnailFileRef(SVCacheFileRef::make(QUrl::fromLocalFile(working.path() + "/Cache/t.png")));
            }
        }
    }

    QTemporaryDir working;
    QTemporaryDir target;
    std::shared_ptr<SVMacDocument> document;
};

void saveRepeatedly(benchmark::State &state, Show &show)
{
    const QUrl package = QUrl::fromLocalFile(show.target.filePath(QStringLiteral("Bench.svs")));
    for (auto _ : state) {
        state.PauseTiming();
        QDir(package.toLocalFile()).removeRecursively();
        state.ResumeTiming();
        show.document->performFullSave(package, SVDocumentFileUTI);
    }
    if (QDir(package.toLocalFile() + QStringLiteral("/Files")).entryList(QDir::Files).size() != fileCount)
        state.SkipWithError("the package does not hold every media file");
}

void BM_FullSaveCopyingMediaFiles(benchmark::State &state)
{
    const std::optional<QString> elsewhere = otherVolume();
    if (!elsewhere) {
        state.SkipWithError("no second file system to copy from");
        return;
    }
    static Show show(*elsewhere);
    saveRepeatedly(state, show);
}

void BM_FullSaveLinkingMediaFiles(benchmark::State &state)
{
    static Show show(QDir::tempPath());
    saveRepeatedly(state, show);
}

BENCHMARK(BM_FullSaveCopyingMediaFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullSaveLinkingMediaFiles)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::printf("package: %d media files of %lld KiB\n", fileCount, static_cast<long long>(fileSize / 1024));
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double baseline = reporter.time("BM_FullSaveCopyingMediaFiles");
    if (baseline > 0)
        RatioReporter::printRatio("full save with hard-linked media files / with copied media files",
                                  reporter.time("BM_FullSaveLinkingMediaFiles") / baseline, RatioReporter::noAim, {},
                                  3);
    benchmark::Shutdown();
    return 0;
}
