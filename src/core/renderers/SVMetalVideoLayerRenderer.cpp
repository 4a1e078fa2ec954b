/*
 * Plays a movie as a layer. loadMedia() decodes the first frame, adds an optional soundtrack to
 * the mixer and reports ready; play() and pause() then run a timeline on a clock, and
 * getNextFrame() asks the queue for the picture at that position. showFrame() only stores the
 * picture: preApplyEffects() uploads it, either as planes or as one RGBA tile, and drawTexture()
 * draws whichever is present. m_playbackLock guards the playback and frame state that these steps
 * share, and m_frameSerial tells the upload that a new picture has come.
 */
#include "SVMetalVideoLayerRenderer.h"

#include "audio/SVAudioMixer.h"
#include "audio/SVEngineError.h"
#include "engine/SVEngineLogs.h"
#include "gpustage/SVMetalContext.h"
#include "gpustage/SVTextureTile.h"
#include "gpustage/SVVideoTextureUploader.h"
#include "platform/gpu/Context.h"
#include "platform/gpu/GpuError.h"
#include "platform/gpu/RenderCommandEncoder.h"
#include "platform/media/AudioFileDecoder.h"
#include "platform/media/AudioFilePlayer.h"
#include "platform/media/VideoFrameQueue.h"
#include "platform/media/VideoFrameReader.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

// The frame for the start is decoded while the layer loads, on the engine's load queue; a movie that gives
// none in this time counts as unreadable.
constexpr std::chrono::seconds prerollTimeout{10};
// Frames decoded ahead of playback.
constexpr int queuedFrames = 4;

bool isNormalSpeed(double speed)
{
    // The soundtrack has no speed setting here, so it is heard only near speed 1: 1.0005 counts as
    // normal, 1.5 does not.
    return std::abs(speed - 1.0) < 0.001;
}

} // namespace

SVMetalVideoLayerRenderer::SVMetalVideoLayerRenderer(const SVStageSettingsValues &settingsValues)
    : SVMetalLayerRenderer(settingsValues)
{
}

SVMetalVideoLayerRenderer::~SVMetalVideoLayerRenderer()
{
    // Takes the soundtrack out of the mixer, which would otherwise keep a source whose layer is
    // gone.
    releasePlayback();
}

double SVMetalVideoLayerRenderer::clockNow() const
{
    // A clock that was set takes the place of the steady one. Both count seconds, and only
    // differences between readings matter, so the zero point is free; a steady clock also ignores
    // changes to the system time.
    if (m_clock)
        return m_clock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int SVMetalVideoLayerRenderer::maxPictureEdge() const
{
    // Frames never need more pixels than the stage has, and a queue of 4K frames would be a lot of memory.
    const qint64 stage = std::max(settingsValues().width, settingsValues().height);
    // A 1280 by 720 stage gives 1280, a 3840 by 2160 one gives 1920, and a stage without a size
    // still gives 64.
    return static_cast<int>(std::clamp<qint64>(stage, 64, 1920));
}

std::unique_ptr<platform::media::VideoFrameReader> SVMetalVideoLayerRenderer::beginLoading()
{
    // Ends in loading when a reader is returned. A missing or non-local location, or a file that
    // will not open, returns null and puts the status back to initializing, so the caller has
    // nothing to undo.
    setStatus(Status::loading);
    std::unique_ptr<platform::media::VideoFrameReader> reader;
    if (url() && url()->isLocalFile())
        reader = platform::media::VideoFrameReader::open(url()->toLocalFile(), maxPictureEdge());
    if (!reader) {
        setStatus(Status::initializing);
        return reader;
    }
    // A GPU that draws on the CPU pays more for the conversion pass than the decoding thread pays for the
    // same arithmetic ahead of the frame: there a layer whose effects need an RGBA texture gets its pictures
    // as RGBA, and the frame only uploads them. Drawn from its planes, it needs neither.
    const std::shared_ptr<SVMetalContext> metal = context();
    reader->setConvertsPlanesToRgba(metal && metal->device() && metal->device()->isSoftwareRasteriser() &&
                                    !drawsFramePlanes());
    return reader;
}

double SVMetalVideoLayerRenderer::volume() const
{
    std::lock_guard lock(m_playbackLock);
    return m_volume;
}

void SVMetalVideoLayerRenderer::setVolume(double volume)
{
    std::lock_guard lock(m_playbackLock);
    // Kept even without a soundtrack: loadMedia() gives the stored value to the one it makes.
    m_volume = volume;
    if (m_soundtrack)
        m_soundtrack->setGain(static_cast<float>(volume));
}

bool SVMetalVideoLayerRenderer::loadMedia()
{
    std::unique_ptr<platform::media::VideoFrameReader> reader = beginLoading();
    if (!reader)
        return false;
    const QSize pictureSize = reader->naturalSize();
    platform::media::VideoFrameQueue::Range range;
    // A missing or negative start becomes 0, and an end of 0 or less is not passed on. With -1 and
    // 0 the range starts at 0 and has no end set.
    range.inPoint = std::max(0.0, m_inPoint.value_or(0.0));
    if (m_outPoint && *m_outPoint > 0.0)
        range.outPoint = m_outPoint;
    range.loops = m_loops;
    auto queue = std::make_shared<platform::media::VideoFrameQueue>(std::move(reader), range, queuedFrames);
    setStatus(Status::prerolling);
    queue->start(0.0);
    // Blocks this thread until a frame is there or the time is up. On failure the local queue is
    // dropped, and no playback member has been touched yet.
    if (!queue->waitForFirstFrame(prerollTimeout)) {
        setStatus(Status::initializing);
        return false;
    }
    std::optional<platform::media::VideoFrameQueue::TimedFrame> first = queue->frameFor(0.0);

    // The sound is optional: a movie without an audio track, or one we cannot decode, plays silent.
    std::shared_ptr<SVAudioMixer> mixer = m_mixer ? m_mixer : SVAudioMixer::shared();
    std::shared_ptr<platform::AudioFilePlayer> soundtrack;
    try {
        const platform::AudioFileDecoder::Format format{mixer->sampleRate(), mixer->channelCount(),
                                                        platform::AudioFileDecoder::SampleFormat::float32};
        soundtrack = std::make_shared<platform::AudioFilePlayer>(
            std::make_unique<platform::AudioFileDecoder>(url()->toLocalFile(), format));
        soundtrack->setStartTime(range.inPoint);
        // The sound takes its end from the queue, not from m_outPoint, so that both stop or loop
        // at the same place. Starting at 2 with an end of 10, it plays 2 to 10; an end not after
        // the start leaves the sound without one.
        soundtrack->setEndTime(queue->endTime() > range.inPoint ? std::optional<double>(queue->endTime())
                                                                : std::nullopt);
        soundtrack->setLoops(queue->loops());
        soundtrack->seek(range.inPoint);
    } catch (const platform::AudioFileError &) {
        soundtrack.reset();
    }

    {
        // Queue, clock and sound are published together. Because setVolume() takes the same lock,
        // a volume change either is already in m_volume here or finds m_soundtrack set; none is
        // lost between the two.
        std::lock_guard lock(m_playbackLock);
        m_queue = queue;
        m_timelineBase = 0.0;
        m_playStartClock.reset();
        if (soundtrack) {
            soundtrack->setGain(static_cast<float>(m_volume));
            mixer->addSource(soundtrack);
            m_soundtrack = soundtrack;
            m_soundtrackMixer = mixer;
        }
    }
    setPictureSize(QSizeF(pictureSize));
    // Has to come before showFrame(), which moves the picture away.
    if (first)
        segmentFrame(first->picture);
    if (first)
        showFrame(std::move(first->picture), first->fileTime);
    // Set last, since play() refuses any status below ready and must not start on a half-loaded
    // layer.
    setStatus(Status::ready);
    return true;
}

void SVMetalVideoLayerRenderer::didLoad(bool succeeded)
{
    if (succeeded && m_didLoadHandler)
        m_didLoadHandler();
}

void SVMetalVideoLayerRenderer::unloadMedia()
{
    setStatus(Status::unloading);
    releasePlayback();
    setStatus(Status::initializing);
}

// Moves the playback objects out under the lock and stops them after it is released. A
// getNextFrame() running at the same time holds its own reference to the queue, so the queue ends
// with whichever lets go last. With nothing loaded it does nothing harmful, so the destructor may
// call it after an unload.
void SVMetalVideoLayerRenderer::releasePlayback()
{
    std::shared_ptr<platform::media::VideoFrameQueue> queue;
    std::shared_ptr<platform::AudioFilePlayer> soundtrack;
    std::shared_ptr<SVAudioMixer> mixer;
    {
        std::lock_guard lock(m_playbackLock);
        queue = std::move(m_queue);
        soundtrack = std::move(m_soundtrack);
        mixer = std::move(m_soundtrackMixer);
        m_frame = {};
        m_frameImage.reset();
        m_frameTime.reset();
        m_frameTile.reset();
        m_framePlanes.reset();
        m_uploader.reset();
        // Marks the dropped frame as uploaded, so that only a later showFrame() counts as new.
        m_uploadedSerial = m_frameSerial;
        m_playStartClock.reset();
        m_timelineBase = 0.0;
    }
    if (soundtrack) {
        soundtrack->pause();
        // The mixer is set whenever the soundtrack is, as loadMedia() stores the two together.
        mixer->removeSource(soundtrack.get());
    }
    // Dropping the queue stops and joins its decoding thread, outside the lock.
    queue.reset();
}

double SVMetalVideoLayerRenderer::timelineSpeed() const
{
    // Zero, negative, infinite and NaN speeds all become 0, which holds the timeline where it is
    // instead of running it backwards or spoiling the position.
    return std::isfinite(m_playbackSpeed) && m_playbackSpeed > 0.0 ? m_playbackSpeed : 0.0;
}

void SVMetalVideoLayerRenderer::play()
{
    std::lock_guard lock(m_playbackLock);
    const Status now = status();
    // Relies on the order of the status values: those before ready mean not loaded. A layer
    // already playing returns too, because setting the start clock again would throw away the time
    // played since the last start.
    if (now < Status::ready || now == Status::playing || now == Status::unloading)
        return;
    m_playStartClock = clockNow();
    setStatus(Status::playing);
    if (m_soundtrack && isNormalSpeed(m_playbackSpeed))
        m_soundtrack->play();
}

void SVMetalVideoLayerRenderer::pause()
{
    std::lock_guard lock(m_playbackLock);
    if (status() != Status::playing)
        return;
    const double speed = timelineSpeed();
    // Adds the stretch just played to the base. With a base of 3, a start at 100, a clock now at
    // 104 and speed 1.5, the base becomes 3 + 4 × 1.5 = 9, and the next play() goes on from there.
    if (m_playStartClock)
        m_timelineBase += (clockNow() - *m_playStartClock) * speed;
    m_playStartClock.reset();
    setStatus(Status::paused);
    if (m_soundtrack)
        m_soundtrack->pause();
}

double SVMetalVideoLayerRenderer::currentTimelinePosition() const
{
    std::lock_guard lock(m_playbackLock);
    const double speed = timelineSpeed();
    if (!m_playStartClock)
        return m_timelineBase;
    // While playing, the base plus the time since play() at the current speed; paused, the base
    // alone. The lower bound keeps a clock that reads earlier than the start from giving a
    // position before the base.
    return m_timelineBase + std::max(0.0, clockNow() - *m_playStartClock) * speed;
}

bool SVMetalVideoLayerRenderer::getNextFrame()
{
    std::shared_ptr<platform::media::VideoFrameQueue> queue;
    {
        std::lock_guard lock(m_playbackLock);
        // Only the pointer is copied under the lock, so the queue is asked without holding up
        // drawing or volume changes. currentTimelinePosition() takes the lock itself, after this
        // one is released.
        queue = m_queue;
    }
    if (!queue)
        return false;
    std::optional<platform::media::VideoFrameQueue::TimedFrame> frame = queue->frameFor(currentTimelinePosition());
    // No frame for this position leaves the last one showing.
    if (!frame)
        return false;
    showFrame(std::move(frame->picture), frame->fileTime);
    return true;
}

void SVMetalVideoLayerRenderer::setPictureSize(const QSizeF &size)
{
    // Gives the base a size without an image. The quad is computed from that size, so the vertices
    // are built again at once.
    setPicture(std::nullopt, size);
    buildVertexBuffer();
}

void SVMetalVideoLayerRenderer::showFrame(platform::media::VideoPicture picture, double fileTime)
{
    std::lock_guard lock(m_playbackLock);
    m_frame = std::move(picture);
    m_frameImage.reset();
    m_frameTime = fileTime;
    // Makes no GPU calls, so it can run on the loading thread. If two frames arrive between draws,
    // only the later one is uploaded. The cached image is cleared above because it belongs to the
    // frame before.
    ++m_frameSerial;
}

platform::gpu::TexturePtr SVMetalVideoLayerRenderer::currentTexture() const
{
    std::lock_guard lock(m_playbackLock);
    return m_frameTile ? m_frameTile->inputTexture() : nullptr;
}

void SVMetalVideoLayerRenderer::preApplyEffects(double currentLayerLifetimeFraction,
                                                const std::optional<SVTime> &currentSystemTime)
{
    const std::shared_ptr<SVMetalContext> metal = context();
    bool newFrame = false;
    if (metal && metal->library()) {
        const bool planes = m_frame.layout() == platform::media::VideoPicture::Layout::yuv420 && drawsFramePlanes();
        // Not under m_lock: the base takes that lock first and this one inside it.
        std::lock_guard lock(m_playbackLock);
        // A frame standing still is uploaded again when an effect switched on or off wants it in the other
        // form.
        const bool otherForm = planes != (m_framePlanes != nullptr);
        if ((m_uploadedSerial != m_frameSerial || otherForm) && !m_frame.isNull()) {
            // Noted before the upload, so after an error this serial no longer counts as new; the
            // same frame is tried again only if its form still differs from the wanted one.
            m_uploadedSerial = m_frameSerial;
            newFrame = true;
            try {
                if (!m_uploader)
                    m_uploader = std::make_unique<SVVideoTextureUploader>(*metal->library());
                if (planes) {
                    m_framePlanes = m_uploader->uploadPlanes(m_frame);
                    // Planes and tile exclude each other: each branch drops the other once its own
                    // upload has returned, and drawTexture() chooses by whether planes are there.
                    m_frameTile.reset();
                    // The define lists are put together again only when the form of the planes
                    // changes, not for each frame.
                    if (m_framePlanes && m_planesForm != m_framePlanes->form) {
                        m_planesForm = m_framePlanes->form;
                        m_planesDefines = QStringList{QStringLiteral("fc_yuvPlanes")} + m_framePlanes->defines;
                        m_coveringPlanesDefines = m_planesDefines + QStringList{QStringLiteral("fc_coversTarget")};
                    }
                } else if (platform::gpu::TexturePtr texture = m_uploader->upload(m_frame)) {
                    m_framePlanes.reset();
                    // An existing tile just gets the new input, so its intermediate textures can
                    // be kept from frame to frame.
                    if (m_frameTile)
                        m_frameTile->setInputTexture(std::move(texture));
                    else
                        m_frameTile = std::make_shared<SVTextureTile>(std::move(texture), QRectF(), QString());
                }
            } catch (const platform::gpu::GpuError &error) {
                // The frame is skipped; the one before stays on the stage.
                SVEngineLogs::logRender().error(instanceIdentifier() + QStringLiteral(".getNextFrame() ") +
                                                error.message());
            }
        }
        // Every frame, not only a new one: an effect switched on while the video stands still needs its
        // intermediate textures too. Textures of the right count and size are kept.
        if (m_frameTile)
            m_frameTile->updateIntermediateTextures(neededIntermediateTextureCount(), needsGuidedFilter(),
                                                    guidedFilterSubsampling());
    }
    // Results of effects computed from the previous picture no longer fit. Called after the
    // playback lock is released, in keeping with the lock order described above.
    if (newFrame)
        invalidatePreAppliedEffects();
    SVMetalLayerRenderer::preApplyEffects(currentLayerLifetimeFraction, currentSystemTime);
}

platform::gpu::TexturePtr SVMetalVideoLayerRenderer::outputTexture() const
{
    std::lock_guard lock(m_playbackLock);
    return m_frameTile ? m_frameTile->outputTexture() : nullptr;
}

std::vector<std::vector<platform::gpu::TexturePtr>> SVMetalVideoLayerRenderer::getIntermediateTextures() const
{
    std::lock_guard lock(m_playbackLock);
    if (!m_frameTile)
        return {};
    // A video has a single tile, hence one inner list, and an empty result while there is no tile
    // or the frame is drawn from planes.
    return {m_frameTile->textures()};
}

std::vector<std::vector<platform::gpu::TexturePtr>> SVMetalVideoLayerRenderer::guidedFilterIntermediateTextures() const
{
    std::lock_guard lock(m_playbackLock);
    // Unlike getIntermediateTextures(), this gives one empty inner list when there is no tile.
    return {m_frameTile ? m_frameTile->guidedFilterTextures() : std::vector<platform::gpu::TexturePtr>{}};
}

void SVMetalVideoLayerRenderer::segmentFrame(const platform::media::VideoPicture &picture)
{
    // loadMedia() runs this on the first frame and getNextFrame() does not, so advancing the video
    // leaves the person mask as it was.
    if (effectValues().backgroundRemoval.enabled && !picture.isNull())
        loadPersonMaskTexture(picture.image());
}

SVMetalUniformsVertex SVMetalVideoLayerRenderer::vertexUniforms(const SVTransform::Values &layerTransform,
                                                                const SVTransform::Values &maskTransform) const
{
    // Mirrors the layer's own y axis before it is placed: a vertex at (3, 5) lands where (3, -5)
    // would have. Both matrices are changed, so the picture and its position in the mask stay
    // matched.
    SVMetalUniformsVertex uniforms = SVMetalLayerRenderer::vertexUniforms(layerTransform, maskTransform);
    // Multiplying by scale(1, -1, 1) on the right negates the second column.
    for (SVFloat4x4 *matrix : {&uniforms.layerToStageMatrix, &uniforms.layerToMaskMatrix}) {
        SVFloat4 &column = matrix->columns[1];
        column = SVFloat4{-column.x, -column.y, -column.z, -column.w};
    }
    return uniforms;
}

void SVMetalVideoLayerRenderer::buildVertexBuffer()
{
    // The quad reaches past the picture by a margin that grows as the smallest zoom shrinks: at
    // 0.5 it is 4 units, which still cover 2 after zooming. For a width of 200, x runs from -104
    // to 104 and the texture coordinate from -0.02 to 1.02, so the picture itself keeps its size.
    const float margin = static_cast<float>(2.0 / minZoom());
    const QSizeF size = logicalSize() * renderScale();
    const auto w = static_cast<float>(size.width());
    const auto h = static_cast<float>(size.height());
    // Written as a negation so that NaN is refused along with zero and negative sizes; the
    // vertices already set then stay.
    if (!(w > 0.0f) || !(h > 0.0f))
        return;
    const float xmin = -w / 2 - margin;
    const float xmax = w / 2 + margin;
    const float ymin = -h / 2 - margin;
    const float ymax = h / 2 + margin;
    setLayerVertices(verticesForTile(xmin, xmax, ymin, ymax, -margin / w, 1 + margin / w, -margin / h, 1 + margin / h));
    buildShadowVertexBuffer(xmin, xmax, ymin, ymax);
}

std::optional<QRectF> SVMetalVideoLayerRenderer::opaquePictureBounds() const
{
    // Pictures drawn from their planes have no alpha; those converted may have come with one.
    std::lock_guard lock(m_playbackLock);
    // The margin of the quad is left out, as it lies beyond the picture: a 200 by 100 picture
    // gives x -100 to 100 and y -50 to 50.
    const QSizeF size = logicalSize() * renderScale();
    if (!m_framePlanes || !(size.width() > 0) || !(size.height() > 0))
        return std::nullopt;
    return QRectF(QPointF(-size.width() / 2, -size.height() / 2), size);
}

bool SVMetalVideoLayerRenderer::drawsFramePlanes() const
{
    // Planes can go straight to the layer program only if no earlier pass needs a finished RGBA
    // texture as input. preApplyEffects() asks this on each frame, so switching an effect changes
    // the form of the upload.
    return neededIntermediateTextureCount() == 0 && !needsGuidedFilter() && !castsKeyedShadow();
}

void SVMetalVideoLayerRenderer::drawTexture(platform::gpu::RenderCommandEncoder &encoder)
{
    std::shared_ptr<const SVVideoTextureUploader::Planes> planes;
    QStringList defines;
    {
        std::lock_guard lock(m_playbackLock);
        // The shared pointer keeps the textures alive after the lock is released, even if an
        // upload or unload replaces them during the draw.
        planes = m_framePlanes;
        if (planes)
            defines = drawingCoveredPart() ? m_coveringPlanesDefines : m_planesDefines;
    }
    const auto buffer = layerVertexBuffer();
    if (planes) {
        // The layer program's form that converts the planes (covering where the base draws the part that the
        // layer covers), with the records and textures set for the layer.
        const platform::gpu::RenderPipelinePtr pipeline = layerProgramWith(defines);
        if (!pipeline || !buffer)
            return;
        encoder.setRenderPipelineState(pipeline);
        encoder.setVertexBuffer(buffer, 0, 0);
        encoder.setFragmentTexture(planes->textures[0], 0);
        encoder.setFragmentTexture(planes->textures[1], blueChromaTextureIndex);
        encoder.setFragmentTexture(planes->textures[2], redChromaTextureIndex);
        encoder.drawPrimitives(platform::gpu::RenderCommandEncoder::PrimitiveType::triangle, 0, 6);
        // The chroma slots are emptied, so later draws with this encoder do not find this frame's
        // textures there.
        encoder.setFragmentTexture(nullptr, blueChromaTextureIndex);
        encoder.setFragmentTexture(nullptr, redChromaTextureIndex);
        return;
    }
    // The tile's output, after any effects, drawn with the pipeline already set on the encoder.
    const platform::gpu::TexturePtr texture = outputTexture();
    if (!texture || !buffer)
        return;
    encoder.setVertexBuffer(buffer, 0, 0);
    encoder.setFragmentTexture(texture, 0);
    encoder.drawPrimitives(platform::gpu::RenderCommandEncoder::PrimitiveType::triangle, 0, 6);
}

std::optional<double> SVMetalVideoLayerRenderer::currentFrameTime() const
{
    std::lock_guard lock(m_playbackLock);
    // Time in the movie file, not on the layer's timeline; none before the first frame or after an
    // unload.
    return m_frameTime;
}

bool SVMetalVideoLayerRenderer::hasSoundtrack() const
{
    std::lock_guard lock(m_playbackLock);
    return m_soundtrack != nullptr;
}

std::optional<QImage> SVMetalVideoLayerRenderer::picture() const
{
    std::lock_guard lock(m_playbackLock);
    // Converted on first request and kept until showFrame() brings another frame, so repeated
    // calls cost one conversion.
    if (!m_frameImage && !m_frame.isNull())
        m_frameImage = m_frame.image();
    return m_frameImage;
}
