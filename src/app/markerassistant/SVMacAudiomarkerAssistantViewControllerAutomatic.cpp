/*
 * Makes the sheet's markers from a beat and works the other way round too, reading a tempo, a
 * meter and a mode from markers that already exist. Analysis publishes the beats it found, and a
 * typed tempo or offset publishes an even grid. Both end up in the same beat map, from which the
 * marker list is rebuilt. State is read and written on the main queue, while the serial queue gets
 * copies and hands its results back. Subscriptions and queued blocks hold the controller weakly,
 * so a late result for a closed sheet is dropped.
 */
#include "SVMacAudiomarkerAssistantViewController.h"

#include "pane/SVMacModalPrompts.h"

#include "analysis/AnalysisController.h"
#include "document/SVMediaFileRef.h"
#include "slideshow/SVAudioObject.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/HVLogger.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SharedQueues.h"

#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

using namespace std::chrono_literals;

// Markers follow the beat map through four subscriptions: a new tempo or offset makes a new grid, a new
// beat map, meter or interval new markers. Programmatic changes switch `isEnabled` off around themselves,
// so that what they publish is dropped by the filters. The heavy parts run on the shared serial queue.

namespace {

using Controller = SVMacAudiomarkerAssistantViewController;

// At most this many beats in a grid: a song of ten hours at the highest tempo accepted.
constexpr size_t maximumGridBeats = 600000;

} // namespace

// Runs in three hops: the path is taken here, the beats are found on the serial queue, and the
// result is applied on the main queue. Without a working file it returns before the analyzing flag
// goes up, since only the last hop takes that flag down again.
void SVMacAudiomarkerAssistantViewController::analyzeAudio()
{
    const auto &fileRef = m_audioObject->workingFileRef();
    const auto url = fileRef ? fileRef->url() : std::nullopt;
    if (!url)
        return;
    m_automatic.setAnalyzing(true);
    const QString path = url->toLocalFile();
    const std::weak_ptr<Controller> weak = self();
    platform::SharedQueues::serial().async([weak, path] {
        std::vector<double> beats;
        {
            // The scope destroys the analysis controller, on this queue, before logging and the
            // tempo calculation.
            AnalysisController analysis;
            beats = analysis.analyzeAssetForURL(path);
        }
        platform::logGeneral().debug([&] {
            QStringList list;
            for (const double beat : beats)
                list << QString::number(beat);
            return QStringLiteral("SVMacAudiomarkerAssistantViewController.analyzeAudio() beatMap = [") +
                   list.join(QStringLiteral(", ")) + u']';
        });
        const size_t n = beats.size();
        const double first = n ? beats.front() : 0.0, last = n ? beats.back() : 0.0;
        // The average tempo: n beats enclose n - 1 intervals, so beats at 0.5, 1.0 and 1.5 s give
        // 60 * 2 / 1.0 = 120. No beats, a single beat or beats all at one time leave 0, which
        // leads to the alert below.
        const double tempo = last - first > 0.0 ? 60.0 * double(n - 1) / (last - first) : 0.0;
        platform::DispatchQueue::main().async([weak, beats = std::move(beats), n, first, tempo]() mutable {
            const auto controller = weak.lock();
            if (!controller)
                return;
            auto &automatic = controller->m_automatic;
            automatic.setAnalyzing(false);
            if (n > 0 && tempo > 0.0 && std::isfinite(tempo)) {
                // Published while generation is still enabled, so in automatic mode the detected
                // beats become markers. Offset and tempo follow with generation off; otherwise
                // they would start an even grid that replaces the detected beats.
                automatic.setBeatMap(std::move(beats));
                automatic.isEnabled = false;
                automatic.setOffset(first);
                automatic.setBpm(tempo);
                automatic.isEnabled = true;
                return;
            }
            SVMacModalPrompts::Alert alert;
            alert.identifier = QStringLiteral("audiomarkerAssistant.noMarkersFound");
            alert.icon = QMessageBox::Information;
            alert.message =
                SVMacAudiomarkerAssistantViewController::localizedString(QStringLiteral("No Markers Found"));
            alert.informativeText = SVMacAudiomarkerAssistantViewController::localizedString(QStringLiteral(
                "Analyze couldn't find any markers for this track. Please use manual marker creation instead."));
            alert.buttons = {SVMacAudiomarkerAssistantViewController::localizedString(QStringLiteral("OK"))};
            alert.parent = controller->window();
            SVMacModalPrompts::runAlert(alert);
        });
    });
}

// Publishes the grid through the beat map, whose subscription then makes the markers. At 120 bpm
// the step is 0.5 s, so offset 0.25 in a 2 s item gives 0.25, 0.75, 1.25 and 1.75. The end itself
// is excluded, so an offset equal to the duration publishes an empty map.
void SVMacAudiomarkerAssistantViewController::createBeatMap(double bpm, double offset)
{
    // Written as a negation so that NaN is refused as well.
    if (!(bpm > 0.0))
        return;
    // A tempo outside the accepted range would make an endless or a gigantic grid.
    if (!Automatic::isAcceptableBpm(bpm) || !std::isfinite(offset))
        return;
    const double duration = m_audioObject->duration();
    if (!std::isfinite(duration) || std::abs(offset) > std::max(duration, 0.0))
        return;
    const double step = 60.0 / bpm;
    std::vector<double> beats;
    for (double t = offset; t < duration && beats.size() < maximumGridBeats; t += step)
        beats.push_back(t);
    m_automatic.setBeatMap(std::move(beats));
}

// Read at the moment a value is published, before any timer starts. That is why switching
// isEnabled off just around an assignment is enough to silence it.
bool SVMacAudiomarkerAssistantViewController::shouldGenerateAutomaticMarkers() const
{
    return m_general.authoringMode() == qint64(General::Mode::automatic) && m_automatic.isEnabled;
}

SVMacAudiomarkerAssistantViewController::Markers::Values
SVMacAudiomarkerAssistantViewController::markers(const std::vector<double> &beatMap, qint64 meter, qint64 activateEvery)
{
    // The number of beats from one active marker to the next: meter 4 and interval 2 give 8, so
    // beats 8, 16, 24 are active. A product too large for qint64 becomes the maximum, which no
    // later beat reaches; an interval of 0 ends up as 1, making every later beat active.
    qint64 group = 1;
    if (__builtin_mul_overflow(meter, activateEvery, &group))
        group = std::numeric_limits<qint64>::max();
    if (group < 2)
        group = 1;
    Markers::Values values;
    values.reserve(beatMap.size());
    for (size_t k = 0; k < beatMap.size(); ++k) {
        const bool active = k == 0 ? beatMap[k] >= 1.0 : qint64(k) % group == 0;
        values.push_back(std::make_shared<Markers::Value>(beatMap[k], active));
    }
    return values;
}

void SVMacAudiomarkerAssistantViewController::setupUpdateAutomaticMarkers()
{
    // A sink calls its handler at once with the current value. With generation off, subscribing
    // makes no grid and no markers, so those already loaded stay.
    m_automatic.isEnabled = false;
    const std::weak_ptr<Controller> weak = self();

    // 1. Tempo and offset make a grid, at most one per 0.05 s with the latest pair.
    const auto grid = [weak] {
        const auto controller = weak.lock();
        if (!controller || !controller->shouldGenerateAutomaticMarkers())
            return;
        const double bpm = controller->m_automatic.bpm(), offset = controller->m_automatic.offset();
        // The identifier comes from the controller, and each further change reuses it, so a burst
        // of edits shares one timer.
        platform::DispatchQueue::main().throttle(controller->timerIdentifier("grid"), 50ms, [weak, bpm, offset] {
            if (const auto controller = weak.lock())
                controller->createBeatMap(bpm, offset);
        });
    };
    m_observers.push_back(m_automatic.sinkBpm([grid](const double &) { grid(); }));
    m_observers.push_back(m_automatic.sinkOffset([grid](const double &) { grid(); }));

    // 2. Beat map, meter and interval make markers 0.05 s after the last change.
    const auto generate = [weak] {
        const auto controller = weak.lock();
        if (!controller || !controller->shouldGenerateAutomaticMarkers())
            return;
        // Copied here because published values belong to the main thread, while the markers are
        // built on the serial queue.
        auto beatMap = controller->m_automatic.beatMap();
        const qint64 meter = controller->m_automatic.meter(), every = controller->m_automatic.activateEvery();
        platform::DispatchQueue::main().debounce(
            controller->timerIdentifier("markers"), 50ms, [weak, beatMap = std::move(beatMap), meter, every] {
                platform::SharedQueues::serial().async([weak, beatMap, meter, every] {
                    // Only asks whether the controller is gone, to spare the work. Locking here
                    // could make this block the last owner and destroy the controller off the main
                    // thread.
                    auto values = weak.expired() ? Markers::Values() : markers(beatMap, meter, every);
                    platform::DispatchQueue::main().async([weak, values = std::move(values)] {
                        if (const auto controller = weak.lock()) {
                            controller->setMarkers(values);
                            controller->restoreFirstResponder();
                        }
                        platform::NotificationCenter::defaultCenter().post(didCreateMarkers);
                    });
                });
            });
    };
    m_observers.push_back(m_automatic.sinkBeatMap([generate](const std::vector<double> &) { generate(); }));
    m_observers.push_back(m_automatic.sinkMeter([generate](const qint64 &) { generate(); }));
    m_observers.push_back(m_automatic.sinkActivateEvery([generate](const qint64 &) { generate(); }));

    // 3, 4. Focus goes back to the keys after the tempo or offset fields.
    const auto refocus = [weak] {
        if (const auto controller = weak.lock())
            controller->restoreFirstResponder();
    };
    // Not filtered by mode or isEnabled, so programmatic changes move the focus too, as does
    // subscribing itself.
    m_observers.push_back(m_automatic.sinkBpm([refocus](const double &) { refocus(); }));
    m_observers.push_back(m_automatic.sinkOffset([refocus](const double &) { refocus(); }));

    m_automatic.isEnabled = true;
}

// Takes the markers as evenly spaced between the earliest and the latest, which become the offset
// and the end. Nine markers from 0.5 to 4.5 s have 8 intervals in 4 s: 8 * 60 / 4 = 120 bpm,
// offset 0.5.
std::optional<SVMacAudiomarkerAssistantViewController::Tempo>
SVMacAudiomarkerAssistantViewController::guessedTempo(const std::vector<double> &times)
{
    if (times.size() < 9)
        return std::nullopt;
    // The marker list is not kept in time order, so its first and last entries cannot stand for
    // the earliest and latest times.
    const auto [low, high] = std::minmax_element(times.begin(), times.end());
    const double span = *high - *low;
    const double bpm = double(times.size() - 1) * 60.0 / span;
    // Markers all at one time give no tempo, and one beyond the accepted range would make no grid.
    if (!(span > 0.0) || !Automatic::isAcceptableBpm(bpm) || !std::isfinite(*low))
        return std::nullopt;
    return Tempo{bpm, *low};
}

void SVMacAudiomarkerAssistantViewController::guessBPM()
{
    if (m_markers->values().size() < 9)
        return;
    auto times = markerTimes();
    const std::weak_ptr<Controller> weak = self();
    platform::SharedQueues::serial().async([weak, times = std::move(times)] {
        const auto tempo = guessedTempo(times);
        if (!tempo)
            return;
        platform::DispatchQueue::main().async([weak, tempo = *tempo] {
            const auto controller = weak.lock();
            if (!controller)
                return;
            auto &automatic = controller->m_automatic;
            // The guess only fills in the fields: with generation on, it would replace the very
            // markers it was read from.
            automatic.isEnabled = false;
            automatic.setOffset(tempo.offset);
            automatic.setBpm(tempo.bpm);
            automatic.isEnabled = true;
        });
    });
}

// Measures the distance between neighbouring active flags, counted in list positions. One distance
// that differs from the others ends the guess without a result.
std::optional<SVMacAudiomarkerAssistantViewController::Rhythm>
SVMacAudiomarkerAssistantViewController::guessedRhythm(const std::vector<bool> &activeFlags, qint64 meter,
                                                       qint64 activateEvery)
{
    if (activeFlags.size() < 9)
        return std::nullopt;
    std::optional<qint64> spacing;
    std::optional<size_t> previous;
    for (size_t i = 0; i < activeFlags.size(); ++i) {
        if (!activeFlags[i])
            continue;
        if (previous) {
            const auto distance = qint64(i - *previous);
            if (spacing && *spacing != distance)
                return std::nullopt;
            spacing = distance;
        }
        previous = i;
    }
    const qint64 c = spacing.value_or(0);
    // Every marker is active. An interval of 0 expresses this whatever the meter, since markers()
    // turns a product below 2 into 1.
    if (c == 1)
        return Rhythm{meter, 0};
    if (c == 2)
        return Rhythm{2, 1};
    // The smallest meter that divides the spacing wins: 8 gives meter 4 with interval 2, and 6
    // gives 3 with 2, not 6 with 1. A spacing such as 11 fits none, and the current settings are
    // returned unchanged.
    for (const qint64 o : {3, 4, 5, 6, 7}) {
        const double bars = double(c) / double(o);
        if (bars == std::floor(bars))
            return Rhythm{o, qint64(bars)};
    }
    return Rhythm{meter, activateEvery};
}

// Hands the active flags and current settings to guessedRhythm() as copies, then applies the
// answer with generation off so that the existing markers stay as they are.
void SVMacAudiomarkerAssistantViewController::guessMeter()
{
    if (m_markers->values().size() < 9)
        return;
    std::vector<bool> flags;
    for (const auto &value : m_markers->values())
        flags.push_back(value->active());
    const qint64 meter = m_automatic.meter(), every = m_automatic.activateEvery();
    const std::weak_ptr<Controller> weak = self();
    platform::SharedQueues::serial().async([weak, flags = std::move(flags), meter, every] {
        const auto rhythm = guessedRhythm(flags, meter, every);
        if (!rhythm)
            return;
        platform::DispatchQueue::main().async([weak, rhythm = *rhythm] {
            const auto controller = weak.lock();
            if (!controller)
                return;
            auto &automatic = controller->m_automatic;
            automatic.isEnabled = false;
            automatic.setMeter(rhythm.meter);
            automatic.setActivateEvery(rhythm.activateEvery);
            automatic.isEnabled = true;
        });
    });
}

// Generated markers are mostly inactive, with one active in 8 at meter 4 and interval 2, so a
// majority of inactive ones means automatic. A tie means manual, and so does an empty list.
void SVMacAudiomarkerAssistantViewController::guessAuthoringMode()
{
    const auto &values = m_markers->values();
    const auto active = std::count_if(values.begin(), values.end(), [](const auto &value) { return value->active(); });
    const auto inactive = qint64(values.size()) - active;
    m_general.setAuthoringMode(qint64(active >= inactive ? General::Mode::manual : General::Mode::automatic));
}
