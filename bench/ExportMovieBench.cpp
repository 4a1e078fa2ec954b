// The export against its true limit. The job: photos (noisy, all different, JPEG quality 90) on slides of 5 s with a
// pan-zoom from 1.0 to 1.2 (1 being the photo's width filling the frame) and 1 s cross-dissolves, no fade from or
// to black, exported with H.264 (preset medium, CRF 20, yuv420p) into MP4 without sound at 30 fps. The baseline is
// the same frames (the 4:2:0 pictures the export hands its encoder, copied as they go in during a second export of
// the job before anything of the baseline is timed, and kept in memory) encoded by libx264 alone with its own
// choice of threads and look-ahead (the export's encoder takes the same where they fit its share of memory: on
// eight cores and fewer; on more, a shorter look-ahead and at most 18 threads). Printed: export / encoder alone in
// wall time (the aim: at most 1.1, on two, three and fifteen cores alike) and in the CPU time of all threads, and
// the export's resident peak against the bound of 1 GiB beside the encoder's own memory alone.
// A second baseline is the show's own frames: each frame resampled straight from its photo by an ideal filter
// (the export tests' ReferenceResample: Lanczos-3 widened to the shrink, after the smoothing animated photos get),
// the dissolves mixed, turned into the same 4:2:0 planes and encoded by x264 alone in the same way. Printed:
// export / encoder alone on them (the aim is 1.1), the encoder's time and movie size on the export's pictures
// against on them, and how far the export's pictures lie from them (PSNR of the luma in all and after a blur of
// 1.5 pixels, and the energy of their fine detail against the show's frames'): what of the difference a viewer
// sees and what only costs bits.
// Jobs: by default (and under CTest) 2 slides of 480 x 320 photos at 160 x 90, a few seconds in all.
// SLIDOVIA_BENCH_REFERENCE=1 runs the reference job: 20 photos of 6000 x 4000, 20 slides, 1920 x 1080 (a few
// minutes on 16 cores, and 7.5 GB for the baseline's frames). SLIDOVIA_BENCH_JOB="slides,photoWidth,photoHeight,
// width,height" picks any other size, e.g. "3,6000,4000,1920,1080" for a reduced job that keeps the photos' size.
// SLIDOVIA_BENCH_PHOTOS=<folder> takes the photos from that folder instead of making them: its JPEG and PNG files
// in the order of their names, one a slide (as many slides as there are files, or the job's count if smaller).
// SLIDOVIA_BENCH_PAN_ZOOM="X0,DX,Y0,DY,X0,DX,Y0,DY" is the pan of the even slides, then of the odd ones: at the
// slide's fraction T (0 … 1 over its 150 frames) the frame shows the part of the photo from x = X0 + DX T,
// y = Y0 + DY T, of width W (1 - T / 6) for a photo W wide (zoom 1 to 1.2) and of the frame's shape. The values
// are pixels of a photo 6000 wide and scale with the photo's width; by default "0,800,200,700,0,200,425,-137".
// SLIDOVIA_BENCH_KEEP_MOVIES=<folder> keeps the export's movie there as export.mp4 and ffmpeg's as ffmpeg.mp4, and
// prints ffmpeg's command line.
// SLIDOVIA_BENCH_ENCODER_THREADS gives the export's encoder that many threads (default: the export's own choice);
// SLIDOVIA_BENCH_CONVERSION_THREADS the same for the conversion of its frames to the encoder's planes.
// SLIDOVIA_BENCH_CPU_FRAMES=0 draws every frame on the GPU (by default a software rasteriser leaves the plainest
// frames to the CPU); SLIDOVIA_BENCH_CPU_BANDS gives that drawing so many threads.
// SLIDOVIA_BENCH_X264_ALONE gives the encoder-alone row x264 options of its own ("rc-lookahead=20",
// "threads=8:sync-lookahead=0"), to measure its memory at each: printed is what it adds to the frames it is given.
// A third row runs the same job through ffmpeg's own filter graph (its command line, see ffmpegGraph()): each
// photo prescaled once, padded and pan-zoomed with the same pan, the slides joined by xfade; export / ffmpeg (the
// aim: below 1) is printed in the same run, with the CPU time of the ffmpeg process and its own resident peak (its
// VmHWM, read while it runs: the peak the system reports for a forked child counts the memory of the process it forked
// from). Printed last: where the export's stages spent their time (the render thread drawing, reading back and blocked
// on the writer; the writer's conversion and encoder threads idle, busy and blocked), to see which stage waits on
// which.
// On two cores, as on a laptop or a virtual machine without a usable GPU: the same run under `taskset -c 0,1`
// (the export, x264 and ffmpeg all pick their threads for the cores they may use), e.g.
//   SLIDOVIA_BENCH_JOB="3,6000,4000,1920,1080" taskset -c 0,1 bench/ExportMovieBench
// On a busy machine, whose load swings between one row and the next, add --benchmark_repetitions=3
// --benchmark_enable_random_interleaving=true: the rows take turns, their medians make the ratios and the
// largest of the export's peaks stands for it.

#include "BenchResidentMemory.h"
#include "RatioReporter.h"
#include "export/ReferenceResample.h"

#include "SVExportDelegate.h"
#include "SVExportPreflightEngine.h"
#include "SVExportServiceController.h"
#include "SVExportSettings.h"
#include "SVExportSoftwareFrame.h"
#include "document/SVMacDocument.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVImageObject.h"
#include "model/SVTransform.h"
#include "platform/foundation/ThreadSplit.h"
#include "platform/media/FFmpegPointers.h"
#include "platform/media/MovieWriter.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <array>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {

// The export's aim against x264 alone on the same frames (and on the show's own frames), in wall time, on two,
// three and fifteen cores alike.
constexpr double exportAim = 1.1;

struct Job {
    int slides = 20;
    int photoWidth = 6000;
    int photoHeight = 4000;
    int width = 1920;
    int height = 1080;
};

// The photos SLIDOVIA_BENCH_PHOTOS names, in the order of their names; none when it is not set.
const QStringList &givenPhotos()
{
    static const QStringList kept = [] {
        QStringList paths;
        const QString folder = qEnvironmentVariable("SLIDOVIA_BENCH_PHOTOS");
        if (folder.isEmpty())
            return paths;
        const QDir dir(folder);
        for (const QString &name :
             dir.entryList({QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.png")},
                           QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase))
            paths << dir.filePath(name);
        if (paths.isEmpty()) {
            std::fprintf(stderr, "SLIDOVIA_BENCH_PHOTOS names no folder with JPEG or PNG files\n");
            std::exit(2);
        }
        return paths;
    }();
    return kept;
}

Job job()
{
    Job result;
    if (qEnvironmentVariableIntValue("SLIDOVIA_BENCH_REFERENCE") != 1)
        result = Job{2, 480, 320, 160, 90};
    const QString custom = qEnvironmentVariable("SLIDOVIA_BENCH_JOB");
    if (!custom.isEmpty()) {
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
    if (const int given = int(givenPhotos().size()); given > 0)
        result.slides = custom.isEmpty() ? given : std::min(result.slides, given);
    if (result.width % 2 != 0 || result.height % 2 != 0) {
        std::fprintf(stderr, "The frame's width and height must be even for 4:2:0 pictures\n");
        std::exit(2);
    }
    return result;
}

// One slide's pan: the left and top edge of the part of the photo the frame shows at the slide's start and their
// travel to its end, in pixels of a photo 6000 wide.
struct Pan {
    double x0 = 0, dx = 0, y0 = 0, dy = 0;
};

// The pans of the even and of the odd slides.
const std::array<Pan, 2> &pans()
{
    static const std::array<Pan, 2> kept = [] {
        std::array<Pan, 2> result{Pan{0, 800, 200, 700}, Pan{0, 200, 425, -137}};
        const QString given = qEnvironmentVariable("SLIDOVIA_BENCH_PAN_ZOOM");
        if (given.isEmpty())
            return result;
        const QStringList parts = given.split(QLatin1Char(','));
        std::vector<double> values;
        for (const QString &part : parts) {
            bool ok = false;
            const double value = part.trimmed().toDouble(&ok);
            if (ok && std::isfinite(value))
                values.push_back(value);
        }
        if (values.size() != 8) {
            std::fprintf(stderr, "SLIDOVIA_BENCH_PAN_ZOOM wants eight numbers: X0,DX,Y0,DY of the even slides, "
                                 "then of the odd ones\n");
            std::exit(2);
        }
        result = {Pan{values[0], values[1], values[2], values[3]}, Pan{values[4], values[5], values[6], values[7]}};
        return result;
    }();
    return kept;
}

// The part of a photo the frame shows at fraction `t` of its slide, in the photo's pixels; `aspect` is the frame's
// height over its width.
QRectF shownPart(const Pan &pan, const QSize &photo, double t, double aspect)
{
    const double scale = photo.width() / 6000.0;
    const double width = photo.width() * (1.0 - t / 6.0);
    return {scale * (pan.x0 + pan.dx * t), scale * (pan.y0 + pan.dy * t), width, width * aspect};
}

// The folder SLIDOVIA_BENCH_KEEP_MOVIES names, where the movies are kept; empty: they go with the run.
QString keptMoviesFolder()
{
    const QString folder = qEnvironmentVariable("SLIDOVIA_BENCH_KEEP_MOVIES");
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    return folder;
}

using benchmemory::Resident;
using benchmemory::resident;

// Each benchmark's peak is its own, not the photos' making nor the heap the benchmark before left.
void resetPeak()
{
    benchmemory::resetPeak(true);
}

double peakMiB()
{
    return resident().peak;
}

// With SLIDOVIA_BENCH_MEMORY_TRACE=<file>, samples the export's resident memory every 10 ms on a thread of its
// own and writes the samples (seconds, resident, anonymous, file, heap in use and held by the allocator, all in
// MiB) to the file, to see when in the export the peak comes and what makes it.
class MemoryTrace {
public:
    MemoryTrace()
    {
        const QString path = qEnvironmentVariable("SLIDOVIA_BENCH_MEMORY_TRACE");
        if (path.isEmpty())
            return;
        out_.open(path.toStdString());
        sampler_ = std::thread([this] {
            const auto start = std::chrono::steady_clock::now();
            while (!stop_) {
                const Resident now = resident();
                const struct mallinfo2 heap = mallinfo2();
                const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                out_ << seconds << ' ' << now.total << ' ' << now.anonymous << ' ' << now.file << ' '
                     << double(heap.uordblks + heap.hblkhd) / 1048576.0 << ' '
                     << double(heap.arena + heap.hblkhd) / 1048576.0 << '\n';
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    ~MemoryTrace()
    {
        stop_ = true;
        if (sampler_.joinable())
            sampler_.join();
    }

private:
    std::ofstream out_;
    std::atomic<bool> stop_{false};
    std::thread sampler_;
};

// The CPU time of every thread of the process so far, in seconds: the work a phase did, which other
// programs on the machine change far less than its wall time.
double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Where the last export's frames spent their time, printed after the ratios.
SVExportServiceController::FrameTimes &exportTimes()
{
    static SVExportServiceController::FrameTimes kept;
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
    if (!givenPhotos().isEmpty())
        return givenPhotos()[index % givenPhotos().size()];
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

QSize photoSize(int index, const Job &job)
{
    if (givenPhotos().isEmpty())
        return {job.photoWidth, job.photoHeight};
    const QSize size = QImageReader(photo(index, job)).size();
    if (size.isEmpty()) {
        std::fprintf(stderr, "%s cannot be read\n", qPrintable(photo(index, job)));
        std::exit(2);
    }
    return size;
}

std::shared_ptr<SVDocument> show(const Job &job)
{
    const auto document = SVMacDocument::create();
    std::vector<std::shared_ptr<SVSlideObject>> slides;
    for (int i = 0; i < job.slides; ++i) {
        auto slide = SVModelObject::make<SVSlideObject>(nullptr, nullptr);
        // The first slide is there at once, not dissolved in from black.
        slide->setTransitionObject(i == 0 ? SVModelObject::make<SVTransitionObject>(SVTransitionType::cut, 0.0)
                                          : SVModelObject::make<SVTransitionObject>(SVTransitionType::dissolve, 1.0));
        // Each slide is 5 s on screen with the dissolves into it and out of it: 81 s and 2,430 frames for 20
        // slides. The last one keeps its fifth second to itself instead of fading out.
        slide->setDuration(i + 1 == job.slides ? 5.0 : 4.0);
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
        // The pan-zoom shows the same parts of the photo as ffmpeg's graph at the slide's start and end: the
        // layer's zoom makes the part's width the stage's, and its centre (stage units, y up) puts the part's
        // centre in the middle of the stage.
        const QSize size = photoSize(i, job);
        const auto transform = [&](double t) {
            const QRectF part = shownPart(pans()[size_t(i % 2)], size, t, 1080.0 / 1920.0);
            const double zoom = 1920.0 / part.width();
            return std::make_shared<SVTransform>((size.width() / 2.0 - part.center().x()) * zoom,
                                                 (part.center().y() - size.height() / 2.0) * zoom, zoom);
        };
        image->setTransforms({transform(0.0), transform(1.0)});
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
    result.render.framerate = SVExportFrameRate::fromStored(30);
    // No fade to black after the last slide.
    result.render.fadeDuration = 0.0;
    result.video.codec = SVExportSettings::Video::Codec::H264;
    result.video.fileFormat = SVExportSettings::Video::FileFormat::mp4;
    result.video.encoderThreads = qEnvironmentVariableIntValue("SLIDOVIA_BENCH_ENCODER_THREADS");
    result.video.conversionThreads = qEnvironmentVariableIntValue("SLIDOVIA_BENCH_CONVERSION_THREADS");
    if (qEnvironmentVariableIsSet("SLIDOVIA_BENCH_CPU_FRAMES"))
        SVExportServiceController::drawsPlainFramesOnCpu =
            qEnvironmentVariableIntValue("SLIDOVIA_BENCH_CPU_FRAMES") != 0;
    if (const int bands = qEnvironmentVariableIntValue("SLIDOVIA_BENCH_CPU_BANDS"); bands > 0)
        SVExportSoftwareFrame::bandThreads = bands;
    result.file.tmpFolderURL = QUrl::fromLocalFile(QDir(folder().path()).filePath("work"));
    result.file.tmpFileURL = QUrl::fromLocalFile(QDir(folder().path()).filePath("work/movie.mp4"));
    const QString kept = keptMoviesFolder();
    result.file.dstFileURL = QUrl::fromLocalFile(kept.isEmpty() ? QDir(folder().path()).filePath("Show.mp4")
                                                                : QDir(kept).filePath("export.mp4"));
    return result;
}

// One export of the job; the failure, if any. `times` gets where its frames spent their time.
std::string exportJob(const Job &job, const std::shared_ptr<SVDocument> &document,
                      SVExportServiceController::FrameTimes *times = nullptr)
{
    const auto service = std::make_shared<SVExportServiceController>(settings(job));
    const auto waiter = std::make_shared<Waiter>();
    service->setDelegate(waiter);
    service->setDocument(document);
    // The delegate hears from the export's own threads; the main thread sleeps between events (a timer wakes
    // it to look at the flags) instead of spinning and taking a core from the export.
    QTimer wake;
    wake.start(10);
    service->exportMovie();
    while (!waiter->finished && !waiter->done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Let the clean-up run.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (times)
        *times = service->frameTimes();
    return waiter->failure;
}

void BM_ExportReferenceJob(benchmark::State &state)
{
    const Job reference = job();
    const auto document = show(reference);
    resetPeak();
    const double startMiB = resident().total;
    const double cpuBefore = processCpuSeconds();
    const MemoryTrace trace;
    for (auto _ : state) {
        if (const std::string failure = exportJob(reference, document, &exportTimes()); !failure.empty()) {
            state.SkipWithError(failure.c_str());
            return;
        }
    }
    state.counters["peak_MiB"] = peakMiB();
    state.counters["start_MiB"] = startMiB;
    state.counters["cpu_s"] = processCpuSeconds() - cpuBefore;
}

// One picture of the export's, in 4:2:0 planes packed tightly (luma, blue chroma, red chroma).
struct Planes {
    std::vector<uint8_t> bytes;
};

// The export's own frames, as its encoder was given them. (Frames of other pictures would not do: a cut at
// every frame is far harder to encode than a pan-zoom, and even the export's frames decoded back from its movie
// are other pictures to the encoder, without the noise it took out of them.)
std::vector<Planes> &exportedFrames()
{
    static std::vector<Planes> kept;
    return kept;
}

// While set, every 8-bit 4:2:0 picture sent to an encoder is copied into exportedFrames().
std::atomic<bool> &capturing()
{
    static std::atomic<bool> flag{false};
    return flag;
}
std::mutex &capturedMutex()
{
    static std::mutex mutex;
    return mutex;
}

void capture(const AVFrame &frame)
{
    if (frame.format != AV_PIX_FMT_YUV420P || frame.width < 2 || frame.height < 2)
        return;
    // Packed tightly, luma then blue then red chroma, as the encoder alone is handed them.
    Planes planes;
    planes.bytes.resize(size_t(frame.width) * frame.height * 3 / 2);
    if (av_image_copy_to_buffer(planes.bytes.data(), int(planes.bytes.size()), frame.data, frame.linesize,
                                AV_PIX_FMT_YUV420P, frame.width, frame.height, 1) < 0)
        return;
    const std::lock_guard lock(capturedMutex());
    exportedFrames().push_back(std::move(planes));
}

// The job exported once more, untimed, its encoder's pictures kept.
bool captureExportedFrames(const Job &job)
{
    exportedFrames().clear();
    capturing() = true;
    const std::string failure = exportJob(job, show(job));
    capturing() = false;
    return failure.empty() && !exportedFrames().empty();
}

} // namespace

// The encoders' way in, here rather than in libavcodec: a picture is copied on its way while the export's
// frames are captured, then handed to libavcodec's own function.
extern "C" int avcodec_send_frame(AVCodecContext *context, const AVFrame *frame)
{
    using Send = int (*)(AVCodecContext *, const AVFrame *);
    static const Send send = reinterpret_cast<Send>(dlsym(RTLD_NEXT, "avcodec_send_frame"));
    if (!send)
        return AVERROR(ENOSYS);
    if (frame && capturing())
        capture(*frame);
    return send(context, frame);
}

namespace {

// `frames` encoded by x264 through libavcodec alone, with the export's preset and quality but x264's own choice
// of threads and look-ahead; its CPU time, its own memory and its movie's size are the run's counters. Packets are
// counted and dropped: muxing costs next to nothing.
void encodeAlone(benchmark::State &state, const Job &reference, const std::vector<Planes> &frames)
{
    const SVExportSettings exportSettings = settings(reference);
    const platform::media::MovieWriter::VideoSettings video = exportSettings.videoSettings();
    state.counters["frames"] = double(frames.size());
    // x264's own settings for this row alone, to measure its memory at each (e.g. "rc-lookahead=20" or
    // "threads=8:sync-lookahead=0"); the export keeps its own.
    const QByteArray x264Params = qgetenv("SLIDOVIA_BENCH_X264_ALONE");
    int threads = 0;
    double bytes = 0;
    // The frames are resident already: what the encoder adds to them is its own memory.
    resetPeak();
    const double residentBefore = resident().total;
    const double cpuBefore = processCpuSeconds();
    for (auto _ : state) {
        const AVCodec *codec = avcodec_find_encoder_by_name("libx264");
        if (!codec) {
            state.SkipWithError("this FFmpeg has no libx264");
            return;
        }
        platform::media::CodecContext context(avcodec_alloc_context3(codec));
        context->width = reference.width;
        context->height = reference.height;
        context->pix_fmt = AV_PIX_FMT_YUV420P;
        context->time_base = AVRational{int(video.frameDurationValue), video.frameDurationTimescale};
        context->framerate = AVRational{video.frameDurationTimescale, int(video.frameDurationValue)};
        context->color_primaries = AVCOL_PRI_BT709;
        context->color_trc = AVCOL_TRC_BT709;
        context->colorspace = AVCOL_SPC_BT709;
        context->color_range = AVCOL_RANGE_MPEG;
        // 0: x264 picks its threads itself (libavcodec's own default is one).
        context->thread_count = 0;
        AVDictionary *options = nullptr;
        av_dict_set(&options, "preset", video.preset.toLatin1().constData(), 0);
        av_dict_set_int(&options, "crf", video.crf, 0);
        if (!x264Params.isEmpty())
            av_dict_set(&options, "x264-params", x264Params.constData(), 0);
        const int opened = avcodec_open2(context.get(), codec, &options);
        av_dict_free(&options);
        if (opened < 0) {
            state.SkipWithError("libx264 refused the settings");
            return;
        }
        platform::media::Frame picture(av_frame_alloc());
        platform::media::Packet packet(av_packet_alloc());
        bytes = 0;
        const auto drain = [&] {
            while (avcodec_receive_packet(context.get(), packet.get()) == 0) {
                bytes += packet->size;
                av_packet_unref(packet.get());
            }
        };
        const int lumaSize = reference.width * reference.height;
        int64_t pts = 0;
        for (const Planes &planes : frames) {
            // The planes are handed over as they lie, wrapped without a copy: the encoder copies them into
            // its own frames.
            auto *data = const_cast<uint8_t *>(planes.bytes.data());
            picture->format = AV_PIX_FMT_YUV420P;
            picture->width = reference.width;
            picture->height = reference.height;
            picture->buf[0] = av_buffer_create(
                data, int(planes.bytes.size()), [](void *, uint8_t *) {}, nullptr, AV_BUFFER_FLAG_READONLY);
            picture->data[0] = data;
            picture->data[1] = data + lumaSize;
            picture->data[2] = data + lumaSize + lumaSize / 4;
            picture->linesize[0] = reference.width;
            picture->linesize[1] = picture->linesize[2] = reference.width / 2;
            picture->pts = pts++;
            const int sent = avcodec_send_frame(context.get(), picture.get());
            av_frame_unref(picture.get());
            if (sent < 0) {
                state.SkipWithError("libx264 refused a frame");
                return;
            }
            drain();
        }
        avcodec_send_frame(context.get(), nullptr);
        drain();
        threads = context->thread_count;
    }
    state.counters["own_peak_MiB"] = peakMiB() - residentBefore;
    state.counters["threads_asked"] = threads;
    state.counters["cpu_s"] = processCpuSeconds() - cpuBefore;
    state.counters["MB"] = bytes / 1e6;
}

// The true limit of the export on its own pictures: the same frames, already in memory in the encoder's planes,
// encoded by x264 alone.
void BM_EncoderAlone(benchmark::State &state)
{
    const Job reference = job();
    // Captured anew where the show's frames let them go (a repetition after BM_EncoderAloneOnShowFrames).
    if ((exportedFrames().empty() || exportedFrames().front().bytes.empty()) && !captureExportedFrames(reference)) {
        state.SkipWithError("the export's frames could not be had: the export failed");
        return;
    }
    encodeAlone(state, reference, exportedFrames());
}

namespace showframes {

// A plane of 8-bit samples blurred by a Gaussian of `sigma` pixels, edges repeated.
inline std::vector<float> blurred(const uint8_t *plane, int width, int height, double sigma)
{
    const int reach = int(std::ceil(3 * sigma));
    std::vector<float> kernel(size_t(2 * reach + 1));
    float total = 0;
    for (int k = -reach; k <= reach; ++k)
        total += kernel[size_t(k + reach)] = float(std::exp(-0.5 * (k / sigma) * (k / sigma)));
    for (float &k : kernel)
        k /= total;
    std::vector<float> across(size_t(width) * size_t(height));
    std::vector<float> result(across.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float sum = 0;
            for (int k = -reach; k <= reach; ++k)
                sum += kernel[size_t(k + reach)] *
                       plane[size_t(y) * size_t(width) + size_t(std::clamp(x + k, 0, width - 1))];
            across[size_t(y) * size_t(width) + size_t(x)] = sum;
        }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float sum = 0;
            for (int k = -reach; k <= reach; ++k)
                sum += kernel[size_t(k + reach)] *
                       across[size_t(std::clamp(y + k, 0, height - 1)) * size_t(width) + size_t(x)];
            result[size_t(y) * size_t(width) + size_t(x)] = sum;
        }
    return result;
}

// How one luma plane lies from another: the squared error in all and after both are blurred (what a viewer sees
// of the difference at a distance), and the energy of each plane's fine detail (the plane less its blur).
struct Difference {
    double squaredError = 0;
    double squaredErrorBlurred = 0;
    double fineEnergy = 0;
    double fineEnergyReference = 0;
    double samples = 0;

    void add(const uint8_t *plane, const uint8_t *reference, int width, int height, double sigma)
    {
        const std::vector<float> a = blurred(plane, width, height, sigma);
        const std::vector<float> b = blurred(reference, width, height, sigma);
        for (size_t i = 0; i < a.size(); ++i) {
            const double d = double(plane[i]) - reference[i];
            squaredError += d * d;
            const double db = double(a[i]) - b[i];
            squaredErrorBlurred += db * db;
            const double fa = double(plane[i]) - a[i];
            const double fb = double(reference[i]) - b[i];
            fineEnergy += fa * fa;
            fineEnergyReference += fb * fb;
        }
        samples += double(a.size());
    }
    void add(const Difference &other)
    {
        squaredError += other.squaredError;
        squaredErrorBlurred += other.squaredErrorBlurred;
        fineEnergy += other.fineEnergy;
        fineEnergyReference += other.fineEnergyReference;
        samples += other.samples;
    }
    static double psnr(double squared, double samples)
    {
        return squared > 0 && samples > 0 ? 10 * std::log10(255.0 * 255.0 * samples / squared) : INFINITY;
    }
};

} // namespace showframes

// The smoothing of animated photos, in the photo's pixels, as the ideal frames have it.
constexpr double photoSmoothing = 0.75;

// How the export's pictures lie from the show's frames (luma), filled while the show's frames are made.
showframes::Difference &pictureDifference()
{
    static showframes::Difference kept;
    return kept;
}

// The blur under which a difference counts as one a viewer sees, in frame pixels.
constexpr double viewingBlur = 1.5;

// The show's frames: every frame of the job resampled straight from its photos (the ideal resample), the slides'
// pan-zoom as shownPart() gives it and the dissolves mixed in RGB, turned into the encoder's 4:2:0 planes by the
// scaler in the export's own matrix (BT.601 below 720 lines, BT.709 from there on; video range). Each is compared with
// the export's picture of the same frame, which is let go once compared, so that the two sets are never held whole at
// once; the export's count stays.
std::vector<Planes> showFrames(const Job &job)
{
    std::vector<Planes> &exported = exportedFrames();
    const int count = int(exported.size());
    std::vector<QImage> photos(size_t(job.slides));
    platform::splitOverThreads(job.slides, platform::usableCores(), [&](int first, int last) {
        for (int i = first; i < last; ++i)
            photos[size_t(i)] = referenceresample::blurred(QImage(photo(i, job)), photoSmoothing);
    });
    std::vector<Planes> frames(static_cast<size_t>(count));
    std::mutex differenceMutex;
    const int matrix = settings(job).videoSettings().matrix == platform::media::MovieWriter::ColorMatrix::bt709
                           ? SWS_CS_ITU709
                           : SWS_CS_ITU601;
    platform::splitOverThreads(count, platform::usableCores(), [&](int firstFrame, int lastFrame) {
        SwsContext *scaler =
            sws_getContext(job.width, job.height, AV_PIX_FMT_RGB24, job.width, job.height, AV_PIX_FMT_YUV420P,
                           SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
        sws_setColorspaceDetails(scaler, sws_getCoefficients(matrix), 1, sws_getCoefficients(matrix), 0, 0, 1 << 16,
                                 1 << 16);
        const QSize size(job.width, job.height);
        std::vector<uint8_t> rgb(size_t(job.width) * size_t(job.height) * 3);
        showframes::Difference difference;
        for (int f = firstFrame; f < lastFrame; ++f) {
            referenceresample::Frame mixed = referenceresample::Frame::blank(size);
            // Slide k shows frames 120 k to 120 k + 149 and dissolves in over its first 30.
            for (int k = 0; k < job.slides; ++k) {
                const int local = f - 120 * k;
                if (local < 0 || local >= 150)
                    continue;
                const bool fadingIn = k > 0 && local < 30;
                const bool fadingOut = k + 1 < job.slides && local >= 120;
                const double weight = fadingIn ? local / 30.0 : (fadingOut ? 1.0 - (local - 120) / 30.0 : 1.0);
                const QImage &source = photos[size_t(k)];
                const QRectF part =
                    shownPart(pans()[size_t(k % 2)], source.size(), local / 149.0, double(job.height) / job.width);
                const double scale = job.width / part.width();
                referenceresample::add(
                    mixed, referenceresample::placed(source, size, {scale, -part.x() * scale, -part.y() * scale}),
                    weight);
            }
            for (size_t i = 0, n = size_t(job.width) * size_t(job.height); i < n; ++i)
                for (int c = 0; c < 3; ++c)
                    rgb[3 * i + size_t(c)] = uint8_t(std::clamp(std::lround(mixed.rgba[4 * i + size_t(c)]), 0L, 255L));
            Planes &planes = frames[size_t(f)];
            planes.bytes.resize(size_t(job.width) * job.height * 3 / 2);
            const uint8_t *in[1] = {rgb.data()};
            const int inStride[1] = {job.width * 3};
            uint8_t *out[3] = {planes.bytes.data(), planes.bytes.data() + job.width * job.height,
                               planes.bytes.data() + job.width * job.height * 5 / 4};
            const int outStride[3] = {job.width, job.width / 2, job.width / 2};
            sws_scale(scaler, in, inStride, 0, job.height, out, outStride);
            std::vector<uint8_t> &theExports = exported[size_t(f)].bytes;
            if (theExports.size() == planes.bytes.size())
                difference.add(theExports.data(), planes.bytes.data(), job.width, job.height, viewingBlur);
            std::vector<uint8_t>().swap(theExports);
        }
        sws_freeContext(scaler);
        const std::lock_guard lock(differenceMutex);
        pictureDifference().add(difference);
    });
    return frames;
}

// The limit on the show's frames: its frames from an ideal resample, encoded by x264 alone as above. The export's
// pictures are let go as these are made (BM_EncoderAlone has encoded them by then).
void BM_EncoderAloneOnShowFrames(benchmark::State &state)
{
    const Job reference = job();
    if (exportedFrames().empty() && !captureExportedFrames(reference)) {
        state.SkipWithError("the export's frames could not be had: the export failed");
        return;
    }
    const auto started = std::chrono::steady_clock::now();
    const std::vector<Planes> frames = showFrames(reference);
    std::printf("the show's frames resampled in %.1f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    encodeAlone(state, reference, frames);
}

// ffmpeg's command line for the job: each photo a single picture, prescaled once (bicubic) to 27/16 of the frame's
// width and padded at both sides to the frame's shape, then pan-zoomed over its 150 frames (zoompan, T = on/149)
// with the slide's pan, the zoom from the photo's width filling the frame to 1.2 times that; each slide dissolved
// into the next over one second (xfade, at every fourth second); encoded as the export is: libx264 preset medium,
// CRF 20, yuv420p, MP4 at 30 fps, no sound, ffmpeg's own threads. For the reference job (6000 x 4000 photos at
// 1920 x 1080) a photo's chain is
//   scale=3240:2160:flags=bicubic,format=yuv420p,pad=3840:2160:300:0,setsar=1,
//   zoompan=z='3840/(0.54*(6000-1000*T))':x='300+0.54*(X0+DX*T)':y='0.54*(Y0+DY*T)':d=150:s=1920x1080:fps=30,setsar=1
// and slide k joins the ones before it by xfade=transition=fade:duration=1:offset=4k.
QStringList ffmpegGraph(const Job &job, const QString &movie)
{
    QStringList arguments{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                          QStringLiteral("-y")};
    const auto number = [](double value) { return QString::number(value, 'g', 10); };
    // a + b T, T being the slide's fraction.
    const auto linear = [&](double a, double b) {
        return number(a) + (b < 0 ? QStringLiteral("-") : QStringLiteral("+")) + number(std::abs(b)) +
               QStringLiteral("*on/149");
    };
    const auto even = [](double value) { return std::max(2, int(std::lround(value / 2.0)) * 2); };
    QStringList graph;
    for (int i = 0; i < job.slides; ++i) {
        arguments << QStringLiteral("-i") << photo(i, job);
        const QSize size = photoSize(i, job);
        const Pan &pan = pans()[size_t(i % 2)];
        const double panScale = size.width() / 6000.0;
        const int scaledWidth = even(job.width * 27.0 / 16.0);
        const double scale = double(scaledWidth) / size.width();
        const int scaledHeight = even(size.height() * scale);
        const int paddedWidth = std::max(scaledWidth, even(double(scaledHeight) * job.width / job.height));
        const int padLeft = (paddedWidth - scaledWidth) / 2;
        graph << QStringLiteral("[%1:v]scale=%2:%3:flags=bicubic,format=yuv420p,pad=%4:%3:%5:0,setsar=1,"
                                "zoompan=z='%4/(%6*(%7))':x='%5+%6*(%8)':y='%6*(%9)':d=150:s=%10x%11:fps=30,"
                                "setsar=1[s%1]")
                     .arg(i)
                     .arg(scaledWidth)
                     .arg(scaledHeight)
                     .arg(paddedWidth)
                     .arg(padLeft)
                     .arg(number(scale), linear(size.width(), -size.width() / 6.0),
                          linear(panScale * pan.x0, panScale * pan.dx), linear(panScale * pan.y0, panScale * pan.dy))
                     .arg(job.width)
                     .arg(job.height);
    }
    QString last = QStringLiteral("s0");
    for (int i = 1; i < job.slides; ++i) {
        const QString next = i + 1 == job.slides ? QStringLiteral("out") : QStringLiteral("x%1").arg(i);
        graph << QStringLiteral("[%1][s%2]xfade=transition=fade:duration=1:offset=%3[%4]")
                     .arg(last)
                     .arg(i)
                     .arg(4 * i)
                     .arg(next);
        last = next;
    }
    arguments << QStringLiteral("-filter_complex") << graph.join(QLatin1Char(';')) << QStringLiteral("-map")
              << QStringLiteral("[%1]").arg(last) << QStringLiteral("-c:v") << QStringLiteral("libx264")
              << QStringLiteral("-preset") << QStringLiteral("medium") << QStringLiteral("-crf") << QStringLiteral("20")
              << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p") << QStringLiteral("-r") << QStringLiteral("30")
              << movie;
    return arguments;
}

// The CPU time of the process's children that have ended, in seconds.
double childrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A running process's own resident peak (VmHWM) in MiB; 0 once it has ended.
double processPeakMiB(qint64 pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return 0;
}

void BM_FfmpegGraph(benchmark::State &state)
{
    const Job reference = job();
    const QString kept = keptMoviesFolder();
    const QString movie = QDir(kept.isEmpty() ? folder().path() : kept).filePath(QStringLiteral("ffmpeg.mp4"));
    const QStringList arguments = ffmpegGraph(reference, movie);
    if (qEnvironmentVariableIsSet("SLIDOVIA_BENCH_KEEP_MOVIES"))
        std::printf("ffmpeg %s\n", qPrintable(arguments.join(QLatin1Char(' '))));
    const double cpuBefore = childrenCpuSeconds();
    double peak = 0;
    for (auto _ : state) {
        QProcess ffmpeg;
        ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
        if (!ffmpeg.waitForStarted(-1)) {
            state.SkipWithError("ffmpeg could not be started (is it installed?)");
            return;
        }
        // The child's peak as its own status tells it while it runs: what the system reports for a child after
        // it ended starts from the memory of this process, which it was forked from.
        const qint64 pid = ffmpeg.processId();
        while (!ffmpeg.waitForFinished(20) && ffmpeg.state() != QProcess::NotRunning)
            peak = std::max(peak, processPeakMiB(pid));
        if (ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
            state.SkipWithError("ffmpeg could not run the graph");
            return;
        }
    }
    const double cpu = childrenCpuSeconds();
    // The graph's movie has the export's frames, or the row compares other work.
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                 QStringLiteral("v:0"), QStringLiteral("-count_packets"), QStringLiteral("-show_entries"),
                 QStringLiteral("stream=nb_read_packets"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), movie});
    probe.waitForFinished(-1);
    const int frames = QString::fromLatin1(probe.readAllStandardOutput()).trimmed().toInt();
    state.counters["frames"] = frames;
    if (!exportedFrames().empty() && size_t(frames) != exportedFrames().size()) {
        state.SkipWithError("ffmpeg's movie has another number of frames than the export's");
        return;
    }
    state.counters["cpu_s"] = cpu - cpuBefore;
    state.counters["peak_MiB"] = peak;
}

BENCHMARK(BM_ExportReferenceJob)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_EncoderAlone)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_EncoderAloneOnShowFrames)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_FfmpegGraph)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    using Aim = RatioReporter::Aim;
    // With repetitions the medians stand for each row, and the largest of the peaks for the export's.
    const double exportTime = reporter.time("BM_ExportReferenceJob");
    const double exportCpu = reporter.counter("BM_ExportReferenceJob", "cpu_s");
    const double exportPeak = reporter.largestCounter("BM_ExportReferenceJob", "peak_MiB");
    const double encodeCpu = reporter.counter("BM_EncoderAlone", "cpu_s");
    if (const double encode = reporter.time("BM_EncoderAlone"); encode > 0)
        RatioReporter::printRatio("export / encoder alone, wall time", exportTime / encode, Aim::atMost(exportAim));
    if (encodeCpu > 0)
        RatioReporter::printRatio("export / encoder alone, CPU time of all threads", exportCpu / encodeCpu,
                                  RatioReporter::noAim,
                                  RatioReporter::format("%.1f s against %.1f s", exportCpu, encodeCpu));
    if (const double show = reporter.time("BM_EncoderAloneOnShowFrames"); show > 0) {
        const double showCpu = reporter.counter("BM_EncoderAloneOnShowFrames", "cpu_s");
        RatioReporter::printRatio(
            "export / encoder alone on the show's frames (each resampled straight from its photo by an ideal "
            "filter), wall time",
            exportTime / show, Aim::atMost(exportAim));
        if (showCpu > 0)
            RatioReporter::printRatio("the same in CPU time", exportCpu / showCpu, RatioReporter::noAim,
                                      RatioReporter::format("%.1f s against %.1f s", exportCpu, showCpu));
        if (const double alone = reporter.time("BM_EncoderAlone"); alone > 0 && showCpu > 0) {
            RatioReporter::printRatio("the encoder alone on the export's pictures / on the show's frames, wall time",
                                      alone / show, RatioReporter::noAim);
            RatioReporter::printRatio("the same in CPU time", encodeCpu / showCpu, RatioReporter::noAim);
        }
        const double ownMB = reporter.counter("BM_EncoderAlone", "MB");
        const double idealMB = reporter.counter("BM_EncoderAloneOnShowFrames", "MB");
        if (ownMB > 0 && idealMB > 0)
            RatioReporter::printRatio(
                "x264's movie of the export's pictures / of the show's frames at the same quality", ownMB / idealMB,
                RatioReporter::noAim, RatioReporter::format("%.2f MB against %.2f MB", ownMB, idealMB), 3);
        const showframes::Difference &d = pictureDifference();
        if (d.samples > 0) {
            std::printf("the export's pictures against the show's frames (luma): PSNR %.1f dB, %.1f dB after a blur "
                        "of %.1f pixels (what a viewer sees)\n",
                        showframes::Difference::psnr(d.squaredError, d.samples),
                        showframes::Difference::psnr(d.squaredErrorBlurred, d.samples), viewingBlur);
            RatioReporter::printRatio("their fine detail (each less its blur) / the show's frames'",
                                      d.fineEnergyReference > 0 ? d.fineEnergy / d.fineEnergyReference : 0.0,
                                      RatioReporter::noAim, {}, 3);
        }
    }
    if (exportPeak > 0)
        RatioReporter::printRatio("export's resident peak / the bound of 1 GiB", exportPeak / 1024.0, Aim::below(1),
                                  RatioReporter::format("%.0f MiB", exportPeak));
    if (const double peak = reporter.largestCounter("BM_EncoderAlone", "own_peak_MiB"); peak > 0)
        std::printf("the encoder's own memory alone (its resident peak over the frames it is given): %.0f MiB; "
                    "the export's peak less that: %.0f MiB\n",
                    peak, exportPeak - peak);
    if (const double ffmpeg = reporter.time("BM_FfmpegGraph"); ffmpeg > 0) {
        const double encode = reporter.time("BM_EncoderAlone");
        RatioReporter::printRatio(
            "export / ffmpeg's graph, wall time", exportTime / ffmpeg, Aim::below(1),
            RatioReporter::format("ffmpeg / encoder alone: %.2f", encode > 0 ? ffmpeg / encode : 0.0));
        if (const double cpu = reporter.counter("BM_FfmpegGraph", "cpu_s"); cpu > 0)
            RatioReporter::printRatio(
                "export / ffmpeg's graph, CPU time", exportCpu / cpu, RatioReporter::noAim,
                RatioReporter::format(
                    "%.1f s against %.1f s; ffmpeg / encoder alone: %.2f; ffmpeg's resident peak %.0f MiB", exportCpu,
                    cpu, encodeCpu > 0 ? cpu / encodeCpu : 0.0, reporter.largestCounter("BM_FfmpegGraph", "peak_MiB")));
    }
    if (const SVExportServiceController::FrameTimes &t = exportTimes(); t.drawing > 0)
        std::printf("export's stages, s: render thread drawing %.1f (%lld frames on the CPU), starting readbacks %.1f, "
                    "waiting for them %.1f, "
                    "blocked on the writer %.1f; conversion idle %.1f, converting %.1f, blocked on the encoder %.1f; "
                    "encoder idle %.1f, encoding %.1f\n",
                    t.drawing, static_cast<long long>(t.cpuFrames), t.readbackStart, t.readbackWait,
                    t.writer.producerBlocked, t.writer.conversionIdle, t.writer.converting, t.writer.conversionBlocked,
                    t.writer.encoderIdle, t.writer.encoding);
    benchmark::Shutdown();
    return 0;
}
