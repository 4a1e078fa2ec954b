/*
 * Runs a movie export as a chain of six steps, each queued on the main or the serial queue and
 * followed by a hop to the main queue that starts the next. The steps hand results on through
 * members: the document or its clone, the engine with its render thread, the sound composition,
 * then the movie's path. The frame loop runs on the render thread and feeds the writer pictures
 * and sound in turn. Success, a throw and a cancel between steps all lead to cleanup(). m_mutex
 * guards the document, delegate, cloner and frame times, while m_commitMutex orders a cancel
 * against the final rename.
 */
#include "SVExportServiceController.h"

#include "SVAuthoringSlideshowController.h"
#include "SVExportAudioTrackSource.h"
#include "SVExportDelegate.h"
#include "SVExportErrorInfo.h"
#include "SVExportRenderEngine.h"
#include "SVExportRenderQueue.h"
#include "SVExportRendererFactory.h"
#include "SVExportStageRenderer.h"
#include "SVExportStageView.h"
#include "audio/SVAudioMixer.h"
#include "document/SVDocument.h"
#include "document/SVMacDocument.h"
#include "gpustage/SVMetalContext.h"
#include "gpustage/SVMetalRendererFactory.h"
#include "gpustage/SVTextureTileCache.h"
#include "platform/foundation/AbsoluteTime.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/SharedQueues.h"
#include "platform/foundation/ThreadSplit.h"
#include "platform/gpu/Context.h"
#include "platform/gpu/PixelReadback.h"
#include "platform/gpu/ShaderLibrary.h"
#include "platform/media/MovieWriter.h"
#include "slideshow/SVSettings.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QUuid>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <filesystem>
#include <malloc.h>
#include <mutex>

namespace {

SVExportError canceled()
{
    return SVExportError(SVExportError::Code::userCanceled);
}

// Empty both for a missing URL and for one that is not a local file, so callers treat the two
// alike. The path is made absolute, without resolving symbolic links, because callers compare
// these paths as strings.
std::optional<QString> localPath(const std::optional<QUrl> &url)
{
    if (!url || !url->isLocalFile())
        return std::nullopt;
    return QFileInfo(url->toLocalFile()).absoluteFilePath();
}

// Adds the seconds since `start` to `total` and restarts the clock.
void lap(std::chrono::steady_clock::time_point &start, double &total)
{
    // One reading closes this lap and opens the next, so consecutive laps leave no time uncounted.
    const auto now = std::chrono::steady_clock::now();
    total += std::chrono::duration<double>(now - start).count();
    start = now;
}

void removeItem(const QString &path)
{
    // Takes a file or a whole folder tree. With the error code overload a missing item does not
    // throw, so cleanup() goes on to its next part.
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(path.toStdString()), ignored);
}

} // namespace

// Process-wide switches, read while renderFrames() sets up, so a change during the frame loop
// takes effect with the next export.
std::atomic<SVExportServiceController::FramePlanes> SVExportServiceController::framePlanes{
    SVExportServiceController::FramePlanes::automatic};
std::atomic<bool> SVExportServiceController::drawsPlainFramesOnCpu{true};

enum class LinkQueue { main, serial };

// One step of the chain: what is reported before the body runs, the queue it runs on, and the
// body. A body fails by throwing; returning early counts as success and the chain goes on.
struct SVExportServiceController::Link {
    SVExportStep step;
    LinkQueue queue;
    void (SVExportServiceController::*body)();
};

SVExportServiceController::SVExportServiceController(const SVExportSettings &settings) : m_settings(settings)
{
    platform::logExport().debug(logName("init(with:)"));
    // The process's cache stays off for as long as this object lives, not just while the export
    // runs; the destructor turns it on again.
    SVTextureTileCache::shared().setEnabled(false);
    // A document edited through the authoring controller is exported from its clone of the variant; its
    // failure to copy a slide fails the export.
    m_cloner = [](const std::shared_ptr<SVDocument> &document, const QString &variant) -> std::shared_ptr<SVDocument> {
        const auto controller = authoringSlideshowController(document);
        if (!controller)
            return nullptr;
        return controller->clone([] { return std::static_pointer_cast<SVDocument>(SVMacDocument::create()); },
                                 std::optional<QString>(variant));
    };
    // The order is a dependency: createEngine() takes the document that clone() may have swapped
    // in, render() needs the engine and the sound composition, and move() needs the path render()
    // chose. The reported step and the method name differ in places: createEngine() runs under
    // prepare, and prepare() under renderAudio.
    m_links = {
        {SVExportStep::load, LinkQueue::serial, &SVExportServiceController::load},
        {SVExportStep::clone, LinkQueue::main, &SVExportServiceController::clone},
        {SVExportStep::prepare, LinkQueue::serial, &SVExportServiceController::createEngine},
        {SVExportStep::renderAudio, LinkQueue::serial, &SVExportServiceController::prepare},
        {SVExportStep::renderVideo, LinkQueue::serial, &SVExportServiceController::render},
        {SVExportStep::move, LinkQueue::serial, &SVExportServiceController::move},
    };
}

SVExportServiceController::~SVExportServiceController()
{
    platform::logExport().debug(logName("deinit"));
    SVTextureTileCache::shared().setEnabled(true);
}

QString SVExportServiceController::logName(const char *operation) const
{
    return instanceClassName() + QLatin1Char('.') + QString::fromLatin1(operation);
}

std::shared_ptr<SVDocument> SVExportServiceController::document() const
{
    std::lock_guard lock(m_mutex);
    return m_document;
}

void SVExportServiceController::setDocument(const std::shared_ptr<SVDocument> &document)
{
    std::lock_guard lock(m_mutex);
    m_document = document;
}

std::shared_ptr<SVDocument> SVExportServiceController::originalDocument() const
{
    std::lock_guard lock(m_mutex);
    return m_originalDocument;
}

std::shared_ptr<SVExportDelegate> SVExportServiceController::delegate() const
{
    std::lock_guard lock(m_mutex);
    return m_delegate.lock();
}

void SVExportServiceController::setDelegate(const std::weak_ptr<SVExportDelegate> &delegate)
{
    std::lock_guard lock(m_mutex);
    m_delegate = delegate;
}

void SVExportServiceController::setDocumentCloner(DocumentCloner cloner)
{
    std::lock_guard lock(m_mutex);
    m_cloner = std::move(cloner);
}

bool SVExportServiceController::isExporting() const
{
    const auto raw = toRaw(m_step.load());
    // The test is on raw values, so renumbering SVExportStep changes which steps count as
    // exporting, and with that when cancel() has an effect.
    return raw >= 1 && raw <= 7;
}

SVExportServiceController::FrameTimes SVExportServiceController::frameTimes() const
{
    std::lock_guard lock(m_mutex);
    return m_frameTimes;
}

std::optional<SVExportError::Code> SVExportServiceController::error() const
{
    // Answers for cancelling only. What a step throws is not kept here; it goes to the log and the
    // delegate through reportError().
    return m_cancelled.load() ? std::optional(SVExportError::Code::userCanceled) : std::nullopt;
}

bool SVExportServiceController::isCancelled() const
{
    return m_cancelled.load();
}

void SVExportServiceController::report(const std::function<void(SVExportDelegate &)> &message) const
{
    // delegate() has released m_mutex by the time the message runs, so the delegate may call back
    // into methods that take it. The strong reference keeps the delegate alive for the call. The
    // message runs on the caller's thread, which for progress and thumbnails is the render thread.
    if (const auto target = delegate())
        message(*target);
}

void SVExportServiceController::setStep(SVExportStep step)
{
    // Stored before the delegate is told, so isExporting() asked from within the message already
    // goes by the new step.
    m_step = step;
    report([step](SVExportDelegate &d) { d.setExportStep(toRaw(step)); });
}

// ---- The chain ----

void SVExportServiceController::exportMovie()
{
    platform::logExport().debug(logName("export()"));
    returnLargeBlocksToTheSystem();
    report([](SVExportDelegate &d) { d.willStartExporting(); });
    m_startTime = platform::absoluteTime();
    runLink(0);
}

// Splits a budget of frames between the encoder's threads and its look-ahead. Threads come first,
// one and a half per core: 8 cores ask for 12 and 1 core for 1, capped so that encoderLookahead
// frames are left over. Positive values already in the settings are kept, and other codecs are
// left alone.
void SVExportServiceController::boundEncoderFrames(platform::media::MovieWriter::VideoSettings &video, int cores)
{
    if (video.codec != platform::media::MovieWriter::VideoCodec::h264)
        return;
    if (video.encoderThreads <= 0)
        video.encoderThreads =
            std::clamp(std::max(1, cores) * 3 / 2, 1, (encoderFrameBudget - encoderLookahead) / threadFrames);
    // Never past the preset's own look-ahead (a faster preset keeps its shorter one); for a preset the writer does
    // not know, which keeps the encoder's own, the shortest.
    if (video.lookaheadFrames <= 0) {
        const int own = platform::media::MovieWriter::presetLookahead(video.preset);
        const int longest = own > 0 ? own : encoderLookahead;
        // A thread count given in the settings can use up the budget and make the rest small or
        // negative; the lower bound then applies. The min() keeps that bound from passing the
        // upper one, which std::clamp does not allow.
        video.lookaheadFrames = std::clamp(encoderFrameBudget - threadFrames * video.encoderThreads,
                                           std::min(encoderLookahead, longest), longest);
    }
}

void SVExportServiceController::returnLargeBlocksToTheSystem()
{
    // mallopt acts on the whole process, so later exports need not repeat it. 4 << 20 is 4 MiB:
    // larger requests that the free lists cannot serve get a mapping of their own, which goes back
    // to the system when freed.
    static std::once_flag once;
    // A fixed threshold also keeps the trim threshold at its default, so freed heap tops go back too.
    std::call_once(once, [] { mallopt(M_MMAP_THRESHOLD, 4 << 20); });
}

void SVExportServiceController::runLink(size_t index)
{
    // The queued closures hold this reference, so the controller lives until its chain has ended
    // even if the caller lets go. It must already be owned by a shared_ptr when exportMovie() is
    // called.
    auto self = shared_from_this();
    if (index == m_links.size()) {
        finished();
        cleanup();
        return;
    }
    const Link link = m_links[index];
    setStep(link.step);
    if (isCancelled()) {
        failChain(std::make_exception_ptr(canceled()));
        return;
    }
    platform::DispatchQueue &queue =
        link.queue == LinkQueue::main ? platform::DispatchQueue::main() : platform::SharedQueues::serial();
    queue.async([self, index, body = link.body] {
        std::exception_ptr failure;
        // Asked again here, because cancel() may have come while the body waited in the queue.
        if (self->isCancelled()) {
            failure = std::make_exception_ptr(canceled());
        } else {
            // The exception is caught on the queue that ran the body and carried to the main
            // queue, so the chain goes on or fails in one place.
            try {
                (self.get()->*body)();
            } catch (...) {
                failure = std::current_exception();
            }
        }
        platform::DispatchQueue::main().async([self, index, failure] {
            if (failure)
                self->failChain(failure);
            else
                self->runLink(index + 1);
        });
    });
}

void SVExportServiceController::failChain(std::exception_ptr error)
{
    auto self = shared_from_this();
    platform::DispatchQueue::main().async([self, error] {
        // Cleanup comes first, so the engine is released and the temporary files are dealt with
        // before the delegate hears of the failure. After a cancel this message follows the one
        // cancel() sent itself.
        self->cleanup();
        self->reportError(error);
    });
}

void SVExportServiceController::cancel()
{
    platform::logExport().debug(logName("cancel()"));
    // Makes the cancel and the rename in move() exclude each other: either the flag is set first
    // and move() throws, or the movie is already in place and this call does nothing.
    std::lock_guard commit(m_commitMutex);
    if (m_committed || !isExporting())
        return;
    // Only a flag: the running body is not interrupted. The chain looks at it between steps and
    // the frame loop before each frame, so cleanup() follows once the current body has ended.
    m_cancelled = true;
    m_step = SVExportStep::canceled;
    report([](SVExportDelegate &d) { d.setExportStep(toRaw(SVExportStep::canceled)); });
    const SVExportErrorInfo info = SVExportErrorInfo::from(std::make_exception_ptr(canceled()));
    report([&info](SVExportDelegate &d) { d.setExportError(info); });
}

// ---- Step bodies ----

void SVExportServiceController::load()
{
    platform::logExport().debug(logName("load()"));
    if (!document() && !m_settings.file.srcFileURL)
        throw SVExportError(SVExportError::Code::loadFailed, QStringLiteral("There is nothing to export"));
}

void SVExportServiceController::clone()
{
    platform::logExport().debug(logName("clone()"));
    const auto given = document();
    if (!given || !given->settings())
        return;
    // Without settings, a variant or a cloner, or when the cloner returns null, the export goes on
    // with the document as given. Only a throw from the cloner fails it.
    const std::optional<QString> variant = given->settings()->playbackVariant();
    DocumentCloner cloner;
    {
        // Copied under the lock and called without it, so a long copy blocks no other user of
        // m_mutex and the cloner may call methods that take it.
        std::lock_guard lock(m_mutex);
        cloner = m_cloner;
    }
    if (!variant || !cloner)
        return;
    const auto copy = cloner(given, *variant);
    if (!copy)
        return;
    std::lock_guard lock(m_mutex);
    m_originalDocument = given;
    m_document = copy;
}

// Gives the scale to render at, 1.0 at most. Letterbox takes the smaller ratio, so the whole stage
// fits; otherwise the larger is used, so the frame is filled. For a 1920 x 1080 stage, 1280 x 720
// gives 0.667 and is kept, while 1440 x 810 gives 0.75, which is past 0.67 and becomes 1.0.
double SVExportServiceController::renderScaleFor(const SVExportSettings::Render &render, double stageWidth,
                                                 double stageHeight)
{
    // createEngine() passes zeros for a document without settings; full scale is used then, and
    // nothing is divided by zero.
    if (stageWidth <= 0.0 || stageHeight <= 0.0)
        return 1.0;
    const double horizontal = double(render.width) / stageWidth;
    const double vertical = double(render.height) / stageHeight;
    const double factor =
        render.mode == SVRenderMode::letterbox ? std::min(horizontal, vertical) : std::max(horizontal, vertical);
    return factor > 0.67 ? 1.0 : factor;
}

void SVExportServiceController::createEngine()
{
    platform::logExport().debug(logName("createEngine()"));
    const auto exported = document();
    if (!exported)
        throw SVExportError(SVExportError::Code::prepareFailed, QStringLiteral("There is no document to export"));
    const SVExportSettings::Render &render = m_settings.render;
    // Checked before the render thread is made, so an unusable size costs no GL context. 8192
    // itself is still accepted.
    if (render.width <= 0 || render.height <= 0 || render.width > 8192 || render.height > 8192)
        throw SVExportError(
            SVExportError::Code::prepareFailed,
            QStringLiteral("A frame of %1 x %2 pixels cannot be rendered").arg(render.width).arg(render.height));
    SVExportRenderEngine::reduceAliasingArtefacts = render.reduceAliasingArtefacts;
    m_renderQueue = std::make_unique<SVExportRenderQueue>();
    // Capturing by reference holds because sync() returns only after the work has run. What the
    // work throws comes out here and fails the step.
    m_renderQueue->sync([&] {
        auto view = std::make_shared<SVExportStageView>(QRectF(0, 0, double(render.width), double(render.height)),
                                                        m_renderQueue->device());
        if (const auto metal = view->context()) {
            metal->setRenderMode(render.mode);
            metal->setPixelAspectRatio(render.pixelAspectRatio);
        }
        const auto &stage = exported->settings();
        const double scale =
            renderScaleFor(render, stage ? double(stage->width()) : 0.0, stage ? double(stage->height()) : 0.0);
        // Unlike the scale this is not capped and takes the larger ratio in every mode: 3840 x
        // 2160 for a 1920 x 1080 stage gives 2.0 here while the scale is 1.0. It stays 0 when the
        // stage has no size.
        double outputPixelsPerStageUnit = 0.0;
        if (stage && stage->width() > 0 && stage->height() > 0)
            outputPixelsPerStageUnit = std::max(double(render.width) / double(stage->width()),
                                                double(render.height) / double(stage->height()));
        // Done before the engine preloads its first pictures, which go through the export
        // factory's own cache, so that the two sets do not add up in memory.
        SVTextureTileCache::shared().purge();
        auto engine = SVEngine::make<SVExportRenderEngine>(exported, scale, render.framerate, outputPixelsPerStageUnit);
        engine->setRendererFactory(std::make_shared<SVExportRendererFactory>(
            engine->rendererFactory() ? engine->rendererFactory() : std::make_shared<SVMetalRendererFactory>()));
        engine->setStageView(view);
        view->setRenderDelegate(std::static_pointer_cast<SVEngineRenderProtocol>(engine));
        engine->setDelegate({});
        engine->setPreloadInterval(SVTime(0, 60));
        m_stageView = view;
        engine->preload(0);
        // Assigned last, after preload(0) has returned, so render() finds either an engine that
        // got through its setup or none.
        m_engine = engine;
    });
}

void SVExportServiceController::prepare()
{
    platform::logExport().debug(logName("prepare()"));
    // Our own folder inside the given one: a stored setting can name any folder, and that folder is never
    // emptied or removed.
    const QString base = localPath(m_settings.file.tmpFolderURL).value_or(QDir::tempPath());
    // Noted before mkpath() makes the folder, since cleanup() may remove the base folder only when
    // this export made it.
    m_madeTmpFolder = !QFileInfo::exists(base);
    QDir().mkpath(base);
    const QString folder =
        QDir(base).filePath(QStringLiteral("SlidoviaExport-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (!QDir().mkpath(folder))
        throw SVExportError(SVExportError::Code::prepareFailed,
                            QStringLiteral("The working folder %1 cannot be made").arg(folder));
    m_workingFolder = folder;
    // Taken from document(), so from the clone when there is one: sound and pictures come from the
    // same copy.
    m_audioComposition =
        SVExportAudioComposition::create(document(), m_settings.render.framerate, m_settings.render.fadeDuration);
}

void SVExportServiceController::render()
{
    platform::logExport().debug(logName("render()"));
    const auto tmp = localPath(m_settings.file.tmpFileURL);
    if (!tmp)
        throw SVExportError(SVExportError::Code::renderFailed, QStringLiteral("There is no temporary movie file"));
    if (!m_engine || !m_renderQueue)
        throw SVExportError(SVExportError::Code::renderFailed, QStringLiteral("There is no export engine"));
    if (!m_audioComposition)
        throw SVExportError(SVExportError::Code::renderFailed, QStringLiteral("There is no sound composition"));
    const SVExportFrameRate rate = m_settings.render.framerate;
    // A movie has at least one frame a second; an invalid rate has none.
    if (rate.framesPerSecond() < 1.0)
        throw SVExportError(SVExportError::Code::renderFailed,
                            QStringLiteral("The frame rate %1 is not usable").arg(rate.stored()));
    // Writing over the destination itself would lose the user's file when the export fails.
    const auto destination = localPath(m_settings.file.dstFileURL);
    // When the temporary file and the destination are the same path, the movie is written into the
    // working folder instead, and move() puts it over the destination once it is finished.
    m_moviePath = destination && *destination == *tmp
                      ? QDir(m_workingFolder).filePath(QStringLiteral("movie.") + m_settings.videoExtension())
                      : *tmp;
    // Holds the serial queue until the last frame is written. A throw in renderFrames() comes out
    // here and fails the chain.
    m_renderQueue->sync([this] { renderFrames(); });
}

void SVExportServiceController::renderFrames()
{
    using platform::media::MovieWriter;
    const auto &engine = m_engine;
    const SVExportFrameRate rate = m_settings.render.framerate;
    // A limit can only shorten the movie, as the smaller of the two counts is taken.
    const int64_t frameCount = m_frameLimit
                                   ? std::min(*m_frameLimit, rate.frameCount(*engine, m_settings.render.fadeDuration))
                                   : rate.frameCount(*engine, m_settings.render.fadeDuration);
    const SVTime frameDuration = rate.frameDuration();
    // About once a second, in whole frames.
    const int64_t cadence = rate.hundredths() / 100;
    const int width = static_cast<int>(m_settings.render.width);
    const int height = static_cast<int>(m_settings.render.height);
    platform::logExport().debug(logName("render()") + QStringLiteral(" Available encoders = ") +
                                MovieWriter::availableVideoEncoders().join(QStringLiteral(", ")));

    MovieWriter::Settings writerSettings;
    writerSettings.path = m_moviePath;
    writerSettings.container = m_settings.containerFormat();
    writerSettings.fastStart = true;
    writerSettings.video = m_settings.videoSettings();
    boundEncoderFrames(writerSettings.video, platform::usableCores());
    const SVExportAudioComposition &composition = *m_audioComposition;
    if (composition.hasAudio()) {
        auto audio = m_settings.audioSettings();
        audio.inputSampleRate = SVExportAudioComposition::sampleRate;
        audio.inputChannelCount = SVExportAudioComposition::channelCount;
        writerSettings.audio = audio;
    }
    SVAudioMixer mixer(SVExportAudioComposition::sampleRate, SVExportAudioComposition::channelCount);
    std::vector<std::shared_ptr<SVExportAudioTrackSource>> sources;
    for (const auto &track : composition.tracks()) {
        sources.push_back(std::make_shared<SVExportAudioTrackSource>(track, SVExportAudioComposition::sampleRate,
                                                                     SVExportAudioComposition::channelCount));
        mixer.addSource(sources.back());
    }
    // Set before the writer is made, because it may leave a file behind even when it fails. Until
    // then a file already at that path is not the export's own, and cleanup() leaves it alone.
    m_wroteMovie = true;
    MovieWriter writer(writerSettings);

    int64_t soundWritten = 0;
    std::vector<float> block;
    // Mixes and appends sound up to an absolute position, so asking again for the same end adds
    // nothing. From 0 to 10000 it writes blocks of 4096, 4096 and 1808 frames. Without audio
    // settings the loop never starts.
    const auto writeSoundUntil = [&](int64_t end) {
        constexpr int64_t blockFrames = 4096;
        while (writerSettings.audio && soundWritten < end && !isCancelled()) {
            const int frames = static_cast<int>(std::min(blockFrames, end - soundWritten));
            block.resize(size_t(frames) * SVExportAudioComposition::channelCount);
            mixer.render(block.data(), frames);
            writer.appendAudio(block.data(), frames);
            soundWritten += frames;
        }
    };

    // Several frames in flight: frame n is drawn while the readback of frame n - 1 and the encoding of
    // the frames before run. An encoder of 4:2:0 planes gets them made on the GPU, so that a third of the
    // bytes comes back and no CPU converts them; the frames of the progress thumbnails come back in BGRA too.
    // Not on a software rasteriser: its conversion pass costs some 75 ms of CPU a 1080p frame, the writer's
    // SIMD conversion 12 ms.
    platform::gpu::ShaderLibrary *library = m_stageView->context()->library();
    const FramePlanes where = framePlanes.load();
    const bool software = m_stageView->device()->isSoftwareRasteriser();
    // FramePlanes::gpu asks for planes even on a software rasteriser, but still needs a writer
    // that takes them and a shader library to make them with.
    const bool planar = writer.takesPlanes() && library &&
                        (where == FramePlanes::gpu || (where == FramePlanes::automatic && !software));
    // A software rasteriser finishes a frame to copy it however the copy is asked for, so there each BGRA
    // frame is read straight into the writer's buffer as soon as it is drawn: one copy, no pixel buffers
    // and one frame texture instead of three.
    const bool direct = software && !planar;
    // The plainest frames go to the CPU on that road, with the same BGRA rows.
    const auto softwareStage = direct && drawsPlainFramesOnCpu.load()
                                   ? std::dynamic_pointer_cast<SVExportStageRenderer>(engine->stageRenderer())
                                   : nullptr;
    const int inFlight = direct ? 1 : 3;
    std::vector<platform::gpu::TexturePtr> destinations;
    for (int i = 0; i < inFlight; ++i)
        destinations.push_back(m_stageView->context()->createTexture(QSizeF(width, height)));
    // The weights have to match the matrix the writer is given, or the colours shift. Matrices
    // other than BT.601 keep the defaults.
    platform::gpu::PixelReadback::Yuv420 conversion;
    if (writerSettings.video.matrix == MovieWriter::ColorMatrix::bt601) {
        conversion.redWeight = 0.299;
        conversion.blueWeight = 0.114;
    }
    platform::gpu::PixelReadback readback;
    // A frame that is drawn but not yet appended. Its pixels are either in read or still to come
    // under the frame ticket; a thumbnail ticket exists only for planar frames on the cadence.
    // Ticket 0 stands for none, which the draining loop relies on.
    struct Pending {
        platform::gpu::PixelReadback::Ticket frame = 0;
        platform::gpu::PixelReadback::Ticket thumbnail = 0;
        // The frame's pixels when they were read at once.
        std::optional<platform::gpu::PixelReadback::Pixels> read;
        int64_t index = 0;
    };
    std::deque<Pending> pending;
    // Held back rather than passed on at once, so that open readbacks are drained and the writer
    // is finished first.
    std::exception_ptr renderError;
    FrameTimes times;
    // Frame buffers come back from the writer once it has encoded them (no other owner left) and take
    // the next readback: a fresh frame of several MB each time would cost page faults and zeroing.
    std::vector<QByteArray> buffers(size_t(inFlight + writerSettings.queueDepth + 2));
    // A buffer is free when it is empty or when this vector holds the only reference to its data.
    // If all are in use the first is handed out.
    const auto spare = [&]() -> QByteArray & {
        for (QByteArray &buffer : buffers)
            if (buffer.isEmpty() || buffer.isDetached())
                return buffer;
        return buffers.front();
    };

    const auto thumbnail = [&](const platform::gpu::PixelReadback::Pixels &pixels) {
        // This image only points at the pixels, so they must outlive it; scaled() makes the copy
        // that is compressed. A 1920 x 1080 frame becomes 320 x 180, and the max() keeps a side
        // under 6 pixels from becoming 0.
        const QImage picture(reinterpret_cast<const uchar *>(pixels.bytes.constData()), pixels.width, pixels.height,
                             pixels.width * 4, QImage::Format_ARGB32);
        const QImage small = picture.scaled(std::max(1, width / 6), std::max(1, height / 6), Qt::IgnoreAspectRatio,
                                            Qt::SmoothTransformation);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        if (buffer.open(QIODevice::WriteOnly) && small.save(&buffer, "JPEG", 80))
            report([&jpeg](SVExportDelegate &d) { d.setExportThumbnail(jpeg); });
    };
    // Takes the oldest pending frame to the writer, then the sound up to that frame's end, so the
    // two stay interleaved. The append calls carry no frame number, so the order of this queue is
    // the order in the movie.
    const auto deliver = [&] {
        Pending next = std::move(pending.front());
        pending.pop_front();
        platform::gpu::PixelReadback::Pixels pixels;
        if (next.read) {
            pixels = std::move(*next.read);
        } else {
            QByteArray &buffer = spare();
            auto clock = std::chrono::steady_clock::now();
            pixels = readback.finish(next.frame, std::move(buffer));
            lap(clock, times.readbackWait);
            // Shares the data with pixels instead of copying it, so spare() passes this buffer
            // over until the last other holder lets go.
            buffer = pixels.bytes;
        }
        if (next.index % cadence == 0) {
            // With 300 frames and a cadence of 30 this reports 0, 0.1 and so on up to 0.9; it
            // stays below 1, as the last index is one less than the count.
            const double progress = double(next.index) / double(frameCount);
            report([progress](SVExportDelegate &d) { d.setExportProgress(progress); });
            // Planes cannot be shown as a BGRA image, so a planar frame has a second readback for
            // this. The loop below starts it on the same modulo test, and the two tests must stay
            // alike.
            thumbnail(planar ? readback.finish(next.thumbnail) : pixels);
        }
        bool appended = false;
        if (planar) {
            // The planes arrive as one block, one byte a pixel and half as tall again as the
            // frame. For 1920 x 1080 that is 1920 x 1620, so luma is 1920 * 1080 = 2073600 bytes.
            // The two chroma planes lie side by side after it, the second starting 960 bytes into
            // the row, which is why all three share the stride of 1920.
            const int luma = pixels.width * (pixels.height * 2 / 3);
            appended = writer.appendVideoPlanes(
                {pixels.bytes, {0, luma, luma + pixels.width / 2}, {pixels.width, pixels.width, pixels.width}});
        } else {
            appended = writer.appendVideoFrame(pixels.bytes, pixels.width * 4, false);
        }
        if (!appended)
            throw SVExportError(SVExportError::Code::renderFailed, QStringLiteral("Failed to append a frame"));
        // Worked out from the frame number each time, so rounding does not add up. At 1001/30000 s
        // a frame and 48000 samples a second, frame 0 ends at 1601.6, rounded to 1602, and frame 4
        // at exactly 8008.
        writeSoundUntil(static_cast<int64_t>(
            std::llround(double(frameDuration.value()) * double(next.index + 1) * SVExportAudioComposition::sampleRate /
                         double(frameDuration.timescale()))));
    };

    SVTime time(0, frameDuration.timescale());
    try {
        for (int64_t frame = 0; frame < frameCount && !isCancelled(); ++frame) {
            // With three textures frame 3 draws into that of frame 0, which has been delivered by
            // then.
            const auto &destination = destinations[size_t(frame % inFlight)];
            if (!destination)
                throw SVExportError(SVExportError::Code::renderFailed,
                                    QStringLiteral("Failed to create a frame of %1 x %2").arg(width).arg(height));
            auto clock = std::chrono::steady_clock::now();
            Pending read;
            read.index = frame;
            // The stage gets a pointer into buffers, which stays valid because that vector is
            // never resized. The target is set anew for each frame, as a different buffer may be
            // free.
            QByteArray *drawn = softwareStage ? &spare() : nullptr;
            if (softwareStage)
                softwareStage->setSoftwareTarget(drawn);
            engine->renderFrame(frame, time, destination);
            lap(clock, times.drawing);
            // The stage settles this frame by frame; one it did not draw on the CPU is read back
            // from the texture below.
            if (softwareStage && softwareStage->drewOnCpu()) {
                // Drawn on the CPU into the spare buffer: no readback.
                platform::gpu::PixelReadback::Pixels pixels;
                pixels.width = width;
                pixels.height = height;
                pixels.format = platform::gpu::PixelFormat::bgra8;
                pixels.bytes = *drawn;
                read.read = std::move(pixels);
                ++times.cpuFrames;
            } else if (direct) {
                QByteArray &buffer = spare();
                read.read = readback.read(*destination, 0, std::move(buffer));
                buffer = read.read->bytes;
            } else {
                read.frame =
                    planar ? readback.startYuv420(*destination, *library, conversion) : readback.start(*destination);
                if (planar && frame % cadence == 0)
                    read.thumbnail = readback.start(*destination);
            }
            lap(clock, times.readbackStart);
            pending.push_back(std::move(read));
            // With three in flight the limit is 2: frame 0 is delivered once frame 1 has been
            // drawn, which gives its readback time to arrive. With one in flight each frame is
            // delivered at once.
            if (pending.size() >= size_t(std::max(1, inFlight - 1)))
                deliver();
            // Whole units of the timescale are added, so the time of a late frame carries no
            // rounding error.
            time = SVTime(time.value() + frameDuration.value(), frameDuration.timescale());
        }
        while (!pending.empty() && !isCancelled())
            deliver();
    } catch (...) {
        renderError = std::current_exception();
    }
    // The target points into a local buffer while the stage lives on in the engine, so it must be
    // cleared before this function ends.
    if (softwareStage)
        softwareStage->setSoftwareTarget(nullptr);
    // Only an error or a cancel leaves frames here. Their tickets are finished and the pixels
    // dropped, so none is open when the readback is destroyed.
    for (; !pending.empty(); pending.pop_front()) {
        if (pending.front().frame)
            readback.finish(pending.front().frame);
        if (pending.front().thumbnail)
            readback.finish(pending.front().thumbnail);
    }
    report([](SVExportDelegate &d) { d.setExportStep(toRaw(SVExportStep::encoding)); });
    if (isCancelled()) {
        writer.cancel();
        throw canceled();
    }
    // With a frame limit the end is never past what is already written, so no sound is added after
    // the last picture. Otherwise the rest of the composition follows.
    if (!renderError)
        writeSoundUntil(m_frameLimit ? std::min(composition.length(), soundWritten) : composition.length());
    report([](SVExportDelegate &d) { d.setExportStep(toRaw(SVExportStep::encoding)); });
    writer.finish();
    times.writer = writer.waits();
    {
        std::lock_guard lock(m_mutex);
        m_frameTimes = times;
    }
    // Catches a cancel that came while the writer was finishing, before the chain goes on to
    // move().
    if (isCancelled())
        throw canceled();
    if (renderError)
        std::rethrow_exception(renderError);
    platform::logExport().debug(logName("render()") + QStringLiteral(" finished"));
}

void SVExportServiceController::move()
{
    platform::logExport().debug(logName("move()"));
    const auto destination = localPath(m_settings.file.dstFileURL);
    if (!destination || m_moviePath.isEmpty() || *destination == m_moviePath)
        return;
    namespace fs = std::filesystem;
    const fs::path source(m_moviePath.toStdString());
    const fs::path target(destination->toStdString());
    // The finished movie replaces the destination in one rename; when the two lie on different file
    // systems it is copied beside the destination first. The user's file stays until then.
    fs::path staged = source;
    std::error_code renameError;
    {
        std::lock_guard commit(m_commitMutex);
        if (isCancelled())
            throw canceled();
        fs::rename(source, target, renameError);
        if (!renameError) {
            m_committed = true;
            return;
        }
    }
    // Only a rename across file systems is answered with a copy; other failures end the step.
    if (renameError != std::errc::cross_device_link)
        throw fs::filesystem_error("Cannot move the movie into place", source, target, renameError);
    staged = target;
    // film.mov is staged as film.mov.slidovia-partial in the same folder, so the last rename stays
    // within one file system.
    staged += fs::path(".slidovia-partial");
    std::error_code copyError;
    // The long copy runs without m_commitMutex, so cancel() does not have to wait for it. That is
    // why the flag is asked again afterwards.
    fs::copy_file(source, staged, fs::copy_options::overwrite_existing, copyError);
    if (copyError) {
        std::error_code ignored;
        fs::remove(staged, ignored);
        throw fs::filesystem_error("Cannot copy the movie into place", source, staged, copyError);
    }
    std::lock_guard commit(m_commitMutex);
    if (isCancelled()) {
        std::error_code ignored;
        fs::remove(staged, ignored);
        throw canceled();
    }
    fs::rename(staged, target, renameError);
    if (renameError) {
        std::error_code ignored;
        fs::remove(staged, ignored);
        throw fs::filesystem_error("Cannot move the movie into place", staged, target, renameError);
    }
    m_committed = true;
    std::error_code ignored;
    // The movie is in place by now, so a source that cannot be removed is no failure.
    fs::remove(source, ignored);
}

void SVExportServiceController::finished()
{
    {
        std::lock_guard lock(m_mutex);
        // Done before the delegate hears of the end, so document() asked from didFinishExporting()
        // does not give the clone.
        m_document = m_originalDocument;
    }
    m_endTime = platform::absoluteTime();
    const double duration = std::round((m_endTime - m_startTime) * 100.0) / 100.0;
    platform::logExport().debug(logName("finished()") + QStringLiteral("        -> Duration %1s").arg(duration));
    setStep(SVExportStep::finished);
    report([](SVExportDelegate &d) { d.didFinishExporting(); });
}

void SVExportServiceController::cleanup()
{
    platform::logExport().debug(logName("cleanup()"));
    // Runs after success and after failure alike, so each part below first tests whether the chain
    // got far enough to make it.
    setStep(SVExportStep::cleanup);
    if (!m_settings.file.keepTmpFiles) {
        const auto destination = localPath(m_settings.file.dstFileURL);
        // A movie that is itself the destination is kept. After a rename in move() the path is
        // already gone, which removeItem() ignores.
        if (m_wroteMovie && !m_moviePath.isEmpty() && (!destination || *destination != m_moviePath))
            removeItem(m_moviePath);
        if (!m_workingFolder.isEmpty())
            removeItem(m_workingFolder);
        // Comes after the working folder is removed, because rmdir() takes only an empty folder.
        // Anything else left in it therefore keeps it in place.
        if (m_madeTmpFolder)
            if (const auto folder = localPath(m_settings.file.tmpFolderURL))
                QDir().rmdir(*folder);
    }
    // GL objects go on the thread that made them, with its context current.
    if (m_renderQueue) {
        m_renderQueue->sync([this] {
            m_engine.reset();
            m_stageView.reset();
        });
        // Ends the render thread and lets its context go, so it has to follow the release of the
        // engine and the view.
        m_renderQueue.reset();
    }
    m_engine.reset();
    m_stageView.reset();
    m_audioComposition.reset();
    // Only the exported document is dropped; originalDocument() still answers after the export.
    std::lock_guard lock(m_mutex);
    m_document.reset();
}

void SVExportServiceController::reportError(std::exception_ptr error)
{
    const SVExportErrorInfo info = SVExportErrorInfo::from(error);
    platform::logExport().error(logName("setError(_:)") + QStringLiteral(" (") + info.description + QLatin1Char(')'));
    report([&info](SVExportDelegate &d) { d.setExportError(info); });
}
