#pragma once

#include "SVExportAudioComposition.h"
#include "SVExportError.h"
#include "SVExportProtocol.h"
#include "SVExportSettings.h"
#include "SVExportStep.h"
#include "platform/foundation/HVInstanceInfoMixin.h"
#include "platform/media/MovieWriter.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class SVDocument;
class SVExportDelegate;
class SVExportRenderEngine;
class SVExportRenderQueue;
class SVExportStageView;
namespace platform {
class DispatchQueue;
}

// Performs one movie export as a chain of steps, each reported before it runs: load check (1), clone for
// the playback variant (2), the engine on its offscreen stage (3), working folder and sound (4), frames
// and encoding (5, with 6 when the writer finishes), the move into place (7), the success report (9) and,
// after every export, the clean-up (8); an error reaches the delegate after the clean-up. The chain runs
// on the main queue, the shared serial queue and the export's render thread (which owns the GL context:
// the engine is made, drawn and released there).
//
// Cancelling is cooperative and may come from any thread: it reports 10 and userCanceled at once; a step
// that is running finishes, except the frames, which stop at the next one. Once the finished movie has
// replaced the destination a cancel is too late and does nothing; before that it always wins, and the
// destination stays as it was.
class SVExportServiceController : public SVExportProtocol,
                                  public HVInstanceInfoMixin,
                                  public std::enable_shared_from_this<SVExportServiceController> {
public:
    // Makes the playback variant's copy of a document.
    using DocumentCloner =
        std::function<std::shared_ptr<SVDocument>(const std::shared_ptr<SVDocument> &, const QString &variant)>;

    explicit SVExportServiceController(const SVExportSettings &settings);
    ~SVExportServiceController() override;

    const SVExportSettings &settings() const { return m_settings; }
    std::shared_ptr<SVDocument> document() const;
    void setDocument(const std::shared_ptr<SVDocument> &document);
    std::shared_ptr<SVDocument> originalDocument() const;
    std::shared_ptr<SVExportDelegate> delegate() const;
    void setDelegate(const std::weak_ptr<SVExportDelegate> &delegate);
    // The authoring controller's clone unless replaced; without a cloner, or for a document without an
    // authoring controller, a document with a playback variant is exported whole.
    void setDocumentCloner(DocumentCloner cloner);

    SVExportStep step() const { return m_step.load(); }
    bool isExporting() const;
    // The cancellation mark.
    std::optional<SVExportError::Code> error() const;
    double startTime() const { return m_startTime; }
    double endTime() const { return m_endTime; }

    // Where the frames' time went in the export, in seconds of the clock (for the benchmarks): the render
    // thread drawing, starting the readbacks (the whole read where frames are read at once), waiting for
    // them, and the writer's own waits (the render thread blocked on its queue among them).
    struct FrameTimes {
        double drawing = 0;
        double readbackStart = 0;
        double readbackWait = 0;
        // How many frames were drawn on the CPU (drawsPlainFramesOnCpu), their time within `drawing`.
        int64_t cpuFrames = 0;
        platform::media::MovieWriter::Waits writer;
    };
    FrameTimes frameTimes() const;

    void exportMovie() override;
    void cancel() override;

    // Writes at most this many frames from the start, and the sound under them: a trial of the encoder on
    // the show's own pictures. Set before the export starts; none (the default) writes the whole show.
    void setFrameLimit(std::optional<int64_t> frames) { m_frameLimit = frames; }

    // Where the frames of an encoder of 4:2:0 planes (H.264, HEVC) become those planes: on the GPU unless it
    // is a software rasteriser (automatic), or always on one side. Read when the frames start.
    enum class FramePlanes { automatic, gpu, cpu };
    static std::atomic<FramePlanes> framePlanes;
    // Whether, on a software rasteriser, the plainest frames (a settled picture covering the frame, a
    // cross-fade between two) are drawn on the CPU straight into the writer's frames (SVExportStageRenderer).
    // On unless turned off. Read when the frames start.
    static std::atomic<bool> drawsPlainFramesOnCpu;

    // Where the settings leave them open, the export's H.264 encoder gets x264's own choice of threads and
    // look-ahead (one and a half threads a core, the preset's look-ahead: 40 frames for medium) as far as its
    // frames fit the share of the export's 1 GiB that the rest of a 1080p export leaves it. A frame of
    // look-ahead holds some 6.5 MB at 1080p and a frame thread some 25 MB, about `threadFrames` frames' worth;
    // the share is `encoderFrameBudget` frames. Up to eight cores all of x264's choice fits; above, the
    // look-ahead gives way first, down to `encoderLookahead` frames, then the threads stop at what fits (18).
    // With fewer threads than x264's own the encoder left idle the cores that the export's own threads give up
    // while they wait (drawing, converting), and on two and three cores the export took 1.12 to 1.22 times
    // x264 alone on the same frames. The other codecs keep the encoder's own choices.
    static constexpr int encoderLookahead = 16;
    static constexpr int threadFrames = 4;
    static constexpr int encoderFrameBudget = 18 * threadFrames + encoderLookahead;
    static void boundEncoderFrames(platform::media::MovieWriter::VideoSettings &video, int cores);

    // What the engine step chooses: 1.0 above two thirds of the stage, else the factor.
    static double renderScaleFor(const SVExportSettings::Render &render, double stageWidth, double stageHeight);
    // Blocks of 4 MiB and more (decoded pictures, frames, the encoder's frames) go back to the system when
    // freed, instead of the allocator raising its threshold past them and keeping them. Process-wide and
    // once: what an export does, the next does again.
    static void returnLargeBlocksToTheSystem();

private:
    struct Link;

    void runLink(size_t index);
    void failChain(std::exception_ptr error);
    void setStep(SVExportStep step);
    bool isCancelled() const;
    void report(const std::function<void(SVExportDelegate &)> &message) const;

    void load();
    void clone();
    void createEngine();
    void prepare();
    void render();
    void renderFrames();
    void move();
    void finished();
    void cleanup();
    void reportError(std::exception_ptr error);
    QString logName(const char *operation) const;

    SVExportSettings m_settings;
    mutable std::mutex m_mutex;
    std::shared_ptr<SVDocument> m_document;
    std::shared_ptr<SVDocument> m_originalDocument;
    std::weak_ptr<SVExportDelegate> m_delegate;
    DocumentCloner m_cloner;
    std::atomic<SVExportStep> m_step{SVExportStep::initialized};
    // The cancellation mark, written by cancel() on any thread, read by every step and every frame.
    std::atomic<bool> m_cancelled{false};
    // Held by the move while it commits and by cancel(), so that a cancel is either before the commit (the
    // movie is not moved) or after it (too late, ignored).
    std::mutex m_commitMutex;
    bool m_committed = false;
    double m_startTime = 0.0;
    double m_endTime = 0.0;
    std::unique_ptr<SVExportRenderQueue> m_renderQueue;
    std::shared_ptr<SVExportRenderEngine> m_engine;
    std::shared_ptr<SVExportStageView> m_stageView;
    std::optional<SVExportAudioComposition> m_audioComposition;
    // The working folder this export made inside the settings' folder; the only one it removes.
    QString m_workingFolder;
    bool m_madeTmpFolder = false;
    // Where the movie is written: the settings' temporary file, or a file of the working folder when the
    // temporary file would be the destination itself.
    QString m_moviePath;
    bool m_wroteMovie = false;
    std::optional<int64_t> m_frameLimit;
    std::vector<Link> m_links;
    FrameTimes m_frameTimes;
};
