#pragma once

#include "SVExportDelegate.h"
#include "SVExportSettings.h"

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class SVDocument;
class SVExportController;

// What a movie of the show will weigh, from what the encoder makes of the show itself: a few of its slides
// are encoded for a few seconds with the chosen settings, and the bytes a second of pictures the trial wrote
// while slides changed and while they stood, over the show's own times of each, with its sound at the sound
// codec's rate, make the estimate. A table of rates cannot know whether the pictures are flat colours or
// busy photos, nor how much of the show is transitions; the encoder can, and movies differ tenfold by it.
//
// The trial runs on the export's own threads, its result comes on the main queue; one that is let go or
// cancelled stops at its next frame and leaves nothing on disk.
class SVSharingSizeTrial : public SVExportDelegate, public std::enable_shared_from_this<SVSharingSizeTrial> {
public:
    // Seconds of the sampled slides the trial measures at most.
    static constexpr double trialSeconds = 8.0;

    // Seconds of a show's pictures while a transition runs (its first slide's opening and its closing fade
    // among them) and while a slide stands.
    struct Times {
        double changing = 0.0;
        double standing = 0.0;
    };
    // Bytes of pictures the trial wrote in each of the two.
    struct Measure {
        int64_t changingBytes = 0;
        double changingSeconds = 0.0;
        int64_t standingBytes = 0;
        double standingSeconds = 0.0;
    };

    // The slides the trial takes: all of a show of three or fewer, else three spread over it.
    static std::vector<qsizetype> sampledSlides(qsizetype count);
    // The times of slides of (duration, transition duration) one after the other, and a closing fade.
    static Times timesOf(const std::vector<std::pair<double, double>> &slides, double closingFade);
    // The estimate from a trial's measure: each of its two rates over the show's own time of it (the other's
    // where the trial saw only one), and the sound (where the show has any) at its codec's rate over
    // `soundSeconds`.
    static int64_t extrapolate(const Measure &measure, const Times &show, const SVExportSettings &settings,
                               double soundSeconds, bool hasSound);

    using Completion = std::function<void(std::optional<int64_t> estimate)>;
    // Encodes `sample` (a copy of the sampled slides made for the trial; with `leadIn`, its first slide only
    // leads into the second and is not measured) up to trialSeconds past the lead-in, with `settings`, into a
    // folder of its own beside the system's temporary files; `completion` gets the estimate, or none when the
    // trial failed. None when the trial cannot start.
    static std::shared_ptr<SVSharingSizeTrial> start(const std::shared_ptr<SVDocument> &sample, bool leadIn,
                                                     const SVExportSettings &settings, const Times &show,
                                                     double soundSeconds, bool hasSound, Completion completion);
    ~SVSharingSizeTrial() override;
    void cancel();

    void setExportError(const SVExportErrorInfo &error) override;
    void didFinishExporting() override;

private:
    SVSharingSizeTrial() = default;
    void finish(std::optional<int64_t> estimate);

    std::shared_ptr<SVExportController> m_controller;
    SVExportSettings m_settings;
    QString m_folder;
    QString m_moviePath;
    // Of the sample: where the measure begins and ends, and the spans in which its slides change.
    double m_measureFrom = 0.0;
    double m_measureUntil = 0.0;
    std::vector<std::pair<double, double>> m_changes;
    Times m_show;
    double m_soundSeconds = 0.0;
    bool m_hasSound = false;
    Completion m_completion;
    std::atomic<bool> m_ended{false};
};
