#pragma once

#include "SVAuthoringInsertOptions.h"

#include "layers/SVMediaObject.h"

#include "platform/foundation/ClosedRange.h"

#include <QString>
#include <QUrl>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class SVAudioMarker;
class SVAudioObject;
class SVSlideObject;

// The audio of an open slideshow: where items go on the tracks (0 music, 1 effects, 2 narration), audio
// markers and the slide timing they drive, fades, the stash that keeps items in place while slides move,
// the credits and the muting of the audio kinds. The document's authoring slideshow controller implements
// it. Main thread only.
class SVSlideshowAudioCommands {
public:
    using Options = SVAuthoringInsertOptions;

    virtual ~SVSlideshowAudioCommands() = default;

    // ---- Placement on the tracks ----

    struct AudioLocation {
        qint64 trackIndex = 0;
        qsizetype slideIndex = 0;
        qint64 lifetime = 0;
    };
    // A new, unattached item for the file, imported into the document, with the file's song facts and the
    // track's settings; none without a document or when the import fails.
    virtual std::shared_ptr<SVAudioObject> audioObject(const QUrl &url, qint64 track, qint64 lifetime) = 0;
    virtual std::optional<qint64> firstAvailableTrack(qint64 trackIndex, qsizetype slideIndex) const = 0;
    virtual qsizetype firstAvailableSlideIndexAfter(qint64 trackIndex, qsizetype slideIndex) const = 0;
    virtual std::optional<qsizetype> lowestAvailableSlideIndexBefore(qint64 trackIndex, qsizetype slideIndex) const = 0;
    virtual qint64 proposedAudioSlideCount(qint64 trackIndex, qsizetype slideIndex, double duration) const = 0;
    virtual qint64 proposedAudioLifetime(qint64 trackIndex, qsizetype slideIndex, double duration) const = 0;
    virtual AudioLocation proposedAudioLocation(qint64 trackIndex, qsizetype slideIndex, double duration) const = 0;
    // (slide index, lifetime) for an existing item (a music snippet's) dropped at the slide.
    virtual std::pair<qsizetype, qint64> proposedIndexAndLifetime(const SVAudioObject &audio, qint64 trackIndex,
                                                                  qsizetype slideIndex, Options options) const = 0;
    // Sets the item's lifetime when the cut one is shorter; answers whether it did.
    virtual bool possiblyShortenLifetime(SVAudioObject &audio, qint64 trackIndex, qsizetype slideIndex) = 0;
    virtual bool audioObjectStarts(qint64 trackIndex, qsizetype slideIndex) const = 0;
    // The first item of the slide on the track.
    virtual std::shared_ptr<SVAudioObject> audioObject(qint64 trackIndex, qsizetype slideIndex) const = 0;

    // ---- Audio markers and slide timing (the model's setters register the undo) ----

    virtual std::pair<std::shared_ptr<SVAudioObject>, std::shared_ptr<SVAudioMarker>>
    activeAudioMarker(const SVSlideObject &slide) const = 0;
    virtual bool audioMarkersExist(const SVSlideObject &slide) const = 0;
    virtual bool audioMarkersExist(qsizetype slideIndex) const = 0;
    virtual bool adjustSlideDurationsToAudioMarkers() = 0;
    virtual bool adjustSlideDurationsToAudioMarkers(const std::vector<std::shared_ptr<SVSlideObject>> &slides) = 0;
    virtual void adjustContinueTypesToAudioMarkers(const platform::ClosedRange<qsizetype> &range) = 0;
    virtual bool adjustSlideDurations(const std::vector<std::shared_ptr<SVSlideObject>> &slides,
                                      const SVAudioObject &audio) = 0;
    virtual void insertAudioMarker(SVAudioObject &audio, double time) = 0;
    // The slides the item plays over: its slides without its outgoing one (an item that plays to the end of
    // the show keeps its last).
    virtual std::vector<std::shared_ptr<SVSlideObject>> slidesPlayedOver(const SVAudioObject &audio) const = 0;
    // Sets the item's lifetime; each slide it then spans (but its outgoing one) that goes on at an audio marker
    // takes the span to its marker as its duration, as the marker assistant's OK gives it.
    virtual void changeLifetime(SVAudioObject &audio, qint64 lifetime) = 0;
    virtual void
    adjustSlideContinueTypesAfterChangingAudioLifetime(const std::vector<std::shared_ptr<SVSlideObject>> &before,
                                                       const std::vector<std::shared_ptr<SVSlideObject>> &after) = 0;
    virtual void constrainFadein(SVAudioObject &audio) = 0;
    virtual void constrainFadeout(SVAudioObject &audio, const SVSlideObject &slide) = 0;

    // ---- The stash: items keep their place while the slides under them move ----

    virtual void stashAudioObjects() = 0;
    virtual void restoreStashedAudioObjects() = 0;

    // ---- Credits ----

    virtual bool hasAudioCredits() const = 0;
    virtual std::optional<QString> audioCreditsText() const = 0;

    // ---- Muting of the audio kinds, stored in the settings ----

    virtual bool isAudioMuted(SVMediaObject::MediaValues::Tag tag) const = 0;
    // Mutes the kind when it is not muted, else unmutes it, as one undo step named "Mute Audio". The new
    // state; none without settings (nothing changes then).
    virtual std::optional<bool> toggleMuteAudio(SVMediaObject::MediaValues::Tag tag) = 0;

protected:
    SVSlideshowAudioCommands() = default;
    SVSlideshowAudioCommands(const SVSlideshowAudioCommands &) = default;
    SVSlideshowAudioCommands &operator=(const SVSlideshowAudioCommands &) = default;
};
