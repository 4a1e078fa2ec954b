/*
 * Estimates the size of an exported movie by exporting a short sample and scaling up its data
 * rates. start() exports the sample into a temporary folder; when the export ends, the coded
 * pictures are read on a serial queue and sorted into transitions and still slides. extrapolate()
 * applies the two rates to the whole show and adds the sound. finish() brings the result to the
 * main queue, where m_ended decides between it and a cancel.
 */
#include "SVSharingSizeTrial.h"

#include "SVExportController.h"
#include "SVExportServiceController.h"
#include "document/SVDocument.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/SharedQueues.h"
#include "platform/media/StreamFacts.h"

#include <QDir>
#include <QUuid>
#include <algorithm>
#include <cmath>

// Twelve slides give 2, 6 and 10; four give 0, 2 and 3. From four slides up the three indexes
// differ and ascend.
std::vector<qsizetype> SVSharingSizeTrial::sampledSlides(qsizetype count)
{
    if (count <= 0)
        return {};
    if (count <= 3) {
        std::vector<qsizetype> all;
        for (qsizetype index = 0; index < count; ++index)
            all.push_back(index);
        return all;
    }
    // The middle of each third: neither only the opening nor only the closing slides.
    return {count / 6, count / 2, std::min(count - 1, count * 5 / 6)};
}

// Each pair is a slide's duration and its transition, which cannot take longer than the slide.
// Slides (5, 1) and (4, 6) with a closing fade of 2 give 1 + 4 + 2 = 7 seconds changing and 4
// standing. A slide without a finite, positive duration is left out.
SVSharingSizeTrial::Times SVSharingSizeTrial::timesOf(const std::vector<std::pair<double, double>> &slides,
                                                      double closingFade)
{
    Times times;
    for (const auto &[duration, transition] : slides) {
        if (!std::isfinite(duration) || duration <= 0.0)
            continue;
        const double changing = std::clamp(std::isfinite(transition) ? transition : 0.0, 0.0, duration);
        times.changing += changing;
        times.standing += duration - changing;
    }
    if (std::isfinite(closingFade) && closingFade > 0.0)
        times.changing += closingFade;
    return times;
}

// 4,000,000 bytes in 2 changing seconds and 3,000,000 in 6 standing ones are rates of 2,000,000
// and 500,000. A show with 60 seconds changing and 300 standing then needs 270,000,000 bytes
// before sound. If the sample had only one kind of picture, its rate serves for both; with
// neither, the result is 0. The added 0.5 rounds to the nearest byte.
int64_t SVSharingSizeTrial::extrapolate(const Measure &measure, const Times &show, const SVExportSettings &settings,
                                        double soundSeconds, bool hasSound)
{
    const auto rateOf = [](int64_t bytes, double seconds) -> std::optional<double> {
        if (!(seconds > 0.0) || bytes < 0)
            return std::nullopt;
        return double(bytes) / seconds;
    };
    std::optional<double> changing = rateOf(measure.changingBytes, measure.changingSeconds);
    std::optional<double> standing = rateOf(measure.standingBytes, measure.standingSeconds);
    if (!changing && !standing)
        return 0;
    if (!changing)
        changing = standing;
    if (!standing)
        standing = changing;
    const double pictures = *changing * show.changing + *standing * show.standing;
    const double sound = hasSound && std::isfinite(soundSeconds) && soundSeconds > 0.0
                             ? double(settings.audioDataRate()) * soundSeconds
                             : 0.0;
    const double size = pictures + sound + 0.5;
    return std::isfinite(size) && size >= 0.0 && size < 9.0e18 ? int64_t(size) : 0;
}

// A null result means that no trial runs and the completion is not called. The checkpoint times
// must hold one entry more than the slides, since each slide ends where the next entry begins.
// With a lead-in, the first slide is exported but not measured, so a second one is required.
std::shared_ptr<SVSharingSizeTrial> SVSharingSizeTrial::start(const std::shared_ptr<SVDocument> &sample, bool leadIn,
                                                              const SVExportSettings &settings, const Times &show,
                                                              double soundSeconds, bool hasSound, Completion completion)
{
    // An invalid rate has no frames a second.
    const double rate = settings.render.framerate.framesPerSecond();
    if (!sample || rate < 1.0)
        return nullptr;
    sample->updateCheckpointTimesIfNeeded();
    const SVCheckpointTimes times = sample->checkpointTimes();
    const auto &slides = sample->slideObjects();
    if (slides.empty() || times.size() < slides.size() + 1 || (leadIn && slides.size() < 2))
        return nullptr;
    std::shared_ptr<SVSharingSizeTrial> trial(new SVSharingSizeTrial);
    for (size_t index = leadIn ? 1 : 0; index < slides.size(); ++index) {
        const double begins = times[index].time;
        const double lasts = times[index + 1].time - begins;
        const auto transition = slides[index]->transitionObject();
        // A transition takes up the start of its slide, cut to the slide's length.
        trial->m_changes.emplace_back(begins,
                                      begins + std::clamp(transition ? transition->duration() : 0.0, 0.0, lasts));
    }
    trial->m_measureFrom = leadIn ? times[1].time : 0.0;
    trial->m_measureUntil = std::min(trial->m_measureFrom + trialSeconds, times[slides.size()].time);
    if (!(trial->m_measureUntil > trial->m_measureFrom))
        return nullptr;
    trial->m_folder = QDir::temp().filePath(QStringLiteral(".SlidoviaSizeTrial-") +
                                            QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (!QDir().mkpath(trial->m_folder))
        return nullptr;
    trial->m_settings = settings;
    trial->m_show = show;
    trial->m_soundSeconds = soundSeconds;
    trial->m_hasSound = hasSound;
    trial->m_completion = std::move(completion);
    trial->m_moviePath = QDir(trial->m_folder).filePath(QStringLiteral("trial.") + settings.videoExtension());
    SVExportSettings trialSettings = settings;
    trialSettings.file = {};
    trialSettings.file.dstFileURL = QUrl::fromLocalFile(trial->m_moviePath);
    trialSettings.file.tmpFolderURL = QUrl::fromLocalFile(trial->m_folder);
    // The work file lies in the trial's folder too, so removing that folder clears away both
    // files.
    trialSettings.file.tmpFileURL =
        QUrl::fromLocalFile(QDir(trial->m_folder).filePath(QStringLiteral("work.") + settings.videoExtension()));
    // Only the slides: the closing fade is counted among the show's transitions.
    trialSettings.render.fadeDuration = 0.0;
    trial->m_controller = SVExportController::create(trialSettings);
    trial->m_controller->setDocument(sample);
    trial->m_controller->setDelegate(trial);
    // The limit counts from the start of the movie, lead-in included: measuring until 9.5 seconds
    // at 30 frames a second takes 285 frames.
    trial->m_controller->serviceController()->setFrameLimit(
        static_cast<int64_t>(std::ceil(trial->m_measureUntil * rate)));
    trial->m_controller->exportMovie();
    return trial;
}

SVSharingSizeTrial::~SVSharingSizeTrial()
{
    cancel();
    if (!m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
}

// Whichever sets m_ended first wins, so after a cancel the completion is not called. The delegate
// is detached before the controller is cancelled, which keeps its reports from coming back here.
// The controller is null if start() gave up early.
void SVSharingSizeTrial::cancel()
{
    if (m_ended.exchange(true))
        return;
    if (m_controller) {
        m_controller->setDelegate({});
        m_controller->cancel();
    }
}

void SVSharingSizeTrial::setExportError(const SVExportErrorInfo &error)
{
    platform::logExport().debug(QStringLiteral("SVSharingSizeTrial: the trial ended without a movie: ") +
                                error.description);
    finish(std::nullopt);
}

void SVSharingSizeTrial::didFinishExporting()
{
    // The movie is read off the main thread: every coded picture of it.
    const std::weak_ptr<SVSharingSizeTrial> weak = weak_from_this();
    // The path is copied so that the read needs no trial. The weak pointer is locked only
    // afterwards, so a long read does not keep a dropped trial alive.
    const QString path = m_moviePath;
    platform::SharedQueues::serial().async([weak, path] {
        const auto pictures = platform::media::readCodedPictures(path);
        const auto self = weak.lock();
        if (!self)
            return;
        if (!pictures) {
            self->finish(std::nullopt);
            return;
        }
        // Each picture counts at the time it shows, a frame long as the movie writer made it.
        const double frame = self->m_settings.render.framerate.frameDuration().seconds();
        Measure measure;
        // Pictures are placed by the middle of their frame, so a small rounding error in a time
        // cannot move one across a boundary: at 25 frames a second, a picture at 1.9999 has its
        // middle near 2.02 and belongs after a boundary at 2.
        for (const platform::media::CodedPicture &picture : *pictures) {
            if (picture.time + frame / 2 < self->m_measureFrom || picture.time + frame / 2 >= self->m_measureUntil)
                continue;
            const bool changing =
                std::any_of(self->m_changes.begin(), self->m_changes.end(), [&](const std::pair<double, double> &span) {
                    return picture.time + frame / 2 >= span.first && picture.time + frame / 2 < span.second;
                });
            (changing ? measure.changingBytes : measure.standingBytes) += picture.bytes;
            (changing ? measure.changingSeconds : measure.standingSeconds) += frame;
        }
        self->finish(extrapolate(measure, self->m_show, self->m_settings, self->m_soundSeconds, self->m_hasSound));
    });
}

// No value means that the trial failed, while 0 means that no usable rate was found. The folder is
// gone before the completion runs, so the completion cannot read the trial movie.
void SVSharingSizeTrial::finish(std::optional<int64_t> estimate)
{
    const std::weak_ptr<SVSharingSizeTrial> weak = weak_from_this();
    platform::DispatchQueue::main().async([weak, estimate] {
        const auto self = weak.lock();
        if (!self || self->m_ended.exchange(true))
            return;
        QDir(self->m_folder).removeRecursively();
        if (self->m_completion)
            self->m_completion(estimate);
    });
}
