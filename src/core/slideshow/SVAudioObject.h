#pragma once

#include "SVAudioObjectProtocol.h"

#include "layers/SVMediaObject.h"
#include "model/SVModelInfoProtocol.h"

#include "platform/foundation/ClosedRange.h"

#include <QLatin1String>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SVAudioMarker;
class SVEnvelope;
class SVSlideObject;

// An audio item of a slideshow: music, a sound effect or narration on one of the audio tracks beneath the
// slides. It starts on its parent slide and refers to a file of the package through its media-object base;
// it holds the level, the volume curve, ducking, fades, the used part of the file, the speed, the markers,
// the looping and linking options and the song's credits.
//
// The file's duration and protection state are loaded in the background; the load also clips the stored
// in and out points, so those four fields are only touched under asyncValuesLock().
class SVAudioObject : public SVMediaObject, public SVAudioObjectProtocol, public SVModelInfoProtocol {
public:
    using Range = platform::ClosedRange<double>;

    // The user default "volume" while it is a real strictly between 0.01 and 1, else 1.
    static double defaultVolume();
    // Stored under "volume" as given.
    static void setDefaultVolume(double volume);
    // A new envelope with the one point (0, 1) on every call.
    static std::shared_ptr<SVEnvelope> defaultVolumeEnvelope();

    struct Values {
        double volume = defaultVolume();
        std::shared_ptr<SVEnvelope> volumeEnvelope = defaultVolumeEnvelope();
        bool duckingEnabled = false;
        double duckingFactor = 0.5;
        bool fadeinAutomatic = true;
        double fadeinOffset = 0.0;
        double fadeinDuration = 1.0;
        bool fadeoutAutomatic = true;
        double fadeoutOffset = 0.0;
        double fadeoutDuration = 1.0;
        double inPoint = 0.0;
        // 0 means the end of the file.
        double outPoint = 0.0;
        double playbackSpeed = 1.0;
        // In file time, in the order they were added.
        std::vector<std::shared_ptr<SVAudioMarker>> audioMarkers;
    };
    struct Options {
        bool loops = false;
        bool linkedToSlides = true;
        bool lockedTiming = true;
    };
    // Filled by whoever places the file; never read from the file itself.
    struct Metadata {
        QString name;
        QStringList artists;
        QString album;
        QStringList urls;
    };

    static constexpr qint64 maxTrackCount = 3;
    // Posted on the main thread, with no object, when audio credits may have changed.
    static constexpr QLatin1String updateCreditsNotification{"SVAudioObject.updateCredits"};
    // Announced on the item when the time or the active flag of one of its markers changed.
    static constexpr QLatin1String audioMarkersTimeKey{"audioMarkers-time"};
    static constexpr QLatin1String audioMarkersActiveKey{"audioMarkers-active"};

    SVAudioObject(const std::shared_ptr<SVDocument> &document, const std::shared_ptr<platform::Object> &parent);
    // Throws the decoder's error for a mistyped entry.
    explicit SVAudioObject(const platform::StructuredDecoder &decoder);
    // Never fails: missing and mistyped entries keep the starting values.
    SVAudioObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                  const std::shared_ptr<platform::Object> &parent);
    // Never fails: missing entries keep the starting values.
    explicit SVAudioObject(platform::KeyedUnarchiver &coder);
    ~SVAudioObject() override;

    static const platform::PropertyTable &staticPropertyTable();
    const platform::PropertyTable &propertyTable() const override;

    // Whole records, written as they are: no lock test, no announcement, no undo.
    Values values() const;
    void setValues(Values values);
    const Options &options() const { return m_options; }
    void setOptions(const Options &options) { m_options = options; }
    const Metadata &metadata() const { return m_metadata; }
    void setMetadata(Metadata metadata) { m_metadata = std::move(metadata); }

    // Held aside during a structural edit of the slides: the document setter leaves the document alone.
    bool isStashed() const { return m_isStashed; }
    void setStashed(bool stashed) { m_isStashed = stashed; }

    // ---- Properties: announced, undoable, ignored while locked ----

    double volume() const override { return m_values.volume; }
    void setVolume(double volume) override;
    const std::shared_ptr<SVEnvelope> &volumeEnvelope() const { return m_values.volumeEnvelope; }
    void setVolumeEnvelope(const std::shared_ptr<SVEnvelope> &envelope);
    bool duckingEnabled() const override { return m_values.duckingEnabled; }
    void setDuckingEnabled(bool enabled) override;
    double duckingFactor() const override { return m_values.duckingFactor; }
    void setDuckingFactor(double factor) override;
    // The fade offsets and durations store 0 for any value of 0 or less.
    bool fadeinAutomatic() const { return m_values.fadeinAutomatic; }
    void setFadeinAutomatic(bool automatic);
    double fadeinOffset() const { return m_values.fadeinOffset; }
    void setFadeinOffset(double offset);
    double fadeinDuration() const { return m_values.fadeinDuration; }
    void setFadeinDuration(double duration);
    bool fadeoutAutomatic() const { return m_values.fadeoutAutomatic; }
    void setFadeoutAutomatic(bool automatic);
    double fadeoutOffset() const { return m_values.fadeoutOffset; }
    void setFadeoutOffset(double offset);
    double fadeoutDuration() const { return m_values.fadeoutDuration; }
    void setFadeoutDuration(double duration);
    // Kept within 0 and the stored out point (the known duration while that is 0). Without a known
    // duration a trim is kept as given, and the load clips it into the file.
    double inPoint() const override;
    void setInPoint(double inPoint) override;
    // The stored out point, or while it is 0 the duration (loaded on demand); the largest finite real when
    // that is not known either.
    double outPoint() const override;
    // 0 or less stores 0 (to the end of the file); else kept within the in point and the known duration.
    void setOutPoint(double outPoint) override;
    double storedOutPoint() const;
    double playbackSpeed() const { return m_values.playbackSpeed; }
    void setPlaybackSpeed(double speed);
    // Requests new checkpoint times.
    const std::vector<std::shared_ptr<SVAudioMarker>> &audioMarkers() const { return m_values.audioMarkers; }
    void setAudioMarkers(const std::vector<std::shared_ptr<SVAudioMarker>> &audioMarkers);
    bool loops() const { return m_options.loops; }
    void setLoops(bool loops);
    bool linkedToSlides() const { return m_options.linkedToSlides; }
    void setLinkedToSlides(bool linked);
    bool lockedTiming() const { return m_options.lockedTiming; }
    void setLockedTiming(bool locked);
    const QString &name() const { return m_metadata.name; }
    void setName(const QString &name);
    // The name shown for the item: its name, else its original file's name, without the extension of an
    // audio file (".mp3", ".aac", ".m4a" or ".caf", wherever it occurs in the name).
    QString displayName() const;
    const QStringList &artists() const { return m_metadata.artists; }
    void setArtists(const QStringList &artists);
    const QString &album() const { return m_metadata.album; }
    void setAlbum(const QString &album);
    const QStringList &urls() const { return m_metadata.urls; }
    void setUrls(const QStringList &urls);
    // What a new item on the track starts with: music neither loops nor ducks and keeps its timing,
    // sound effects loop, narration ducks the rest and keeps its timing. Other tracks change nothing.
    void applyTrackSettings(qint64 trackIndex);
    // The base's setters, then a credits update (also when the base ignored the change).
    void setTag(qint64 tag) override;
    void setWorkingFileRef(const std::shared_ptr<SVMediaFileRef> &fileRef) override;

    // ---- The markers as a list relation; each change is announced under "audioMarkers" with its index ----

    qsizetype countOfAudioMarkers() const { return static_cast<qsizetype>(m_values.audioMarkers.size()); }
    // Null for an index outside the list.
    std::shared_ptr<SVAudioMarker> objectInAudioMarkersAtIndex(qsizetype index) const;
    // At exactly that index (0 … count), not sorted; no checkpoint request.
    void insertObjectInAudioMarkersAtIndex(const std::shared_ptr<SVAudioMarker> &marker, qsizetype index);
    // An index outside the list changes nothing.
    void removeObjectFromAudioMarkersAtIndex(qsizetype index);

    // ---- The file's facts ----

    // Seconds of the file, loaded and waited for when not known; 0 when it cannot be had.
    double duration() const override;
    // The duration as far as it is known, without loading it.
    std::optional<double> knownDuration() const;
    // Whether the file is copy-protected (its audio is encrypted, or it is named as a protected song),
    // loaded and waited for when not known; false when it cannot be had.
    bool isProtectedMediaFile() const override;
    // The protection as far as it is known, without loading it.
    std::optional<bool> knownProtectedMediaFile() const;
    // Sets the known duration without clipping the points or announcing anything.
    void setExternalDurationValue(double duration);
    void loadAsyncValuesFrom(const QUrl &url) override;
    void discardAsyncValues() override;

    // ---- Timing, fades and markers (SVAudioObjectTiming.cpp) ----

    // Automatic fades follow the transitions: the fade-in that of the parent slide, the fade-out that of the
    // first slide after the span. Assigning one switches its automatic flag off first.
    double effectiveFadeinOffset() const;
    void setEffectiveFadeinOffset(double offset);
    double effectiveFadeinDuration() const;
    void setEffectiveFadeinDuration(double duration);
    double effectiveFadeoutOffset() const;
    void setEffectiveFadeoutOffset(double offset);
    double effectiveFadeoutDuration() const;
    void setEffectiveFadeoutDuration(double duration);

    // The parent slide.
    std::shared_ptr<SVSlideObject> incomingSlideObject() const;
    // The first slide the item no longer covers; none without a slideshow controller or past the last slide.
    std::shared_ptr<SVSlideObject> outgoingSlideObject() const;
    // The index of that slide; where there is none, the parent slide's index plus the lifetime.
    std::optional<qsizetype> outgoingSlideIndex() const override;
    // The document's slides from the incoming to the outgoing index, those that exist.
    std::vector<std::shared_ptr<SVSlideObject>> slideObjects() const;
    QStringList slideObjectUUIDs() const;
    // 0 music, 1 effects and video, 2 narration.
    qint64 trackIndex() const;
    // The position among the parent slide's audio items.
    std::optional<qint64> index() const override;

    bool hasAudioMarkers() const { return !m_values.audioMarkers.empty(); }
    // Some spanned slide before the last one advances at an audio marker.
    bool usesAudioMarkers() const;
    // min(out − in, duration): what the file can play, speed and looping aside.
    double effectiveDuration() const;
    // The show time the item has to fill, from its fade-in to the end of its fade-out; 0 while the
    // document has no checkpoint times.
    double requiredDuration() const;
    // The markers with lowerBound < time ≤ upperBound, by time (equal times keep their order).
    std::vector<std::shared_ptr<SVAudioMarker>> audioMarkersIn(const Range &range) const;
    std::vector<std::shared_ptr<SVAudioMarker>> activeAudioMarkersIn(const Range &range) const;
    // The times the active markers between the in and out points are heard, with `start` the show time at
    // which file time 0 would play; 500 rounds of the played range while the item loops. Empty while the
    // out point lies before the in point.
    std::vector<double> estimatedAudioMarkerTimes(double start);
    // The marker times before `start` is added; dropped by every change of the markers, points or looping.
    const std::optional<std::vector<double>> &cachedAudioMarkerTimes() const { return m_cachedAudioMarkerTimes; }
    void setCachedAudioMarkerTimes(std::optional<std::vector<double>> times)
    {
        m_cachedAudioMarkerTimes = std::move(times);
    }

    // Posts updateCreditsNotification, or only counts the request while updates are suspended.
    void updateAudioCredits();
    // Process-wide and not nested: one resume ends any number of suspends and posts once if anything
    // was requested meanwhile.
    static void suspendUpdateCredits();
    static void resumeUpdateCredits();

    // The keys whose changes change the value of `key`.
    static QSet<QString> keyPathsForValuesAffectingValue(const QString &key);
    QString description() const override;

    // ---- Links ----

    // Ignored while stashed; passes the document on to the envelope and the markers.
    void setDocument(const std::shared_ptr<SVDocument> &document) override;
    void setParentOfChildObjects() override;
    void documentWillClose() override;
    QString legacyClassName() const override { return QStringLiteral("SVAudioItem"); }

    // ---- Coding (SVAudioObjectCoding.cpp) ----

    void encode(platform::StructuredEncoder &encoder) const override;
    platform::PlistDictionary plist() const override;
    void encodeWith(platform::KeyedArchiver &archiver) const override;
    static void registerArchiveClass();
    bool upgrade(qint64 targetVersion, const std::shared_ptr<SVSettings> &settings) override;

protected:
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override;

private:
    void readStructured(const platform::StructuredDecoder &decoder);
    void readPlist(const platform::PlistDictionary &plist);
    void readArchive(platform::KeyedUnarchiver &coder);
    // A reader that found no duration asks for the load; it starts once the item is owned and has a document.
    void startLoadAfterReading();
    // The envelope and the markers, those present.
    std::vector<std::shared_ptr<SVModelObject>> childObjects() const;
    // The walk from the parent slide over the span; `reached` is false when it cannot be made or runs
    // past the last slide.
    struct SpanWalk {
        bool reached = false;
        std::shared_ptr<SVSlideObject> slide;
    };
    SpanWalk walkSpan() const;
    void dropCachedAudioMarkerTimes() { m_cachedAudioMarkerTimes.reset(); }
    // The in and out point setters; `clamp` runs under the lock.
    void setTrimPoint(const QString &key, double value, double Values::*field,
                      const std::function<double(double)> &clamp);

    Values m_values;
    Options m_options;
    Metadata m_metadata;
    std::optional<double> m_duration;
    std::optional<bool> m_isProtected;
    std::optional<std::vector<double>> m_cachedAudioMarkerTimes;
    bool m_isStashed = false;
    bool m_loadAfterReading = false;
    // The document a reader was given; the property-list road does not attach it.
    std::weak_ptr<SVDocument> m_readingDocument;
};
