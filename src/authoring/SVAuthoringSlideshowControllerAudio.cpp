// Audio on the tracks beneath the slides: placement, markers and slide timing, the stash around
// structural edits, and the credits.

#include "SVAuthoringSlideshowController.h"

#include "SVAudioObjectMetadata.h"
#include "SVAudioObjectStash.h"

#include "document/SVAbsoluteFileRef.h"
#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVTextObject.h"
#include "model/SVAudioMarker.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"
#include "tokens/SVTextTokenObserverAudio.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UndoManager.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using ContinueType = SVSlideObject::ContinueType;

// Track indexes run from 0 to 2, so a search that has counted up to 3 has run out of tracks.
constexpr qint64 trackCount = 3;

// The track of an item placed on a track by its tag.
bool isOnTrack(const SVAudioObject &audio, qint64 track)
{
    return audio.trackIndex() == track;
}

// A fade that runs past the end of the slide it lies in is pulled back into it.
void constrainFade(double slideDuration, bool automatic, double offset, double duration,
                   const std::function<void(double)> &setOffset, const std::function<void(double)> &setDuration)
{
    // Nothing is changed for an automatic fade or for one that ends before the slide does. Because
    // the comparison is negated, a NaN among the values also leaves the fade alone.
    if (automatic || !(slideDuration <= offset + duration))
        return;
    // With a slide of 5 s, a fade at offset 4 lasting 2 s would end at 6, so it moves to offset 3
    // and keeps its length. A fade of 8 s cannot fit at all, so it starts at 0 and is cut to 5 s.
    if (slideDuration >= duration) {
        setOffset(slideDuration - duration);
    } else {
        setOffset(0.0);
        setDuration(slideDuration);
    }
}

} // namespace

// ---- Placement on the tracks ----

std::shared_ptr<SVAudioObject> SVAuthoringSlideshowController::audioObject(const QUrl &url, qint64 track,
                                                                           qint64 lifetime)
{
    const std::shared_ptr<SVDocument> doc = document();
    if (!doc)
        return nullptr;
    // A file without sound is refused before anything is placed in the document.
    const SVAudioObjectMetadata::Metadata metadata = SVAudioObjectMetadata::metadata(url);
    // Only the presence of the sample rate is tested; its value is not read.
    if (!metadata.count(SVAudioObjectMetadata::MetadataKey::sampleRate))
        return nullptr;
    std::shared_ptr<SVMediaFileRef> imported;
    try {
        // The import can fail by throwing or by handing back null. Both end in a null result
        // before any audio item has been created.
        imported = doc->importMediaFile(url);
    } catch (const std::exception &) {
        return nullptr;
    }
    if (!imported)
        return nullptr;
    // The item is handed back without having been put on a slide; inserting it is left to the
    // caller.
    auto audio = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
    audio->setWorkingFileRef(imported);
    audio->setOriginalFileRef(SVAbsoluteFileRef::make(url));
    // The tag carries the track: 0, 1 and 2 become 10, 20 and 30. The searches in this controller
    // find an item by the track index that goes with it.
    audio->setTag((track + 1) * 10);
    audio->setLifetime(lifetime);

    // A missing key gives an invalid QVariant, which fails the type tests below, so absent and
    // wrongly typed metadata take the same fallback.
    const auto value = [&](SVAudioObjectMetadata::MetadataKey key) {
        const auto found = metadata.find(key);
        return found == metadata.end() ? QVariant() : found->second;
    };
    using Key = SVAudioObjectMetadata::MetadataKey;
    const QVariant title = value(Key::title);
    // Without a title string the item is named after the file, extension included.
    audio->setName(title.typeId() == QMetaType::QString ? title.toString() : QFileInfo(url.path()).fileName());
    const QVariant authors = value(Key::authors);
    const QVariant composer = value(Key::composer);
    // The authors win when they come as a list. Otherwise the composer becomes a list of one, and
    // that list still has its one entry, a null string, when there is no composer either.
    audio->setArtists(authors.typeId() == QMetaType::QStringList
                          ? authors.toStringList()
                          : QStringList{composer.typeId() == QMetaType::QString ? composer.toString() : QString()});
    const QVariant album = value(Key::album);
    audio->setAlbum(album.typeId() == QMetaType::QString ? album.toString() : QString());
    const QVariant urls = value(Key::urls);
    audio->setUrls(urls.typeId() == QMetaType::QStringList ? urls.toStringList() : QStringList());

    audio->applyTrackSettings(track);
    return audio;
}

// Searches upwards only: tracks below the requested one are not considered. Asked for track 0
// while items play on 0 and then 1, it counts to 2; with a third item on 2 it reaches 3 and
// returns nothing.
std::optional<qint64> SVAuthoringSlideshowController::firstAvailableTrack(qint64 trackIndex, qsizetype slideIndex) const
{
    qint64 track = trackIndex;
    // One pass: an item on a track that becomes the candidate only later is not looked at again.
    for (const std::shared_ptr<SVAudioObject> &audio : activeAudioObjects(slideIndex)) {
        if (audio && isOnTrack(*audio, track))
            ++track;
    }
    return track < trackCount ? std::optional<qint64>(track) : std::nullopt;
}

// Hops from the end of one blocking item to the next until a slide is free on the track. If one
// item covers slides 2 to 4 and another 5 to 6, asking for slide 3 goes to 5, then to 7.
qsizetype SVAuthoringSlideshowController::firstAvailableSlideIndexAfter(qint64 trackIndex, qsizetype slideIndex) const
{
    qsizetype candidate = slideIndex;
    for (;;) {
        std::shared_ptr<SVAudioObject> blocking;
        for (const std::shared_ptr<SVAudioObject> &audio : activeAudioObjects(candidate)) {
            if (audio && isOnTrack(*audio, trackIndex)) {
                blocking = audio;
                break;
            }
        }
        if (!blocking)
            return candidate;
        // The outgoing slide is the first one the item no longer plays over, so it is the next
        // candidate. An item that reports none is taken to end right after the slide first asked
        // for.
        const qsizetype next = blocking->outgoingSlideIndex().value_or(slideIndex + 1);
        // An item always covers the slide it blocks, so its end lies further on; should it not, stop here
        // rather than loop.
        if (next <= candidate)
            return candidate + 1;
        candidate = next;
    }
}

// Finds how far left the free stretch just before slideIndex reaches on this track. If the nearest
// earlier item starts at 2 and has outgoing slide 5, slideIndex 8 gives 5, while slideIndex 5
// gives nothing because no free slide lies between.
std::optional<qsizetype> SVAuthoringSlideshowController::lowestAvailableSlideIndexBefore(qint64 trackIndex,
                                                                                         qsizetype slideIndex) const
{
    const std::shared_ptr<SVDocument> doc = document();
    if (!doc)
        return std::nullopt;
    if (!doc->slideshowController())
        return 0;
    // The walk goes backwards and is decided by the first slide on which an item of this track
    // starts. Items further back are not looked at, so the answer relies on items of one track not
    // overlapping.
    for (auto slide = objectInSlideObjectsAtIndex(slideIndex - 1); slide; slide = slide->prev()) {
        for (const std::shared_ptr<SVAudioObject> &audio : slide->audioObjects()) {
            if (audio && isOnTrack(*audio, trackIndex)) {
                const qsizetype outgoing = audio->outgoingSlideIndex().value_or(0);
                return outgoing < slideIndex ? std::optional<qsizetype>(outgoing) : std::nullopt;
            }
        }
    }
    // No item starts earlier on this track, so everything from the first slide on is free.
    return 0;
}

// Estimates how many slides a sound of this duration spans, using the real slide times where there
// are slides and the default slide duration elsewhere. One default transition is taken off the
// duration first.
qint64 SVAuthoringSlideshowController::proposedAudioSlideCount(qint64 trackIndex, qsizetype slideIndex,
                                                               double duration) const
{
    const std::shared_ptr<SVDocument> doc = document();
    if (!doc)
        return 1;
    const double defaultSlide = SVSlideObject::defaultDuration();
    double remaining = duration - SVTransitionObject::defaultDuration();
    const qsizetype count = countOfSlideObjects();
    // Supposing a default slide of 5 s and a default transition of 1 s, 21 s of sound in an empty
    // show gives 20 / 5 = 4. A short sound gives 0 here, without the minimum of 1 applied at the
    // end; proposedAudioLifetime handles that case.
    if (count == 0) {
        const double slides = remaining / defaultSlide;
        return std::isfinite(slides) ? static_cast<qint64>(std::trunc(slides)) : 0;
    }
    // An infinite remainder would never be used up by the subtraction below, and the loop would
    // not end.
    if (!std::isfinite(remaining))
        return 1;
    const SVCheckpointTimes checkpoints = doc->checkpointTimes();
    qint64 slides = 0;
    bool hit = false;
    if (slideIndex >= 0 && slideIndex < count && remaining > 0) {
        for (qsizetype index = slideIndex; index < count && remaining > 0; ++index) {
            // A start on the track does not end the count. It only rules out the extrapolation
            // with default slides further down; proposedAudioLifetime looks for the start itself.
            if (audioObjectStarts(trackIndex, index))
                hit = true;
            const std::size_t i = static_cast<std::size_t>(index);
            // A slide lasts from its own checkpoint to the next one. Where no next checkpoint
            // exists, the default duration stands in.
            const double time =
                i + 1 < checkpoints.size() ? checkpoints[i + 1].time - checkpoints[i].time : defaultSlide;
            if (remaining >= time) {
                ++slides;
                remaining -= time;
            }
        }
    }
    if (!hit) {
        // What is left over is spread on slides that do not exist yet. With 12 s left and a
        // default of 5 s, two more slides are counted and 2 s are dropped.
        while (remaining > defaultSlide) {
            ++slides;
            remaining -= defaultSlide;
        }
    }
    return std::max<qint64>(slides, 1);
}

qint64 SVAuthoringSlideshowController::proposedAudioLifetime(qint64 trackIndex, qsizetype slideIndex,
                                                             double duration) const
{
    const qint64 slides = proposedAudioSlideCount(trackIndex, slideIndex, duration);
    // Only an empty show can give zero or less. The lifetime is then taken from the whole duration
    // and rounded up, so 3 s of sound over a default of 5 s still gets 1 slide.
    if (slides <= 0) {
        const double lifetime = std::ceil(duration / SVSlideObject::defaultDuration());
        return std::isfinite(lifetime) ? std::max<qint64>(0, static_cast<qint64>(lifetime)) : 0;
    }
    if (slides == 1)
        return 1;
    for (qint64 offset = 1; offset < slides; ++offset) {
        if (!objectInSlideObjectsAtIndex(slideIndex + offset))
            continue;
        if (audioObjectStarts(trackIndex, slideIndex + offset))
            return offset - 1;
    }
    return slides;
}

// Changing track is preferred to changing slide: a free track at or above the requested one keeps
// the item where it was dropped. Only when there is none does it stay on its track and move right
// to the first free slide.
SVAuthoringSlideshowController::AudioLocation
SVAuthoringSlideshowController::proposedAudioLocation(qint64 trackIndex, qsizetype slideIndex, double duration) const
{
    AudioLocation location{trackIndex, slideIndex, 0};
    if (const std::optional<qint64> track = firstAvailableTrack(trackIndex, slideIndex))
        location.trackIndex = *track;
    else
        location.slideIndex = firstAvailableSlideIndexAfter(trackIndex, slideIndex);
    // Computed last, because the room for the item depends on the track and slide that were
    // finally chosen.
    location.lifetime = proposedAudioLifetime(location.trackIndex, location.slideIndex, duration);
    return location;
}

// Finds where an existing item can go on the track and how long it may last there. The start is
// first pushed past what already plays at slideIndex, and the lifetime is then cut at the next
// obstacle.
std::pair<qsizetype, qint64> SVAuthoringSlideshowController::proposedIndexAndLifetime(const SVAudioObject &audio,
                                                                                      qint64 trackIndex,
                                                                                      qsizetype slideIndex,
                                                                                      Options options) const
{
    qint64 lifetime = audio.lifetime();
    qsizetype start = slideIndex;
    for (const std::shared_ptr<SVAudioObject> &playing : activeAudioObjects(slideIndex)) {
        if (!playing || !isOnTrack(*playing, trackIndex))
            continue;
        // If the playing item comes in at slide 2 and counts 3 slides, a request for slide 3 is
        // moved to slide 5.
        if (const std::optional<qsizetype> incoming = playing->incomingSlideIndex())
            start = std::max<qsizetype>(start, *incoming + slideCount(*playing, *incoming));
    }
    const qint64 slides = slideCount(audio, start);
    // Without this option the item's own lifetime is returned unless an obstacle cuts it, even
    // though the scan below runs over the slides its media needs.
    if (options.contains(Options::adjustLifetimeToMediaDuration))
        lifetime = slides;
    for (qint64 offset = 0; offset < slides; ++offset) {
        const std::shared_ptr<SVSlideObject> slide = objectInSlideObjectsAtIndex(start + offset);
        // Running off the end of the show is no obstacle, so the lifetime stays whole and may
        // reach past the last slide.
        if (!slide)
            return {start, lifetime};
        // The start slide itself is checked too. The pushing above only looked at slideIndex, so
        // another item may begin exactly at the new start, and the lifetime returned is then 0.
        if (audioObjectStarts(trackIndex, start + offset))
            return {start, offset};
        // The first slide is exempt, since an item placed on a chapter start would otherwise be
        // cut to nothing.
        if (options.contains(Options::breakAtChapter) && slide->isChapterStart() && offset > 0)
            return {start, offset};
    }
    return {start, lifetime};
}

// Cuts a lifetime so that the item ends before the next one on its track begins. With lifetime 5
// at slide 2 and another start at slide 5, the offset is 3 and the item covers slides 2, 3 and 4.
qint64 SVAuthoringSlideshowController::possiblyShortenLifetime(qint64 trackIndex, qsizetype slideIndex,
                                                               qint64 lifetime) const
{
    if (lifetime < 1)
        return lifetime;
    // Begins at 1 because slideIndex is the item's own place, where it would find itself. Missing
    // slides are skipped, so a lifetime that reaches past the end of the show is not shortened for
    // that.
    for (qint64 offset = 1; offset < lifetime; ++offset) {
        if (!objectInSlideObjectsAtIndex(slideIndex + offset))
            continue;
        if (audioObjectStarts(trackIndex, slideIndex + offset))
            return offset;
    }
    return lifetime;
}

// Applies the calculation above to the item itself and reports whether its lifetime changed. It is
// written only when it gets smaller.
bool SVAuthoringSlideshowController::possiblyShortenLifetime(SVAudioObject &audio, qint64 trackIndex,
                                                             qsizetype slideIndex)
{
    const qint64 shortened = possiblyShortenLifetime(trackIndex, slideIndex, audio.lifetime());
    if (shortened >= audio.lifetime())
        return false;
    audio.setLifetime(shortened);
    return true;
}

// True only where an item begins. One that merely plays over this slide from an earlier one does
// not count, because a slide lists the items that come in on it.
bool SVAuthoringSlideshowController::audioObjectStarts(qint64 trackIndex, qsizetype slideIndex) const
{
    return audioObject(trackIndex, slideIndex) != nullptr;
}

std::shared_ptr<SVAudioObject> SVAuthoringSlideshowController::audioObject(qint64 trackIndex,
                                                                           qsizetype slideIndex) const
{
    const std::shared_ptr<SVSlideObject> slide = objectInSlideObjectsAtIndex(slideIndex);
    if (!slide)
        return nullptr;
    for (const std::shared_ptr<SVAudioObject> &audio : slide->audioObjects()) {
        if (audio && isOnTrack(*audio, trackIndex))
            return audio;
    }
    return nullptr;
}

std::optional<qsizetype> SVAuthoringSlideshowController::indexOfLastSlideWithPlayingAudio() const
{
    if (!document())
        return std::nullopt;
    // The last slide an item still plays over, the one before its outgoing slide: the end-of-show repair
    // keeps the show at least that long.
    std::optional<qsizetype> last;
    for (const std::shared_ptr<SVSlideObject> &slide : slideObjects()) {
        for (const std::shared_ptr<SVAudioObject> &audio : slide->audioObjects()) {
            // The maximum over all items is needed because an item that starts early may outlast
            // those that start later. One without an outgoing slide counts as slide 0, so the
            // result is empty only when the show has no audio items.
            if (audio)
                last = std::max<qsizetype>(last.value_or(0), audio->outgoingSlideIndex().value_or(1) - 1);
        }
    }
    return last;
}

// ---- Audio markers and slide timing ----

std::pair<std::shared_ptr<SVAudioObject>, std::shared_ptr<SVAudioMarker>>
SVAuthoringSlideshowController::activeAudioMarker(const SVSlideObject &slide) const
{
    const std::shared_ptr<SVDocument> doc = document();
    const std::optional<qint64> index = slide.index();
    if (!doc || !index || *index < 0)
        return {};
    // The times of the show as it stands: slides inserted before a song's slides move its markers with them,
    // and the times asked for then may not have been worked out yet.
    doc->updateCheckpointTimesIfNeeded();
    const SVCheckpointTimes checkpoints = doc->checkpointTimes();
    // A slide without a checkpoint has no known start time, so no marker can be matched to it.
    if (static_cast<std::size_t>(*index) >= checkpoints.size())
        return {};
    const double slideTime = checkpoints[static_cast<std::size_t>(*index)].time;
    // The first match wins, in the order of the playing items and of each item's marker list. For
    // that match to be an item's earliest marker, its list has to be in order of time, which
    // insertAudioMarker maintains.
    for (const std::shared_ptr<SVAudioObject> &audio : activeAudioObjects(*index)) {
        if (!audio)
            continue;
        const std::size_t incoming = static_cast<std::size_t>(audio->incomingSlideIndex().value_or(0));
        const double start = incoming < checkpoints.size() ? checkpoints[incoming].time : 0.0;
        // The show time at which the item's in point is heard: the start of its incoming slide
        // plus the fade-in offset.
        const double base = start + audio->effectiveFadeinOffset();
        const double inPoint = audio->inPoint();
        const double outPoint = audio->outPoint();
        // A looping item is searched through at most 1000 repetitions, which bounds the work when
        // no marker qualifies.
        const int passes = audio->loops() ? 1000 : 1;
        double loopOffset = 0.0;
        for (int pass = 0; pass < passes; ++pass) {
            for (const std::shared_ptr<SVAudioMarker> &marker : audio->audioMarkers()) {
                if (!marker || !marker->active())
                    continue;
                const double time = marker->time();
                // A marker counts when it lies after the in point, up to and including the out
                // point, and is heard after the slide begins. With in point 10, out point 40 and
                // base 20, a marker at 15 is heard at 25. That serves a slide starting at 22; for
                // one starting at 30 only the second pass of a loop, at 55, does.
                if (inPoint < time && time <= outPoint && (time - inPoint) + base + loopOffset > slideTime)
                    return {audio, marker};
            }
            loopOffset += outPoint - inPoint;
        }
    }
    return {};
}

bool SVAuthoringSlideshowController::audioMarkersExist(const SVSlideObject &slide) const
{
    return activeAudioMarker(slide).second != nullptr;
}

bool SVAuthoringSlideshowController::audioMarkersExist(qsizetype slideIndex) const
{
    const std::shared_ptr<SVSlideObject> slide = objectInSlideObjectsAtIndex(slideIndex);
    return slide && audioMarkersExist(*slide);
}

bool SVAuthoringSlideshowController::hasActiveAudioMarker(const SVSlideObject &slide) const
{
    return audioMarkersExist(slide);
}

// Stretches or shrinks marker-timed slides to the gap between their checkpoints. The result
// reports changed slide durations only, not transitions that were shortened along the way.
bool SVAuthoringSlideshowController::adjustSlideDurationsToAudioMarkers(
    const std::vector<std::shared_ptr<SVSlideObject>> &slides)
{
    const std::shared_ptr<SVDocument> doc = document();
    if (!doc)
        return false;
    doc->updateCheckpointTimesIfNeeded();
    // Every span from the times as they stand now, not as the changes below move them.
    const SVCheckpointTimes checkpoints = doc->checkpointTimes();
    bool changed = false;
    for (const std::shared_ptr<SVSlideObject> &slide : slides) {
        const std::optional<qint64> index = slide ? slide->index() : std::nullopt;
        if (!index || *index < 0 || slide->continueType() != ContinueType::audioMarker)
            continue;
        const std::size_t i = static_cast<std::size_t>(*index);
        // The span needs a following checkpoint; without one the slide keeps its duration.
        if (i + 1 >= checkpoints.size())
            continue;
        const double span = std::abs(std::abs(checkpoints[i + 1].time) - std::abs(checkpoints[i].time));
        // Differences of up to a sixtieth of a second are ignored, so rounding alone neither
        // writes to the slide nor counts as a change.
        if (!slide->locked() && std::abs(slide->duration() - span) > 1.0 / 60.0) {
            slide->setDuration(span);
            changed = true;
        }
        const std::shared_ptr<SVTransitionObject> &transition = slide->transitionObject();
        // Checked even when the slide is locked, as a transition has its own lock. One that
        // outlasts the span is cut to a second less: a span of 4 s turns 6 s into 3 s, and a span
        // of 0.5 s gives 0.
        if (transition && !transition->locked() && transition->duration() > span)
            transition->setDuration(std::max(0.0, span - 1.0));
    }
    return changed;
}

bool SVAuthoringSlideshowController::adjustSlideDurationsToAudioMarkers()
{
    return adjustSlideDurationsToAudioMarkers(slideObjects());
}

// Keeps the continue type in step with the markers in both directions over the range, upper bound
// included. Slides that still have a marker ahead wait for it; those that lost theirs go back to
// their own duration.
void SVAuthoringSlideshowController::adjustContinueTypesToAudioMarkers(const platform::ClosedRange<qsizetype> &range)
{
    for (qsizetype index = range.lowerBound; index <= range.upperBound; ++index) {
        const std::shared_ptr<SVSlideObject> slide = objectInSlideObjectsAtIndex(index);
        if (!slide)
            continue;
        const bool marker = audioMarkersExist(*slide);
        if (slide->continueType() == ContinueType::audioMarker && !marker)
            slide->setContinueType(ContinueType::slideDuration);
        else if (slide->continueType() != ContinueType::audioMarker && marker)
            slide->setContinueType(ContinueType::audioMarker);
    }
}

// Shares the sound's length out evenly among the unlocked slides. For 100 s of sound, a locked
// slide of 10 s, a fade-out offset and duration adding up to 6 s and three unlocked slides, each
// gets (90 - 6) / 3 = 28 s.
bool SVAuthoringSlideshowController::adjustSlideDurations(const std::vector<std::shared_ptr<SVSlideObject>> &slides,
                                                          const SVAudioObject &audio)
{
    double remaining = audio.duration();
    qsizetype unlocked = 0;
    for (const std::shared_ptr<SVSlideObject> &slide : slides) {
        if (!slide)
            continue;
        if (slide->locked())
            remaining -= slide->duration();
        else
            ++unlocked;
    }
    // With no slides, or all of them locked, there is nothing to share out, and the division below
    // would be by zero.
    if (slides.empty() || unlocked == 0)
        return false;
    double per = (remaining - (audio.effectiveFadeoutOffset() + audio.effectiveFadeoutDuration())) /
                 static_cast<double>(unlocked);
    // Has to come before the clamp, which would let a NaN through.
    if (!std::isfinite(per))
        per = 0.0;
    // The share turns negative when the locked slides and the fade-out take more than the sound
    // lasts; it then becomes 0.
    per = std::clamp(per, 0.0, 100000.0);
    for (const std::shared_ptr<SVSlideObject> &slide : slides) {
        if (!slide || slide->locked())
            continue;
        // A slide left on marker timing would have its share overwritten by the next
        // adjustSlideDurationsToAudioMarkers, which only touches slides of that type.
        if (slide->continueType() == ContinueType::audioMarker)
            slide->setContinueType(ContinueType::slideDuration);
        slide->setDuration(per);
        const std::shared_ptr<SVTransitionObject> &transition = slide->transitionObject();
        if (transition && !transition->locked() && transition->duration() > per)
            transition->setDuration(per * 0.5);
    }
    return true;
}

// Inserts before the first marker that is strictly later, so a sorted list stays sorted and a
// marker at an equal time goes behind those already there. Adding 5 to 2, 5, 5, 9 gives index 3;
// with no later marker it goes at the end.
void SVAuthoringSlideshowController::insertAudioMarker(SVAudioObject &audio, double time)
{
    const auto &markers = audio.audioMarkers();
    const auto later = std::find_if(markers.begin(), markers.end(),
                                    [time](const auto &marker) { return marker && marker->time() > time; });
    const qsizetype index = static_cast<qsizetype>(later - markers.begin());
    audio.insertObjectInAudioMarkersAtIndex(std::make_shared<SVAudioMarker>(time, true, std::nullopt), index);
}

void SVAuthoringSlideshowController::changeLifetime(SVAudioObject &audio, qint64 lifetime)
{
    // Must be set first, because slidesPlayedOver reads the span that the new lifetime gives.
    audio.setLifetime(lifetime);
    adjustSlideDurationsToAudioMarkers(slidesPlayedOver(audio));
}

// The item's slide list can include the outgoing slide, on which it no longer plays. That one is
// dropped here, so marker timing and the stash see only slides the item covers.
std::vector<std::shared_ptr<SVSlideObject>>
SVAuthoringSlideshowController::slidesPlayedOver(const SVAudioObject &audio) const
{
    std::vector<std::shared_ptr<SVSlideObject>> spanned = audio.slideObjects();
    const std::optional<qsizetype> outgoing = audio.outgoingSlideIndex();
    std::erase_if(spanned, [&](const std::shared_ptr<SVSlideObject> &slide) {
        return outgoing && slide->index() == std::optional<qint64>(*outgoing);
    });
    return spanned;
}

// Only the sizes are compared, so spans of equal length change nothing. After shortening, the old
// span is walked, because the slides that lost the item are found only there; after lengthening,
// the new span is.
void SVAuthoringSlideshowController::adjustSlideContinueTypesAfterChangingAudioLifetime(
    const std::vector<std::shared_ptr<SVSlideObject>> &before, const std::vector<std::shared_ptr<SVSlideObject>> &after)
{
    if (after.size() < before.size()) {
        for (const std::shared_ptr<SVSlideObject> &slide : before) {
            if (slide && slide->continueType() == ContinueType::audioMarker && !audioMarkersExist(*slide))
                slide->setContinueType(ContinueType::slideDuration);
        }
    } else if (after.size() > before.size()) {
        for (const std::shared_ptr<SVSlideObject> &slide : after) {
            if (slide && slide->continueType() != ContinueType::audioMarker && audioMarkersExist(*slide))
                slide->setContinueType(ContinueType::audioMarker);
        }
    }
}

void SVAuthoringSlideshowController::constrainFadein(SVAudioObject &audio)
{
    const std::shared_ptr<SVSlideObject> slide = audio.incomingSlideObject();
    if (!slide)
        return;
    constrainFade(
        slide->duration(), audio.fadeinAutomatic(), audio.fadeinOffset(), audio.fadeinDuration(),
        [&](double offset) { audio.setFadeinOffset(offset); },
        [&](double duration) { audio.setFadeinDuration(duration); });
}

// The fade-out is measured against a slide that the caller picks; restoreStashedAudioObjects
// passes the last one of the item's slide list.
void SVAuthoringSlideshowController::constrainFadeout(SVAudioObject &audio, const SVSlideObject &slide)
{
    constrainFade(
        slide.duration(), audio.fadeoutAutomatic(), audio.fadeoutOffset(), audio.fadeoutDuration(),
        [&](double offset) { audio.setFadeoutOffset(offset); },
        [&](double duration) { audio.setFadeoutDuration(duration); });
}

// ---- The stash around structural edits ----

SVAudioObjectStash::SlidesBefore SVAuthoringSlideshowController::uuidsOfSlideObjects(const SVAudioObject &audio,
                                                                                     const SlideChain &chain) const
{
    // The slides from the first along the chain up to the item's incoming slide (all when it has none in
    // the chain), their identities written out once for all the items.
    const auto found = chain.positions.find(audio.incomingSlideObject().get());
    // An item coming in at position 3 gets a count of 3, that is positions 0 to 2 without its own
    // slide. The list itself is shared between the records and only the count differs.
    const qsizetype count = found == chain.positions.end() ? chain.uuids->size() : found->second;
    return {chain.uuids, count};
}

SVAuthoringSlideshowController::SlideChain SVAuthoringSlideshowController::slideChain() const
{
    SlideChain chain;
    for (auto slide = objectInSlideObjectsAtIndex(0); slide; slide = slide->succ()) {
        // A slide met again ends the walk, as reaching it as an item's incoming slide would.
        if (!chain.positions.emplace(slide.get(), chain.uuids->size()).second)
            break;
        chain.uuids->append(slide->uuid());
    }
    return chain;
}

// Turns identities into current slide indexes in ascending order; callers rely on that when they
// read the lowest from the front and the highest from the back. Identities that no longer match a
// slide are simply absent from the result.
std::vector<qsizetype> SVAuthoringSlideshowController::slideIndexes(const QStringList &uuids, SlidePlaces &places) const
{
    std::vector<qsizetype> indexes;
    const std::shared_ptr<SVDocument> doc = document();
    if (!doc || uuids.isEmpty())
        return indexes;
    // Asked for each audio item of a structural edit: the slides are not copied and their identities are
    // not written out.
    const SVModelObject::UUIDSet wanted(uuids);
    const std::vector<std::shared_ptr<SVSlideObject>> &slides = doc->slideObjects();
    // The document's registry names the object that holds each identity, and an identity has one holder in
    // a document: only those slides are read, found by their address, not every slide of a show of
    // thousands for every item. Where an identity names no slide of the list (one taken out, one whose
    // identity changed after it was registered), every slide is asked for its identity.
    std::vector<const void *> holders;
    holders.reserve(std::size_t(uuids.size()));
    const SVUUIDValidationRegistry &registry = doc->uuidValidationRegistry();
    for (const QString &uuid : uuids) {
        const SVUUIDValidationRegistry::Holder *holder = registry.find(uuid);
        // Stopping early leaves fewer holders than identities, so the size check below fails and
        // the full scan takes over.
        if (!holder)
            break;
        holders.push_back(holder->address);
    }
    std::sort(holders.begin(), holders.end());
    // An identity listed twice collapses to one address here, which also makes the sizes differ
    // and leads to the full scan.
    holders.erase(std::unique(holders.begin(), holders.end()), holders.end());
    if (holders.size() == std::size_t(uuids.size())) {
        // The address map is kept by the caller between calls and rebuilt only when the slide
        // array has moved or changed size. A change that alters neither is caught by the check on
        // each place below.
        if (places.data != slides.data() || places.size != slides.size()) {
            places.places.clear();
            places.places.reserve(slides.size());
            for (std::size_t index = 0; index < slides.size(); ++index)
                places.places.emplace(static_cast<const void *>(slides[index].get()), qsizetype(index));
            places.data = slides.data();
            places.size = slides.size();
        }
        // Each place is checked against the list as it stands.
        for (const void *holder : holders) {
            const auto found = places.places.find(holder);
            if (found == places.places.end())
                break;
            const SVSlideObject *slide = slides[std::size_t(found->second)].get();
            // Both the address and the identity must still match; a stale place or a changed
            // identity abandons the quick way.
            if (static_cast<const void *>(slide) != holder || !wanted.contains(*slide))
                break;
            indexes.push_back(found->second);
        }
        if (indexes.size() == holders.size()) {
            // The holders were sorted by address, which says nothing about slide order.
            std::sort(indexes.begin(), indexes.end());
            return indexes;
        }
        // A partial result is thrown away, otherwise the scan below would add the same indexes
        // again.
        indexes.clear();
    }
    for (std::size_t index = 0; index < slides.size(); ++index) {
        if (slides[index] && wanted.contains(*slides[index]))
            indexes.push_back(static_cast<qsizetype>(index));
    }
    return indexes;
}

// The indexes come in ascending order, so the last is the largest. Nothing is returned when none
// of the slides is left.
std::optional<qsizetype> SVAuthoringSlideshowController::maxIndex(const QStringList &uuids, SlidePlaces &places) const
{
    const std::vector<qsizetype> indexes = slideIndexes(uuids, places);
    return indexes.empty() ? std::nullopt : std::optional<qsizetype>(indexes.back());
}

// Records where each item sits before slides are inserted, removed or reordered, so that
// restoreStashedAudioObjects can put it back afterwards. Credit updates stay suspended in between
// and are resumed at the end of the restore.
void SVAuthoringSlideshowController::stashAudioObjects()
{
    platform::logAuthoring().debug([this] { return instanceIdentifier() + QStringLiteral(".stashAudioObjects()"); });
    SVAudioObject::suspendUpdateCredits();
    if (stashedAudioObjects()) {
        platform::logAuthoring().error(instanceIdentifier() +
                                       QStringLiteral(".stashAudioObjects() Error: we already have a stash, call "
                                                      "restore first"));
        return;
    }
    std::vector<std::shared_ptr<SVAudioObjectStash>> stash;
    const std::vector<std::shared_ptr<SVSlideObject>> slides = slideObjects();
    // Built once for the whole stash, so the identities are not written out again for each item.
    const SlideChain chain = slideChain();
    for (std::size_t index = 0; index < slides.size(); ++index) {
        for (const std::shared_ptr<SVAudioObject> &audio : slides[index]->audioObjects()) {
            if (!audio)
                continue;
            auto record = std::make_shared<SVAudioObjectStash>();
            record->audioObject = audio;
            record->beforeUUIDs = uuidsOfSlideObjects(*audio, chain);
            // These are the slides that a linked item follows on restore. The outgoing slide is
            // left out, so it does not lengthen the span.
            for (const std::shared_ptr<SVSlideObject> &spanned : slidesPlayedOver(*audio))
                record->aboveUUIDs.append(spanned->uuid());
            record->arrayIndex = audio->index().value_or(0);
            record->trackIndex = audio->trackIndex();
            record->slideIndex = static_cast<qsizetype>(index);
            record->lifetime = audio->lifetime();
            stash.push_back(std::move(record));
        }
    }
    // Flagged only once every record is taken, so that the spans above are read as they stand.
    for (const auto &record : stash)
        record->audioObject->setStashed(true);
    // Set even when there were no items: a present but empty stash still tells the restore that it
    // has work to finish.
    stashedAudioObjects() = std::move(stash);
}

// Puts each stashed item back after the edit. One not linked to slides returns to its old slide
// number, whatever slide is there now; a linked one follows the slides it played over, wherever
// they went.
void SVAuthoringSlideshowController::restoreStashedAudioObjects()
{
    if (!stashedAudioObjects())
        return;
    platform::logAuthoring().debug(
        [this] { return instanceIdentifier() + QStringLiteral(".restoreStashedAudioObjects()"); });
    const std::vector<std::shared_ptr<SVAudioObjectStash>> stash = *stashedAudioObjects();
    const std::shared_ptr<SVDocument> doc = document();
    SlidePlaces places;
    for (const std::shared_ptr<SVAudioObjectStash> &record : stash) {
        const std::shared_ptr<SVAudioObject> audio = record ? record->audioObject : nullptr;
        if (!audio)
            continue;
        // The document is given back before the flag goes, so the item belongs to the show again.
        audio->setStashed(false);
        audio->setDocument(doc);
        audio->setStashed(true);
        const qsizetype oldIndex = record->slideIndex;
        qsizetype newIndex = oldIndex;
        const qint64 oldLifetime = record->lifetime;
        qint64 newLifetime = oldLifetime;
        const auto moveError = [&] {
            platform::logAuthoring().error(instanceIdentifier() +
                                           QStringLiteral(".restoreStashedAudioObjects() Error: failed to move "
                                                          "SVAudioObject.") +
                                           audio->instanceIdentifier() + QStringLiteral(" to new parent slide"));
        };
        // Another item may now start inside this one's span on the same track, so the lifetime is
        // cut to end before it. The new value is also kept for the log below.
        const auto shortenAt = [&](qsizetype index) {
            const qint64 shortened = possiblyShortenLifetime(record->trackIndex, index, audio->lifetime());
            if (shortened < audio->lifetime())
                audio->setLifetime(shortened);
            newLifetime = audio->lifetime();
        };
        bool placed = true;
        const std::optional<qsizetype> incoming = audio->incomingSlideIndex();
        if (!audio->linkedToSlides()) {
            // The slide carrying the item still has the same number, so only the lifetime may need
            // cutting.
            if (incoming && *incoming == oldIndex) {
                shortenAt(oldIndex);
            } else {
                const qsizetype source = incoming.value_or(oldIndex);
                // The show may have become shorter than the old position, so blank slides are
                // added first to give the item a place to return to.
                potentiallyAppendBlankSlides(oldIndex);
                // Since this item is somewhere else, a start found here belongs to another item on
                // the track. A blank slide inserted at that position keeps the two from starting
                // on the same slide.
                if (incoming && audioObjectStarts(record->trackIndex, oldIndex))
                    insertTransientBlankSlides(oldIndex, 1);
                const std::shared_ptr<SVSlideObject> destination = objectInSlideObjectsAtIndex(oldIndex);
                if (!destination) {
                    moveError();
                    // Leaving the loop body early skips the reset at its end, so the flag has to
                    // be taken off here.
                    audio->setStashed(false);
                    continue;
                }
                move(audio, destination, source, oldIndex);
                shortenAt(oldIndex);
            }
        } else {
            const std::vector<qsizetype> above = slideIndexes(record->aboveUUIDs, places);
            // All the slides the item played over are gone. It goes on a new blank slide right
            // behind the last surviving slide that used to precede it: if that one is now at 3,
            // the item lands at 4.
            if (above.empty()) {
                newIndex = maxIndex(record->beforeUUIDs.list(), places).value_or(0) + 1;
                insertTransientBlankSlides(newIndex, 1);
                const std::shared_ptr<SVSlideObject> destination = objectInSlideObjectsAtIndex(newIndex);
                if (!destination) {
                    moveError();
                    audio->setStashed(false);
                    continue;
                }
                move(audio, destination, oldIndex, newIndex);
                shortenAt(newIndex);
            } else {
                const qsizetype lowest = above.front();
                const qsizetype highest = above.back();
                const auto owner = audio->incomingSlideObject();
                bool moved = false;
                // An equal index is not enough to stay put. If the incoming slide no longer
                // belongs to a document, the item still hangs on a removed slide and has to move
                // to the one now at that index.
                if (!(lowest == oldIndex && owner && owner->document())) {
                    potentiallyAppendBlankSlides(lowest);
                    if (const auto destination = objectInSlideObjectsAtIndex(lowest)) {
                        move(audio, destination, oldIndex, lowest);
                        newIndex = lowest;
                        moved = true;
                    } else {
                        moveError();
                    }
                }
                // Slides inserted between the surviving ones are covered too. If the lowest is now
                // at 4 and the highest at 7, the lifetime becomes 4, even if the item played over
                // only 3 before.
                const qint64 span = std::max<qint64>(1, highest - lowest + 1);
                if (span == oldLifetime && !moved) {
                    // Neither place nor length changed, so the fades are left as they are and the
                    // delegates hear of no move.
                    placed = false;
                } else if (span != oldLifetime) {
                    audio->setLifetime(span);
                    newLifetime = span;
                }
            }
        }
        if (placed) {
            const std::vector<std::shared_ptr<SVSlideObject>> spanned = audio->slideObjects();
            // A new place or length can put the fades on shorter slides, so they are fitted again
            // to the first and last slide.
            if (!spanned.empty()) {
                constrainFadein(*audio);
                constrainFadeout(*audio, *spanned.back());
            }
            // Sent while the item still carries the stashed flag, which comes off only at the end
            // of this pass.
            delegates().didMove(audio, oldIndex, newIndex);
            platform::logAuthoring().verbose([&] {
                return instanceIdentifier() +
                       QStringLiteral(".restoreStashedAudioObjects() did modify SVAudioObject.") +
                       audio->instanceIdentifier() + QStringLiteral("  oldSlideIndex=") + QString::number(oldIndex) +
                       QStringLiteral("  newSlideIndex=") + QString::number(newIndex) +
                       QStringLiteral("  oldLifetime=") + QString::number(oldLifetime) +
                       QStringLiteral("  newLifetime=") + QString::number(newLifetime);
            });
        }
        audio->setStashed(false);
    }
    // Cleared before the repair of the show's end and the state update, so that both run with no
    // stash pending.
    stashedAudioObjects().reset();
    fixEndOfSlideshowByAddingOrRemovingBlankSlides(true, true);
    SVAudioObject::resumeUpdateCredits();
    if (doc)
        doc->setNeedsUpdateCheckpointTimes();
    updateAuthoringState();
}

// Takes the item out of its slide's list and puts it into the destination's. The two indexes play
// no part in the placement; they only travel into the undo step. Pass a pointer of your own, not a
// reference into the source list, whose elements shift on the erase.
void SVAuthoringSlideshowController::move(const std::shared_ptr<SVAudioObject> &audio,
                                          const std::shared_ptr<SVSlideObject> &destination, qsizetype srcIndex,
                                          qsizetype dstIndex)
{
    if (!audio || !destination)
        return;
    const std::optional<qint64> position = audio->index();
    const std::shared_ptr<SVSlideObject> source = audio->incomingSlideObject();
    if (!position || !source)
        return;
    auto &from = source->storedAudioObjects();
    if (*position < 0 || static_cast<std::size_t>(*position) >= from.size())
        return;
    from.erase(from.begin() + *position);
    // The item goes to the end of the destination's list. The parent is changed afterwards,
    // because the source slide and the position had to be read through the old one.
    destination->storedAudioObjects().push_back(audio);
    audio->setParent(destination);
    const std::shared_ptr<SVDocument> doc = document();
    // Without an undo manager the move itself stands and is just not recorded.
    if (!doc || !doc->undoManager())
        return;
    // Held weakly, so the undo step does not keep a removed slide alive and does nothing once it
    // is gone. Undoing calls move again with the indexes swapped, which registers the opposite
    // step.
    std::weak_ptr<SVSlideObject> weakSource = source;
    registerUndoOperation(QStringLiteral("move(_:to:srcIndex:dstIndex:)"),
                          [audio, weakSource, srcIndex, dstIndex](SVAuthoringSlideshowController &controller) {
                              if (const auto back = weakSource.lock())
                                  controller.move(audio, back, dstIndex, srcIndex);
                          });
}

// ---- Credits ----

bool SVAuthoringSlideshowController::hasAudioCredits() const
{
    for (const std::shared_ptr<SVSlideObject> &slide : slideObjects()) {
        for (const std::shared_ptr<SVVisualObject> &layer : slide->visualObjects()) {
            const auto text = std::dynamic_pointer_cast<SVTextObject>(layer);
            if (text && text->containsAudioCreditToken())
                return true;
        }
    }
    return false;
}

// Returns nothing, rather than an empty text, when the show has no audio items.
std::optional<QString> SVAuthoringSlideshowController::audioCreditsText() const
{
    const std::vector<std::shared_ptr<SVAudioObject>> audio = audioObjects();
    if (audio.empty())
        return std::nullopt;
    return SVTextTokenObserverAudioCredits::creditsForAudioObjects(audio);
}

// Keeps the last credits text of the show and deletes the earlier ones that may be discarded. With
// three of them, the first two are candidates and the third always stays.
bool SVAuthoringSlideshowController::removeDuplicateAudioCredits()
{
    // Gathered in full before anything is deleted, so that deleting does not disturb the walk over
    // the slides and their layers.
    std::vector<std::shared_ptr<SVTextObject>> credits;
    for (const std::shared_ptr<SVSlideObject> &slide : slideObjects()) {
        for (const std::shared_ptr<SVVisualObject> &layer : slide->visualObjects()) {
            const auto text = std::dynamic_pointer_cast<SVTextObject>(layer);
            if (text && text->containsAudioCreditToken())
                credits.push_back(text);
        }
    }
    bool deleted = false;
    // Adding 1 to the index, instead of taking 1 from the unsigned size, keeps an empty list from
    // wrapping round to a huge bound.
    for (std::size_t index = 0; index + 1 < credits.size(); ++index) {
        if (credits[index]->isDiscardable()) {
            deleteObject(std::static_pointer_cast<SVVisualObject>(credits[index]));
            deleted = true;
        }
    }
    return deleted;
}

void SVAuthoringSlideshowController::importMetadataFromAudioFile(SVAudioObject &audio)
{
    SVAudioObjectMetadata::importMetadataFromAudioFile(audio);
}

// The settings store muted tracks as plain tag numbers, so the tag is compared as an integer.
// Without settings nothing counts as muted.
bool SVAuthoringSlideshowController::isAudioMuted(SVMediaObject::MediaValues::Tag tag) const
{
    const auto settings = this->settings();
    if (!settings)
        return false;
    const auto muted = settings->mutedAudioTracks();
    return std::find(muted.begin(), muted.end(), qint64(tag)) != muted.end();
}

// Returns the new state, true when the track is now muted, or nothing when there are no settings
// to change.
std::optional<bool> SVAuthoringSlideshowController::toggleMuteAudio(SVMediaObject::MediaValues::Tag tag)
{
    const auto settings = this->settings();
    if (!settings)
        return std::nullopt;
    const bool wasMuted = isAudioMuted(tag);
    std::vector<qint64> muted = settings->mutedAudioTracks();
    // Removes every occurrence, so a tag listed twice does not leave the track muted.
    if (wasMuted)
        std::erase(muted, qint64(tag));
    else
        muted.push_back(qint64(tag));
    settings->setMutedAudioTracks(muted);
    const auto document = this->document();
    if (platform::UndoManager *undo = document ? document->undoManager() : nullptr)
        undo->setActionName(
            platform::localized(QStringLiteral("Mute Audio"), QStringLiteral("SVMacPlaybackStageViewController")));
    return !wasMuted;
}
