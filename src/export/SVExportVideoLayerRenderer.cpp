/*
 * Maps each sample time to a file time and shows the decoded frame that covers it. setSampleTime()
 * calls loadTexture(), which starts a new loop pass if one is due, then asks frameFor() to move
 * the window of m_current and m_next forward. The reader is only read onwards, so within a pass
 * sample times must not decrease; createAssetReader() is the one place that seeks back. The
 * reader, the window and the times share one recursive lock, because these methods call each other
 * while holding it.
 */
#include "SVExportVideoLayerRenderer.h"

#include "platform/foundation/LogCategories.h"

#include <algorithm>
#include <iostream>
#include <limits>

SVExportVideoLayerRenderer::SVExportVideoLayerRenderer(const SVStageSettingsValues &settingsValues)
    : SVMetalVideoLayerRenderer(settingsValues)
{
}

SVExportVideoLayerRenderer::~SVExportVideoLayerRenderer() = default;

SVTime SVExportVideoLayerRenderer::sampleTime() const
{
    std::lock_guard lock(m_readerLock);
    return m_sampleTime;
}

void SVExportVideoLayerRenderer::setSampleTime(const SVTime &time)
{
    std::lock_guard lock(m_readerLock);
    m_sampleTime = time;
    try {
        loadTexture();
    } catch (const std::exception &) {
        // The layer keeps the frame it shows; the export goes on.
    }
}

void SVExportVideoLayerRenderer::setTime(double seconds)
{
    setSampleTime(SVTime::fromSeconds(seconds, 60000));
}

std::optional<double> SVExportVideoLayerRenderer::shownFrameTime() const
{
    std::lock_guard lock(m_readerLock);
    return m_shownTime;
}

bool SVExportVideoLayerRenderer::loadMedia()
{
    platform::logRender().debug(instanceIdentifier() + QStringLiteral("._load(with:)"));
    std::unique_ptr<platform::media::VideoFrameReader> reader = beginLoading();
    if (!reader)
        return false;
    const QSize size = reader->naturalSize();
    {
        std::lock_guard lock(m_readerLock);
        m_duration = reader->duration();
        m_reader = std::move(reader);
        // Negative bounds mean that no pass has begun, so createAssetReader() starts the first one
        // at the in point.
        m_loopT1 = -1.0;
        m_loopT2 = -1.0;
        m_shownTime.reset();
        createAssetReader();
    }
    setPictureSize(QSizeF(size));
    setStatus(Status::ready);
    return true;
}

void SVExportVideoLayerRenderer::unloadMedia()
{
    {
        std::lock_guard lock(m_readerLock);
        // With the reader gone, frameFor() throws loadingFailed, which setSampleTime() drops.
        m_reader.reset();
        m_current.reset();
        m_next.reset();
        m_primed = false;
        m_shownTime.reset();
    }
    SVMetalVideoLayerRenderer::unloadMedia();
}

void SVExportVideoLayerRenderer::createAssetReader()
{
    std::lock_guard lock(m_readerLock);
    if (!m_reader)
        return;
    // An unknown duration becomes infinity, so the clamps below do not cut the in and out points
    // to 0.
    const double duration = m_duration > 0.0 ? m_duration : std::numeric_limits<double>::infinity();
    const double in = inPoint().value_or(0.0);
    // An out point of none or 0 means the end of the movie.
    const double out = outPoint() && *outPoint() > 0.0 ? *outPoint() : duration;
    m_inTime = std::clamp(in, 0.0, duration);
    m_outTime = std::clamp(out, 0.0, duration);
    if (loops()) {
        // Passes follow each other on the sample time's axis, each starting where the previous one
        // ended. With in 2 and out 5 they run 2 to 5, 5 to 8, 8 to 11; a sample time of 5.5 in the
        // second pass gives file time 2 + (5.5 - 5) = 2.5.
        m_loopT1 = m_loopT1 < 0.0 ? m_inTime : m_loopT2;
        m_loopT2 = m_loopT1 + (m_outTime - m_inTime);
    }
    m_reader->seek(m_inTime);
    m_current.reset();
    m_next.reset();
    m_primed = false;
    m_chosen = false;
    m_cancelled = false;
}

void SVExportVideoLayerRenderer::cancel()
{
    std::lock_guard lock(m_readerLock);
    m_cancelled = true;
}

std::optional<SVExportVideoLayerRenderer::Frame> SVExportVideoLayerRenderer::readInRange()
{
    // The out point limits the clip only when it lies after the in point; with both equal, the
    // test would otherwise refuse the first frame too.
    std::optional<Frame> frame = m_reader->readFrame();
    // Frames at or past the out point do not belong to the clip.
    if (frame && frame->time >= m_outTime && m_outTime > m_inTime)
        return std::nullopt;
    return frame;
}

// The pointer leads into m_current and holds only until the window moves or is reset, so the
// caller must keep the lock while using it.
const SVExportVideoLayerRenderer::Frame *SVExportVideoLayerRenderer::frameFor(double s)
{
    if (!m_reader)
        throw Error(Error::Code::loadingFailed);
    if (m_cancelled || m_reader->failed())
        throw Error(Error::Code::inconsistentState);
    // The window is filled on the first lookup of a pass, not at the seek; a clip with one frame
    // leaves m_next empty.
    if (!m_primed) {
        m_current = readInRange();
        m_next = m_current ? readInRange() : std::nullopt;
        m_primed = true;
    }
    // Steps forward until the interval fits. With frames at 0, 0.04 and 0.08, a time of 0.05
    // passes the first (it ends at 0.04) and stops at the second. An empty m_next makes the end
    // infinite, so nothing is read past the clip's last frame.
    for (;;) {
        if (!m_current)
            return nullptr;
        // The last frame of the clip lasts until the layer leaves.
        const double end = m_next ? m_next->time : std::numeric_limits<double>::infinity();
        if (s < m_current->time) {
            // Before the first frame of a new pass the first frame is shown; anything else went backwards.
            if (!m_chosen) {
                m_chosen = true;
                return &*m_current;
            }
            platform::logExport().error(QStringLiteral("        Oops, programmer error time=%1, t1=%2, t2=%3")
                                            .arg(s)
                                            .arg(m_current->time)
                                            .arg(end));
            throw Error(Error::Code::inconsistentState);
        }
        if (s < end) {
            m_chosen = true;
            return &*m_current;
        }
        m_current = std::move(m_next);
        m_next = readInRange();
    }
}

void SVExportVideoLayerRenderer::loadTexture()
{
    std::lock_guard lock(m_readerLock);
    const double t = m_sampleTime.seconds();
    // Strictly greater, so a time exactly on the pass's end still shows the last frame, and the
    // new pass begins with the next later time.
    if (loops() && m_reader && m_loopT2 >= 0.0 && t > m_loopT2) {
        std::cout << "SVExportVideoLayerRenderer.loadTexture() LOOP AROUND - (" << m_loopT1 << "," << m_loopT2 << ") - "
                  << m_inTime << std::endl;
        createAssetReader();
    }
    // A nanosecond's nudge keeps a time that lands on a frame's start, through the sums' rounding, in that
    // frame's interval.
    const double s = (loops() ? m_inTime + (t - m_loopT1) : t) + 1e-9;
    const Frame *frame = frameFor(s);
    if (!frame)
        return;
    // Several sample times can fall on one movie frame, which then needs no new texture. A new
    // pass keeps m_shownTime, so a loop that comes back to the same frame skips the work too.
    if (m_shownTime && *m_shownTime == frame->time) {
        platform::logExport().verbose(
            [&] { return QStringLiteral("        Already have a texture for ") + m_sampleTime.debugDescription(); });
        return;
    }
    m_shownTime = frame->time;
    showFrame(frame->picture, frame->time);
}
