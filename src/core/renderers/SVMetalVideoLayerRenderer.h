#pragma once

#include "SVMetalLayerRenderer.h"
#include "engine/SVVideoLayerRendererProtocol.h"
#include "gpustage/SVVideoTextureUploader.h"
#include "platform/media/VideoPicture.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class SVAudioMixer;
class SVTextureTile;
namespace platform {
class AudioFilePlayer;
namespace media {
class VideoFrameQueue;
class VideoFrameReader;
} // namespace media
} // namespace platform

// Plays the movie at url() between its in and out points, once or looping, at a playback speed: frames are
// decoded ahead on a thread of their own, and getNextFrame() takes the one due at the player's clock. The
// movie's sound plays through the mixer at the renderer's volume (at normal speed only). The frame taken
// goes to the GPU on the render thread before the layers are drawn as the decoder's planes, which the layer
// program converts as it draws them on a quad with a soft edge. Where effects ahead of the frame need its
// RGBA texture (a blur, a stylize look, a keyed shadow) the planes are converted by a GPU pass into one, or,
// on a GPU that draws on the CPU, the picture comes as RGBA converted ahead on the decoding thread.
class SVMetalVideoLayerRenderer : public SVMetalLayerRenderer, public SVVideoLayerRendererProtocol {
public:
    using Status = SVVideoLayerRendererProtocol::Status;
    using Clock = SVVideoLayerRendererProtocol::Clock;

    explicit SVMetalVideoLayerRenderer(const SVStageSettingsValues &settingsValues);
    ~SVMetalVideoLayerRenderer() override;

    const std::optional<double> &inPoint() const { return m_inPoint; }
    void setInPoint(std::optional<double> seconds) override { m_inPoint = seconds; }
    // None or 0: the end of the movie.
    const std::optional<double> &outPoint() const { return m_outPoint; }
    void setOutPoint(std::optional<double> seconds) override { m_outPoint = seconds; }
    double playbackSpeed() const { return m_playbackSpeed; }
    void setPlaybackSpeed(double speed) override { m_playbackSpeed = speed; }
    bool loops() const { return m_loops; }
    void setLoops(bool loops) override { m_loops = loops; }
    double volume() const override;
    // Linear; applied to the sound at once.
    void setVolume(double volume) override;

    // Called once the movie can play, on the thread that loaded it.
    void setDidLoadHandler(std::function<void()> handler) override { m_didLoadHandler = std::move(handler); }
    Status status() const override { return m_status.load(); }

    // Starts the movie (or resumes it where it was paused) at the playback speed.
    void play() override;
    void pause() override;
    // Takes the frame due now when a new one is there; answers whether the picture changed.
    bool getNextFrame() override;
    // Seconds into the file of the picture shown; none before the first frame.
    std::optional<double> currentFrameTime() const;
    // Seconds of the range played since the in point, counting on through every loop.
    double currentTimelinePosition() const override;
    bool hasSoundtrack() const;

    // Before loading: the clock of the player (a steady clock by default) and the mixer of its sound (the
    // shared one by default).
    void setClock(Clock clock) override { m_clock = std::move(clock); }
    void setMixer(std::shared_ptr<SVAudioMixer> mixer) override { m_mixer = std::move(mixer); }
    // The playing kind plays from its clock: a single frame's time means nothing to it.
    void setTime(double seconds) override { (void)seconds; }
    SVVideoLayerRendererProtocol *asVideo() override { return this; }

    std::optional<QImage> picture() const override;
    // The texture of the frame taken last, once the render thread has uploaded it.
    platform::gpu::TexturePtr currentTexture() const;
    // The texture drawn: the last of the pre-applied effects' textures, else the frame's.
    virtual platform::gpu::TexturePtr outputTexture() const;
    // One group: the frame's texture, then the pre-applied effects' working textures of its size.
    std::vector<std::vector<platform::gpu::TexturePtr>> getIntermediateTextures() const override;
    std::vector<std::vector<platform::gpu::TexturePtr>> guidedFilterIntermediateTextures() const override;

    // Uploads the frame taken last when it is new (the render thread, with the stage's context current),
    // then pre-applies the effects.
    void preApplyEffects(double currentLayerLifetimeFraction, const std::optional<SVTime> &currentSystemTime) override;
    // The layer's own space runs down the picture: the layer and mask matrices are flipped vertically.
    SVMetalUniformsVertex vertexUniforms(const SVTransform::Values &layerTransform,
                                         const SVTransform::Values &maskTransform) const override;
    // A quad of the layer's size and a margin of 2 / minZoom on every side, whose texture coordinates reach
    // past the picture for the soft edge; the outer shadow's tiles around it.
    void buildVertexBuffer() override;

protected:
    bool loadMedia() override;
    void unloadMedia() override;
    void didLoad(bool succeeded) override;

    // Status loading, then the movie opened for single pictures; none, and back to initializing, when it
    // cannot be read.
    std::unique_ptr<platform::media::VideoFrameReader> beginLoading();
    // The largest picture edge decoded.
    int maxPictureEdge() const;
    void setStatus(Status status) { m_status = status; }
    // The movie's picture size is known: the layer takes it and builds its quad.
    void setPictureSize(const QSizeF &size);
    void showFrame(platform::media::VideoPicture picture, double fileTime);
    // With background removal on, the person mask comes from this decoded frame, never from the movie
    // file read as a picture; a frame with nobody found draws without the cut.
    void segmentFrame(const platform::media::VideoPicture &picture);
    void drawTexture(platform::gpu::RenderCommandEncoder &encoder) override;
    // The quad's picture, once a frame is drawn from its planes.
    std::optional<QRectF> opaquePictureBounds() const override;
    // Whether the layer program draws the frame from its planes: no effect ahead of the frame, and no
    // keyed shadow, reads an RGBA texture of it.
    bool drawsFramePlanes() const;

private:
    double clockNow() const;
    // The playback speed the timeline runs at: 0 for one that is not a positive number.
    double timelineSpeed() const;
    void releasePlayback();

    std::optional<double> m_inPoint;
    std::optional<double> m_outPoint;
    double m_playbackSpeed = 1.0;
    bool m_loops = false;
    std::function<void()> m_didLoadHandler;
    std::atomic<Status> m_status{Status::initializing};
    Clock m_clock;
    std::shared_ptr<SVAudioMixer> m_mixer;

    // The playback state, shared by the frame thread and the loading thread.
    mutable std::mutex m_playbackLock;
    std::shared_ptr<platform::media::VideoFrameQueue> m_queue;
    std::shared_ptr<platform::AudioFilePlayer> m_soundtrack;
    std::shared_ptr<SVAudioMixer> m_soundtrackMixer;
    double m_volume = 1.0;
    double m_timelineBase = 0.0;
    std::optional<double> m_playStartClock;
    platform::media::VideoPicture m_frame;
    std::optional<double> m_frameTime;
    // Counts the frames taken, so that the render thread uploads each once.
    quint64 m_frameSerial = 0;
    // The frame converted on the CPU, for the previews that paint.
    mutable std::optional<QImage> m_frameImage;

    // Used on the render thread only, under m_playbackLock.
    std::unique_ptr<SVVideoTextureUploader> m_uploader;
    // The frame's texture with the pre-applied effects' working textures of its size, or the frame's
    // planes, with the defines of the layer program that draws them (drawsFramePlanes()).
    std::shared_ptr<SVTextureTile> m_frameTile;
    std::shared_ptr<const SVVideoTextureUploader::Planes> m_framePlanes;
    QStringList m_planesDefines;
    QStringList m_coveringPlanesDefines;
    int m_planesForm = -1;
    quint64 m_uploadedSerial = 0;
};
