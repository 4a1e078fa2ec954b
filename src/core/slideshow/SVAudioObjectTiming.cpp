/*
 * Places an audio item in the show and works out its fades, the time it must fill and the moments
 * its markers are heard. walkSpan() starts at the parent slide and finds the first slide past the
 * span; the automatic fade-out follows that slide's transition, the automatic fade-in the parent
 * slide's. requiredDuration() joins both ends with the document's checkpoint times, which must
 * have been computed before it gives more than 0. Marker times are cached without the caller's
 * start time, so one cache serves different starts. The item's description and the starting
 * settings of a track are here as well.
 */
#include "SVAudioObject.h"

#include "SVSlideObject.h"
#include "SVTransitionObject.h"
#include "SVTransitionType.h"

#include "controllers/SVSlideshowController.h"
#include "document/SVAbsoluteFileRef.h"
#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "model/SVAudioMarker.h"
#include "model/SVEnvelope.h"

#include "platform/foundation/ValueHelpers.h"

#include <algorithm>

namespace {

// A looping item's markers are laid out over this many rounds, whatever the length of the show.
constexpr int loopRepetitions = 500;

// The transition's duration and the fraction of it that one of the accessors picks.
struct TransitionTiming {
    double duration = 0.0;
    double fraction = 0.0;
};

// `fraction` points to the accessor to ask, so one function serves both ends of a transition. A
// slide without a transition gives 0 for both numbers, and so automatic fades of no length.
TransitionTiming transitionTiming(const SVSlideObject &slide, double (SVTransitionType::*fraction)() const)
{
    const std::shared_ptr<SVTransitionObject> &transition = slide.transitionObject();
    if (!transition)
        return {};
    return {transition->duration(), (transition->type().*fraction)()};
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Every number shows at least one decimal: "1.0", not "1".
QString numberText(double value)
{
    QString text = platform::shortestString(value);
    // Digits and minus signs alone mean no decimal yet: "-3" becomes "-3.0", while "0.25" or a
    // text with an exponent stays as it is.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit() || c == u'-'; }))
        text += QStringLiteral(".0");
    return text;
}

template <class T> QString describe(const std::shared_ptr<T> &object)
{
    return object ? object->description() : QStringLiteral("nil");
}

} // namespace

// Fades

double SVAudioObject::effectiveFadeinOffset() const
{
    const std::shared_ptr<SVSlideObject> slide = incomingSlideObject();
    // Without a parent slide there is no transition to follow, so the stored offset applies even
    // while the fade is automatic.
    if (!m_values.fadeinAutomatic || !slide)
        return m_values.fadeinOffset;
    const TransitionTiming timing = transitionTiming(*slide, &SVTransitionType::incomingStartFraction);
    return timing.fraction * timing.duration;
}

void SVAudioObject::setEffectiveFadeinOffset(double offset)
{
    // The flag covers offset and duration together: once it is off, effectiveFadeinDuration()
    // returns the stored duration too. To keep the automatic length, read it before this call and
    // assign it as well.
    setFadeinAutomatic(false);
    setFadeinOffset(offset);
}

double SVAudioObject::effectiveFadeinDuration() const
{
    const std::shared_ptr<SVSlideObject> slide = incomingSlideObject();
    if (!m_values.fadeinAutomatic || !slide)
        return m_values.fadeinDuration;
    const TransitionTiming timing = transitionTiming(*slide, &SVTransitionType::incomingStartFraction);
    // What the offset leaves of the transition: 2 seconds with a start fraction of 0.25 give an
    // offset of 0.5 and a duration of 1.5.
    return timing.duration - timing.fraction * timing.duration;
}

void SVAudioObject::setEffectiveFadeinDuration(double duration)
{
    setFadeinAutomatic(false);
    setFadeinDuration(duration);
}

double SVAudioObject::effectiveFadeoutOffset() const
{
    return m_values.fadeoutAutomatic ? 0.0 : m_values.fadeoutOffset;
}

void SVAudioObject::setEffectiveFadeoutOffset(double offset)
{
    setFadeoutAutomatic(false);
    setFadeoutOffset(offset);
}

double SVAudioObject::effectiveFadeoutDuration() const
{
    if (!m_values.fadeoutAutomatic)
        return m_values.fadeoutDuration;
    const std::shared_ptr<SVSlideObject> outgoing = outgoingSlideObject();
    // Unlike the fade-in, an automatic fade-out does not fall back to the stored duration when its
    // slide is missing, as for an item that runs past the last slide.
    if (!outgoing)
        return 0.0;
    const TransitionTiming timing = transitionTiming(*outgoing, &SVTransitionType::outgoingEndFraction);
    return timing.fraction * timing.duration;
}

void SVAudioObject::setEffectiveFadeoutDuration(double duration)
{
    setFadeoutAutomatic(false);
    setFadeoutDuration(duration);
}

// Slides

std::shared_ptr<SVSlideObject> SVAudioObject::incomingSlideObject() const
{
    return std::dynamic_pointer_cast<SVSlideObject>(parent());
}

SVAudioObject::SpanWalk SVAudioObject::walkSpan() const
{
    const std::shared_ptr<SVDocument> owner = document();
    const std::shared_ptr<SVSlideshowController> controller = owner ? owner->slideshowController() : nullptr;
    std::shared_ptr<SVSlideObject> slide = incomingSlideObject();
    if (!controller || !slide)
        return {};
    const std::optional<qint64> index = slide->index();
    // A lifetime of 0 leaves the number of slides to the controller.
    const qint64 count = lifetime() != 0 ? lifetime() : controller->slideCount(*this, index.value_or(0));
    // The links run along the show's list: the slide `count` on from one standing at its index there is
    // found at its place, not walked to (a storyboard asks this of every audio item it lays out).
    const std::vector<std::shared_ptr<SVSlideObject>> &slides = owner->slideObjects();
    // The direct lookup needs the slide to stand at its own index in the list; a missing or
    // outdated index, or a count of 0 or less, goes to the walk below.
    if (index && count > 0 && *index >= 0 && *index < qint64(slides.size()) && slides[std::size_t(*index)] == slide) {
        const qint64 target = slideIndexAfter(*index, count);
        // With the parent at index 2 and a count of 3 the target is 5: the sixth slide, or none in
        // a show of five.
        if (target >= qint64(slides.size()) || !slides[std::size_t(target)])
            return {};
        return {true, slides[std::size_t(target)]};
    }
    // A count of 0 or less takes no step and answers the parent slide itself. Running off the end
    // leaves `slide` null, which stops the loop and makes `reached` false.
    for (qint64 step = 0; step < count && slide; ++step)
        slide = slide->succ();
    return {slide != nullptr, slide};
}

std::shared_ptr<SVSlideObject> SVAudioObject::outgoingSlideObject() const
{
    return walkSpan().slide;
}

std::optional<qsizetype> SVAudioObject::outgoingSlideIndex() const
{
    const SpanWalk walk = walkSpan();
    if (walk.reached)
        return walk.slide->index();
    // This index may lie beyond the list: a parent at 3 with a lifetime of 4 gives 7 even in a
    // show of five, so users must clamp it as requiredDuration() does.
    const std::optional<qsizetype> incoming = incomingSlideIndex();
    if (!incoming)
        return std::nullopt;
    return slideIndexAfter(*incoming, lifetime());
}

std::vector<std::shared_ptr<SVSlideObject>> SVAudioObject::slideObjects() const
{
    std::vector<std::shared_ptr<SVSlideObject>> slides;
    const std::shared_ptr<SVDocument> owner = document();
    const auto range = owner ? slideIndexRange() : std::nullopt;
    if (!range)
        return slides;
    const std::vector<std::shared_ptr<SVSlideObject>> &all = owner->slideObjects();
    // The range includes both ends and is clipped to the list; with no slides `last` is -1 and the
    // loop does not run.
    const qsizetype first = std::max<qsizetype>(range->first, 0);
    const qsizetype last = std::min<qsizetype>(range->second, qsizetype(all.size()) - 1);
    for (qsizetype index = first; index <= last; ++index)
        slides.push_back(all[static_cast<std::size_t>(index)]);
    return slides;
}

QStringList SVAudioObject::slideObjectUUIDs() const
{
    QStringList uuids;
    for (const auto &slide : slideObjects())
        uuids.append(slide->uuid());
    return uuids;
}

qint64 SVAudioObject::trackIndex() const
{
    // Integer division groups the tags by tens: 10 to 19 give track 0, 20 to 29 track 1, 30 to 39
    // track 2. Tags 0 to 9 give -1, which applyTrackSettings() ignores.
    return tag() / 10 - 1;
}

std::optional<qint64> SVAudioObject::index() const
{
    const std::shared_ptr<SVSlideObject> slide = incomingSlideObject();
    if (!slide)
        return std::nullopt;
    const std::vector<std::shared_ptr<SVAudioObject>> &items = slide->audioObjects();
    const auto found =
        std::find_if(items.begin(), items.end(), [this](const auto &item) { return item.get() == this; });
    if (found == items.end())
        return std::nullopt;
    return static_cast<qint64>(found - items.begin());
}

bool SVAudioObject::usesAudioMarkers() const
{
    if (m_values.audioMarkers.empty())
        return false;
    const std::vector<std::shared_ptr<SVSlideObject>> slides = slideObjects();
    // The size test comes first because `end() - 1` must not be formed on an empty list.
    return slides.size() > 1 && std::any_of(slides.begin(), slides.end() - 1, [](const auto &slide) {
               return slide->continueType() == SVSlideObject::ContinueType::audioMarker;
           });
}

// Durations

double SVAudioObject::effectiveDuration() const
{
    // In at 10 and out at 40 in a 60-second file give 30. When the duration cannot be had,
    // duration() is 0 and holds the result down, however large outPoint() is.
    return std::min(outPoint() - inPoint(), duration());
}

double SVAudioObject::requiredDuration() const
{
    const std::shared_ptr<SVDocument> owner = document();
    if (!owner)
        return 0.0;
    const SVCheckpointTimes &times = owner->checkpointTimes();
    // The list stays empty until the document has computed it for the first time.
    if (times.empty())
        return 0.0;
    const qsizetype last = static_cast<qsizetype>(times.size()) - 1;
    // An index past the end takes the last checkpoint's time, a missing one the first's. The empty
    // test above keeps `last` at 0 or more, as std::clamp needs.
    const auto timeAt = [&times, last](std::optional<qsizetype> index) {
        return times[static_cast<std::size_t>(std::clamp<qsizetype>(index.value_or(0), 0, last))].time;
    };
    // Checkpoints at 10 and 30, a fade-in offset of 0.5 and a 1-second fade-out without offset
    // give 31 − 10.5 = 20.5 seconds.
    const double start = timeAt(incomingSlideIndex()) + effectiveFadeinOffset();
    const double end = timeAt(outgoingSlideIndex()) + effectiveFadeoutOffset() + effectiveFadeoutDuration();
    return end - start;
}

// Markers

std::vector<std::shared_ptr<SVAudioMarker>> SVAudioObject::audioMarkersIn(const Range &range) const
{
    std::vector<std::shared_ptr<SVAudioMarker>> markers;
    std::copy_if(m_values.audioMarkers.begin(), m_values.audioMarkers.end(), std::back_inserter(markers),
                 [&range](const auto &marker) {
                     // The open lower end lets neighbouring ranges share a bound without giving a
                     // marker twice: one at 10 belongs to 0–10, not to 10–20. Null markers are
                     // dropped here, so the sort and activeAudioMarkersIn() need no test.
                     return marker && marker->time() > range.lowerBound && marker->time() <= range.upperBound;
                 });
    std::stable_sort(markers.begin(), markers.end(),
                     [](const auto &a, const auto &b) { return a->time() < b->time(); });
    return markers;
}

std::vector<std::shared_ptr<SVAudioMarker>> SVAudioObject::activeAudioMarkersIn(const Range &range) const
{
    std::vector<std::shared_ptr<SVAudioMarker>> markers = audioMarkersIn(range);
    std::erase_if(markers, [](const auto &marker) { return !marker->active(); });
    return markers;
}

std::vector<double> SVAudioObject::estimatedAudioMarkerTimes(double start)
{
    if (!m_cachedAudioMarkerTimes) {
        const double in = inPoint();
        const double out = outPoint();
        std::vector<double> times;
        if (out >= in) {
            const std::vector<std::shared_ptr<SVAudioMarker>> markers = activeAudioMarkersIn({in, out});
            const int repetitions = m_options.loops ? loopRepetitions : 1;
            times.reserve(markers.size() * static_cast<std::size_t>(repetitions));
            double shift = 0.0;
            for (int round = 0; round < repetitions; ++round) {
                for (const auto &marker : markers)
                    times.push_back(marker->time() + shift);
                // Each round lies one played range later: with in 10, out 30 and a marker at 15, a
                // looping item gives 15, 35, 55 and so on.
                shift += out - in;
            }
        }
        m_cachedAudioMarkerTimes = std::move(times);
    }
    // A copy, so that `start` stays out of the cache: for a start of 100 the caller gets 115, 135,
    // 155 while the cache keeps 15, 35, 55.
    std::vector<double> result = *m_cachedAudioMarkerTimes;
    for (double &time : result)
        time += start;
    return result;
}

// Description

QString SVAudioObject::description() const
{
    const QString indent = descriptionIndent();
    const std::optional<qint64> position = index();
    // The out point printed below is the stored one, 0 for the end of the file, where outPoint()
    // could wait for the duration to load.
    const Values stored = values();
    QString text;
    const auto line = [&text, &indent](const QString &content) { text += indent + content + QLatin1Char('\n'); };
    const auto field = [&line](const char *name, const QString &value) {
        line(QStringLiteral("    ") + QLatin1String(name) + QStringLiteral(" = ") + value);
    };
    line(instanceClassName() + QLatin1Char(' ') +
         (position ? QString::number(*position) : QStringLiteral("(unlinked)")));
    line(QStringLiteral("{"));
    field("originalFileRef", describe(originalFileRef()));
    field("workingFileRef", describe(workingFileRef()));
    field("mediaFileIdentifier", mediaFileIdentifier().value_or(QStringLiteral("nil")));
    field("lifetime", QString::number(lifetime()));
    field("volume", numberText(stored.volume));
    field("volumeEnvelope", describe(stored.volumeEnvelope));
    field("duckingEnabled", boolText(stored.duckingEnabled));
    field("duckingFactor", numberText(stored.duckingFactor));
    field("fadeinAutomatic", boolText(stored.fadeinAutomatic));
    field("fadeinOffset", numberText(stored.fadeinOffset));
    field("fadeinDuration", numberText(stored.fadeinDuration));
    field("fadeoutAutomatic", boolText(stored.fadeoutAutomatic));
    field("fadeoutOffset", numberText(stored.fadeoutOffset));
    field("fadeoutDuration", numberText(stored.fadeoutDuration));
    field("inPoint", numberText(stored.inPoint));
    field("outPoint", numberText(stored.outPoint));
    QStringList markers;
    for (const auto &marker : stored.audioMarkers)
        markers.append(describe(marker));
    field("markers", markers.isEmpty()
                         ? QStringLiteral("nil")
                         : QStringLiteral("{ ") + markers.join(QStringLiteral(", ")) + QStringLiteral(" }"));
    line(QStringLiteral("}"));
    return text;
}

// Uses the property setters because setOptions() and setValues() would skip the lock test, the
// announcement and the undo.
void SVAudioObject::applyTrackSettings(qint64 trackIndex)
{
    switch (trackIndex) {
    case 0:
        setLoops(false);
        setDuckingEnabled(false);
        setLockedTiming(true);
        break;
    case 1:
        setLoops(true);
        setDuckingEnabled(false);
        setLockedTiming(false);
        break;
    case 2:
        setLoops(false);
        setDuckingEnabled(true);
        setLockedTiming(true);
        break;
    default:
        break;
    }
}
