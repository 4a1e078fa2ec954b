#pragma once

#include "engine/SVTime.h"
#include "platform/media/VideoFrameReader.h"
#include "renderers/SVMetalVideoLayerRenderer.h"

#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

// A video layer of a movie export. Instead of playing in real time it is told, once per exported frame,
// which time of the file to show (sampleTime); it decodes the movie strictly in order, keeps a window of two
// decoded frames and shows the one whose interval holds the time. The clip runs from its in point up to its
// out point: frames at or past the out point are never shown, and the last frame before it stays on screen
// for as long as the layer does. A looping clip starts a new pass from its in point each time the sample
// time passes the end of the pass. Drawing, effects and transforms are the core renderer's.
class SVExportVideoLayerRenderer : public SVMetalVideoLayerRenderer {
public:
    class Error : public std::runtime_error {
    public:
        enum class Code { loadingFailed, inconsistentState };
        explicit Error(Code code)
            : std::runtime_error(code == Code::loadingFailed ? "loadingFailed" : "inconsistentState"), m_code(code)
        {
        }
        Code code() const { return m_code; }

    private:
        Code m_code;
    };

    explicit SVExportVideoLayerRenderer(const SVStageSettingsValues &settingsValues);
    ~SVExportVideoLayerRenderer() override;

    SVTime sampleTime() const;
    // Stores the time and shows its frame; a failure to find it is dropped (the last frame stays).
    void setSampleTime(const SVTime &time);
    void setTime(double seconds) override;
    // Shows the frame for sampleTime(); throws Error.
    void loadTexture();
    // Starts a new pass over the clip from its in point.
    void createAssetReader();
    // Stops reading; later lookups throw inconsistentState until a new pass starts.
    void cancel();
    // Frames arrive only through the sample time.
    bool getNextFrame() override { return false; }
    void play() override {}
    void pause() override {}

    // The file time of the frame shown; none before the first.
    std::optional<double> shownFrameTime() const;

protected:
    bool loadMedia() override;
    void unloadMedia() override;

private:
    using Frame = platform::media::VideoFrameReader::Frame;
    // The frame whose interval holds `seconds` of file time; none when the pass holds none.
    const Frame *frameFor(double seconds);
    std::optional<Frame> readInRange();

    mutable std::recursive_mutex m_readerLock;
    std::unique_ptr<platform::media::VideoFrameReader> m_reader;
    double m_duration = 0.0;
    SVTime m_sampleTime;
    double m_inTime = 0.0;
    double m_outTime = 0.0;
    double m_loopT1 = -1.0;
    double m_loopT2 = -1.0;
    std::optional<Frame> m_current;
    std::optional<Frame> m_next;
    bool m_primed = false;
    bool m_chosen = false;
    bool m_cancelled = false;
    std::optional<double> m_shownTime;
};
