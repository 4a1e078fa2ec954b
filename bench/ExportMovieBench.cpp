// The reference export job: 20 photos of 6000 x 4000 (noisy, all different, JPEG quality 90), 20 slides of 5 s
// with a pan-zoom from 1.0 to 1.2 (1 being the photo filling the frame) and 1 s cross-dissolves, exported at 1080p and
// 30 fps with H.264 (preset medium, CRF 20, yuv420p) into MP4 without sound. The baseline encodes the export's own
// frames again (decoded back from its movie, the decoding's time taken off) with the same encoder settings. The figure
// is export / encoding alone, with each one's own peak resident memory. Under CTest (SLIDOVIA_BENCH_SLIDES set) the job
// is 2 slides of 320 x 180 photos at 160 x 90. SLIDOVIA_BENCH_JOB="slides,photoWidth,photoHeight,width,height" picks
// any other size, e.g. "3,6000,4000,960,540" for a reduced job that keeps the photos' size.
// SLIDOVIA_BENCH_ENCODER_THREADS gives both phases' encoder that many threads (default: the writer's own choice).

#include "RatioReporter.h"

#include "SVExportDelegate.h"
#include "SVExportPreflightEngine.h"
#include "SVExportServiceController.h"
#include "SVExportSettings.h"
#include "document/SVMacDocument.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVImageObject.h"
#include "model/SVTransform.h"
#include "platform/media/MovieWriter.h"
#include "platform/media/VideoFrameReader.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <map>
#include <string>
#include <sys/resource.h>

namespace {

struct Job {
    int slides = 20;
    int photoWidth = 6000;
    int photoHeight = 4000;
    int width = 1920;
    int height = 1080;
};

Job job()
{
    Job result;
    if (qEnvironmentVariableIsSet("SLIDOVIA_BENCH_SLIDES")) {
        result.slides = 2;
        result.photoWidth = 320;
        result.photoHeight = 180;
        result.width = 160;
        result.height = 90;
    }
    if (const QString custom = qEnvironmentVariable("SLIDOVIA_BENCH_JOB"); !custom.isEmpty()) {
        const QStringList parts = custom.split(QLatin1Char(','));
        std::vector<int> values;
        for (const QString &part : parts)
            if (const int value = part.trimmed().toInt(); value > 0)
                values.push_back(value);
        if (values.size() != 5) {
            std::fprintf(
                stderr, "SLIDOVIA_BENCH_JOB wants five positive numbers: slides,photoWidth,photoHeight,width,height\n");
            std::exit(2);
        }
        result = Job{values[0], values[1], values[2], values[3], values[4]};
    }
    return result;
}

// The process's resident peak since the last resetPeak(), in MiB (VmHWM; 0 where /proc does not tell).
double peakMiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return 0;
}

// Starts a new resident peak, so that each benchmark's peak is its own and not the photos' making nor the
// heap the benchmark before left to the allocator.
void resetPeak()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

std::map<std::string, double> &peaks()
{
    static std::map<std::string, double> kept;
    return kept;
}

// The CPU time of every thread of the process so far, in seconds: the work a phase did, which other
// programs on the machine change far less than its wall time.
double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

std::map<std::string, double> &cpuSeconds()
{
    static std::map<std::string, double> kept;
    return kept;
}

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

// A photo-like picture: smooth colour fields of its own under fine noise, so that no two compress alike.
QString photo(int index, const Job &job)
{
    const QString path = QDir(folder().path()).filePath(QStringLiteral("photo%1.jpg").arg(index));
    if (QFile::exists(path))
        return path;
    QImage picture(job.photoWidth, job.photoHeight, QImage::Format_RGB32);
    QRandomGenerator random(quint32(index) * 7919u + 1u);
    const int r0 = random.bounded(256), g0 = random.bounded(256), b0 = random.bounded(256);
    for (int y = 0; y < job.photoHeight; ++y) {
        auto *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
        const int fy = y * 255 / job.photoHeight;
        for (int x = 0; x < job.photoWidth; ++x) {
            const int noise = int(random.generate() & 31) - 16;
            const int fx = x * 255 / job.photoWidth;
            row[x] = qRgb(std::clamp((r0 + fx) / 2 + noise, 0, 255), std::clamp((g0 + fy) / 2 + noise, 0, 255),
                          std::clamp((b0 + (fx ^ fy)) / 2 + noise, 0, 255));
        }
    }
    picture.save(path, "JPEG", 90);
    return path;
}

std::shared_ptr<SVDocument> show(const Job &job)
{
    const auto document = SVMacDocument::create();
    std::vector<std::shared_ptr<SVSlideObject>> slides;
    for (int i = 0; i < job.slides; ++i) {
        auto slide = SVModelObject::make<SVSlideObject>(nullptr, nullptr);
        slide->setTransitionObject(SVModelObject::make<SVTransitionObject>(SVTransitionType::dissolve, 1.0));
        // Each slide is 5 s on screen with its 1 s dissolve included: 81 s and 2,430 frames for 20 slides.
        slide->setDuration(4.0);
        slide->setAnimated(true);
        slides.push_back(slide);
    }
    document->setSlideObjects(slides);
    document->settings()->setWidth(1920);
    document->settings()->setHeight(1080);
    document->attachModelAfterReading();
    for (int i = 0; i < job.slides; ++i) {
        auto image = SVModelObject::make<SVImageObject>(nullptr, nullptr);
        SVMediaObject::MediaValues values = image->mediaValues();
        values.workingFileRef = SVMediaFileRef::make(QUrl::fromLocalFile(photo(i, job)));
        values.lifetime = 1;
        image->setMediaValues(values);
        // Zoom 1 of the job is the photo filling the frame, as a photo placed on a slide does; the pan-zoom
        // goes from there to 1.2 times that.
        const double fill = std::max(1920.0 / job.photoWidth, 1080.0 / job.photoHeight);
        image->setTransforms(
            {std::make_shared<SVTransform>(0.0, 0.0, fill), std::make_shared<SVTransform>(0.0, 0.0, 1.2 * fill)});
        slides[size_t(i)]->insertObjectInVisualObjects(image, 0);
    }
    return document;
}

class Waiter : public SVExportDelegate {
public:
    void setExportError(const SVExportErrorInfo &error) override
    {
        failure = error.description.toStdString();
        done = true;
    }
    void setExportStep(int64_t step) override
    {
        if (step == 8 && !failure.empty())
            done = true;
    }
    void didFinishExporting() override { finished = true; }
    std::atomic<bool> done{false};
    std::atomic<bool> finished{false};
    std::string failure;
};

SVExportSettings settings(const Job &job)
{
    SVExportSettings result;
    result.render.width = job.width;
    result.render.height = job.height;
    result.render.framerate = 30;
    result.render.fadeDuration = 1.0;
    result.video.codec = SVExportSettings::Video::Codec::H264;
    result.video.fileFormat = SVExportSettings::Video::FileFormat::mp4;
    result.video.encoderThreads = qEnvironmentVariableIntValue("SLIDOVIA_BENCH_ENCODER_THREADS");
    result.file.tmpFolderURL = QUrl::fromLocalFile(QDir(folder().path()).filePath("work"));
    result.file.tmpFileURL = QUrl::fromLocalFile(QDir(folder().path()).filePath("work/movie.mp4"));
    result.file.dstFileURL = QUrl::fromLocalFile(QDir(folder().path()).filePath("Show.mp4"));
    return result;
}

void BM_ExportReferenceJob(benchmark::State &state)
{
    const Job reference = job();
    const auto document = show(reference);
    resetPeak();
    const double cpuBefore = processCpuSeconds();
    for (auto _ : state) {
        const auto service = std::make_shared<SVExportServiceController>(settings(reference));
        const auto waiter = std::make_shared<Waiter>();
        service->setDelegate(waiter);
        service->setDocument(document);
        // The delegate hears from the export's own threads; the main thread sleeps between events (a
        // timer wakes it to look at the flags) instead of spinning and taking a core from the export.
        QTimer wake;
        wake.start(10);
        service->exportMovie();
        while (!waiter->finished && !waiter->done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // Let the clean-up run.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!waiter->failure.empty()) {
            state.SkipWithError(waiter->failure.c_str());
            return;
        }
    }
    cpuSeconds()["export"] = processCpuSeconds() - cpuBefore;
    peaks()["export"] = peakMiB();
    state.counters["peak_MiB"] = peaks()["export"];
    state.counters["cpu_s"] = cpuSeconds()["export"];
}

// The same encoder on the export's own frames, decoded back from its movie and handed over as the export
// hands its frames. (Frames of other pictures would not do: a cut at every frame is far harder to encode
// than a pan-zoom.) The decoding runs on this thread while the encoder works on its own, its colour
// conversion spread over the cores in batches, so that it keeps ahead of the encoder; its CPU time, measured
// alone first, is taken off the phase's.
void BM_EncodeRenderedFrames(benchmark::State &state)
{
    const Job reference = job();
    const SVExportSettings exportSettings = settings(reference);
    const QString movie = exportSettings.file.dstFileURL.value_or(QUrl()).toLocalFile();
    const int maxPixels = reference.width * reference.height;
    const auto eachFrame = [&](const std::function<void(QByteArray)> &take) -> bool {
        const auto reader = platform::media::VideoFrameReader::open(movie, maxPixels);
        if (!reader)
            return false;
        const auto toBgra = [](const platform::media::VideoPicture &picture) {
            const QImage image = picture.image().convertToFormat(QImage::Format_ARGB32);
            return QByteArray(reinterpret_cast<const char *>(image.constBits()), int(image.sizeInBytes()));
        };
        for (bool more = true; more;) {
            std::vector<platform::media::VideoPicture> batch;
            while (batch.size() < 16) {
                auto frame = reader->readFrame();
                if (!frame) {
                    more = false;
                    break;
                }
                batch.push_back(std::move(frame->picture));
            }
            for (QByteArray &frame : QtConcurrent::blockingMapped<std::vector<QByteArray>>(batch, toBgra))
                take(std::move(frame));
        }
        return !reader->failed();
    };
    int64_t count = 0;
    const auto decodeStart = std::chrono::steady_clock::now();
    const double decodeCpuBefore = processCpuSeconds();
    if (!eachFrame([&count](QByteArray) { ++count; })) {
        state.SkipWithError("the export's movie is missing or unreadable: run the export first");
        return;
    }
    const double decodeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - decodeStart).count();
    const double decodeCpu = processCpuSeconds() - decodeCpuBefore;
    state.counters["frames"] = double(count);
    state.counters["decode_s"] = decodeSeconds;
    int threads = 0;
    // As the export does, so that a baseline run alone keeps its large blocks the same way.
    SVExportServiceController::returnLargeBlocksToTheSystem();
    resetPeak();
    const double cpuBefore = processCpuSeconds();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        platform::media::MovieWriter::Settings writer;
        writer.path = QDir(folder().path()).filePath("baseline.mp4");
        writer.container = "mp4";
        writer.video = exportSettings.videoSettings();
        platform::media::MovieWriter encoder(writer);
        threads = encoder.encoderThreads();
        eachFrame([&](QByteArray frame) { encoder.appendVideoFrame(std::move(frame), reference.width * 4, true); });
        encoder.finish();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    cpuSeconds()["encode"] = processCpuSeconds() - cpuBefore - decodeCpu;
    state.counters["encoder_threads"] = threads;
    peaks()["encode"] = peakMiB();
    state.counters["peak_MiB"] = peaks()["encode"];
    state.counters["cpu_s"] = cpuSeconds()["encode"];
}

BENCHMARK(BM_ExportReferenceJob)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_EncodeRenderedFrames)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (const double encode = reporter.time("BM_EncodeRenderedFrames"); encode > 0)
        std::printf("export / encoding alone: %.2f, peak memory %.0f MiB (export %.0f MiB, encoding alone %.0f MiB)\n",
                    reporter.time("BM_ExportReferenceJob") / encode, std::max(peaks()["export"], peaks()["encode"]),
                    peaks()["export"], peaks()["encode"]);
    if (const double encode = cpuSeconds()["encode"]; encode > 0)
        std::printf("CPU time of all threads, export / encoding alone: %.2f\n", cpuSeconds()["export"] / encode);
    benchmark::Shutdown();
    return 0;
}
