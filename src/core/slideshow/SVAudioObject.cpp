/*
 * An audio item keeps its settings in plain value structs and changes most of them through the
 * base class's generic setters, under the same keys the property table uses. The file's length and
 * its protection are facts that stay unset until a background load fills them in; a getter that
 * needs one starts the load and waits for it. The same load clips the trim points, so these and
 * the facts are read and written under asyncValuesLock(). An item that was read rather than newly
 * made starts its load only once it has an owner and a document. Changes of tag, working file or
 * document ask for a credits update, and requests made during a suspension end in a single
 * notification.
 */
#include "SVAudioObject.h"

#include "SVSlideObject.h"

#include "document/SVAbsoluteFileRef.h"
#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVCreditsUpdateBatch.h"
#include "model/SVAudioMarker.h"
#include "model/SVEnvelope.h"
#include "model/SVModelPreferences.h"
#include "model/SVPoint.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include "platform/media/AssetReader.h"
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace {

// One key for the property table, the setter and the insert and remove methods, so that all of
// them name the same property.
const QString audioMarkersKey = QStringLiteral("audioMarkers");

// The clamp of the four fade setters: -0.5 becomes 0.0 and 2.5 stays. A NaN fails the comparison
// and passes through unchanged.
double notBelowZero(double value)
{
    return value <= 0.0 ? 0.0 : value;
}

// Shared by every audio item of the process; main thread only.
bool suspendUpdateAudioCredits = false;
// Requests held back while suspended. Only whether there was at least one matters when updates
// resume.
qint64 updateAudioCreditRequestCount = 0;

void postUpdateCredits()
{
    platform::NotificationCenter::defaultCenter().postOnMain(QString(SVAudioObject::updateCreditsNotification));
}

} // namespace

// The stored volume counts only when it lies strictly between 0.01 and 1; everything else means
// full volume. A stored 0.5 gives 0.5, while 0.005, 0.01 and 1.5 all give 1.0.
double SVAudioObject::defaultVolume()
{
    const QVariant stored = platform::prefs().value(SVModelPreferences::shared().audioVolume);
    const int type = stored.metaType().id();
    if (type != QMetaType::Double && type != QMetaType::Float)
        return 1.0;
    const double volume = stored.toDouble();
    return volume > 0.01 && volume < 1.0 ? volume : 1.0;
}

// Stores the value unchecked; the range is applied by defaultVolume() when it is read, so a stored
// 0 reads back as 1.0.
void SVAudioObject::setDefaultVolume(double volume)
{
    platform::prefs().setValue(SVModelPreferences::shared().audioVolume, QVariant(volume));
}

// Makes a new envelope on each call, so that items given the default do not share one object.
std::shared_ptr<SVEnvelope> SVAudioObject::defaultVolumeEnvelope()
{
    return make<SVEnvelope>(SVEnvelope::PointList{make<SVPoint>(0.0, 1.0)});
}

SVAudioObject::SVAudioObject(const std::shared_ptr<SVDocument> &document,
                             const std::shared_ptr<platform::Object> &parent)
    : SVMediaObject(document, parent)
{
    registerArchiveClass();
    // A new item plays as long as its file unless it is given a number of slides.
    MediaValues media = mediaValues();
    media.lifetime = 0;
    // `media` is a copy, so the new lifetime counts only once the whole struct is written back.
    setMediaValues(std::move(media));
}

SVAudioObject::SVAudioObject(const platform::StructuredDecoder &decoder) : SVMediaObject(decoder)
{
    readStructured(decoder);
}

// Remembers the document being read, because startLoadAfterReading() falls back to it while
// document() is still null.
SVAudioObject::SVAudioObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                             const std::shared_ptr<platform::Object> &parent)
    : SVMediaObject(plist, document, parent), m_readingDocument(document)
{
    readPlist(plist);
}

SVAudioObject::SVAudioObject(platform::KeyedUnarchiver &coder) : SVMediaObject(coder)
{
    readArchive(coder);
}

SVAudioObject::~SVAudioObject() = default;

// Built once, on first use, on top of the base class's table. A modifier such as ranging(),
// inUnit() or withTraits() belongs to the property named just before it, so a new property must
// not be put between the two. The effective fade properties list the automatic flag and the stored
// value they are worked out from.
const platform::PropertyTable &SVAudioObject::staticPropertyTable()
{
    using A = SVAudioObject;
    const QString fadeinAutomatic = QStringLiteral("fadeinAutomatic");
    const QString fadeoutAutomatic = QStringLiteral("fadeoutAutomatic");
    static const platform::PropertyTable table =
        platform::PropertyTable::derived<A>(SVMediaObject::staticPropertyTable())
            .property(QStringLiteral("volume"), &A::volume, &A::setVolume)
            .withTraits(volumeTraits())
            .property(QStringLiteral("volumeEnvelope"), &A::volumeEnvelope, &A::setVolumeEnvelope)
            .animated()
            .property(QStringLiteral("duckingEnabled"), &A::duckingEnabled, &A::setDuckingEnabled)
            .property(QStringLiteral("duckingFactor"), &A::duckingFactor, &A::setDuckingFactor)
            .withTraits(duckingFactorTraits())
            .property(fadeinAutomatic, &A::fadeinAutomatic, &A::setFadeinAutomatic)
            .property(QStringLiteral("fadeinOffset"), &A::fadeinOffset, &A::setFadeinOffset)
            .ranging(0.0, 20.0)
            .inUnit(QStringLiteral("s"))
            .property(QStringLiteral("fadeinDuration"), &A::fadeinDuration, &A::setFadeinDuration)
            .ranging(0.0, 20.0)
            .inUnit(QStringLiteral("s"))
            .property(fadeoutAutomatic, &A::fadeoutAutomatic, &A::setFadeoutAutomatic)
            .property(QStringLiteral("fadeoutOffset"), &A::fadeoutOffset, &A::setFadeoutOffset)
            .ranging(0.0, 20.0)
            .inUnit(QStringLiteral("s"))
            .property(QStringLiteral("fadeoutDuration"), &A::fadeoutDuration, &A::setFadeoutDuration)
            .ranging(0.0, 20.0)
            .inUnit(QStringLiteral("s"))
            .property(QStringLiteral("inPoint"), &A::inPoint, &A::setInPoint)
            .property(QStringLiteral("outPoint"), &A::outPoint, &A::setOutPoint)
            .property(QStringLiteral("playbackSpeed"), &A::playbackSpeed, &A::setPlaybackSpeed)
            .property(audioMarkersKey, &A::audioMarkers, &A::setAudioMarkers)
            .property(QStringLiteral("loops"), &A::loops, &A::setLoops)
            .property(QStringLiteral("linkedToSlides"), &A::linkedToSlides, &A::setLinkedToSlides)
            .property(QStringLiteral("lockedTiming"), &A::lockedTiming, &A::setLockedTiming)
            .property(QStringLiteral("name"), &A::name, &A::setName)
            .property(QStringLiteral("artists"), &A::artists, &A::setArtists)
            .property(QStringLiteral("album"), &A::album, &A::setAlbum)
            .property(QStringLiteral("urls"), &A::urls, &A::setUrls)
            .property(QStringLiteral("tag"), &A::tag, &A::setTag)
            .property(QStringLiteral("workingFileRef"), &A::workingFileRef, &A::setWorkingFileRef)
            .property(QStringLiteral("effectiveFadeinOffset"), &A::effectiveFadeinOffset, &A::setEffectiveFadeinOffset,
                      {fadeinAutomatic, QStringLiteral("fadeinOffset")})
            .ranging(0.0, 20.0)
            .inUnit(QStringLiteral("s"))
            .property(QStringLiteral("effectiveFadeinDuration"), &A::effectiveFadeinDuration,
                      &A::setEffectiveFadeinDuration, {fadeinAutomatic, QStringLiteral("fadeinDuration")})
            .ranging(0.0, 20.0)
            .inUnit(QStringLiteral("s"))
            .property(QStringLiteral("effectiveFadeoutOffset"), &A::effectiveFadeoutOffset,
                      &A::setEffectiveFadeoutOffset, {fadeoutAutomatic, QStringLiteral("fadeoutOffset")})
            .ranging(0.0, 20.0)
            .inUnit(QStringLiteral("s"))
            .property(QStringLiteral("effectiveFadeoutDuration"), &A::effectiveFadeoutDuration,
                      &A::setEffectiveFadeoutDuration, {fadeoutAutomatic, QStringLiteral("fadeoutDuration")})
            .ranging(0.0, 20.0)
            .inUnit(QStringLiteral("s"))
            .build();
    return table;
}

const platform::PropertyTable &SVAudioObject::propertyTable() const
{
    return staticPropertyTable();
}

// Answers from the dependency lists of the property table: "effectiveFadeinOffset" gives
// "fadeinAutomatic" and "fadeinOffset". An unknown key gives an empty set, as does a property
// without dependencies.
QSet<QString> SVAudioObject::keyPathsForValuesAffectingValue(const QString &key)
{
    const platform::PropertyTable::Property *property = staticPropertyTable().find(key);
    if (!property)
        return {};
    return QSet<QString>(property->dependencies().cbegin(), property->dependencies().cend());
}

// Returns a copy taken under the lock, so the in-point and out-point belong together even if a
// load clips them at that moment.
SVAudioObject::Values SVAudioObject::values() const
{
    const std::lock_guard<std::mutex> guard(asyncValuesLock());
    return m_values;
}

// Replaces everything at once, without clamping, change notices or undo, and leaves the cached
// marker times alone.
void SVAudioObject::setValues(Values values)
{
    const std::lock_guard<std::mutex> guard(asyncValuesLock());
    m_values = std::move(values);
}

// Setters

void SVAudioObject::setVolume(double volume)
{
    genericSet(QStringLiteral("volume"), volume, m_values.volume);
}

void SVAudioObject::setVolumeEnvelope(const std::shared_ptr<SVEnvelope> &envelope)
{
    genericSetOptional(QStringLiteral("volumeEnvelope"), envelope, m_values.volumeEnvelope);
}

void SVAudioObject::setDuckingEnabled(bool enabled)
{
    genericSet(QStringLiteral("duckingEnabled"), enabled, m_values.duckingEnabled);
}

void SVAudioObject::setDuckingFactor(double factor)
{
    genericSet(QStringLiteral("duckingFactor"), factor, m_values.duckingFactor);
}

void SVAudioObject::setFadeinAutomatic(bool automatic)
{
    genericSet(QStringLiteral("fadeinAutomatic"), automatic, m_values.fadeinAutomatic);
}

// Only the lower end is clamped here, as in the three fade setters that follow; the 20 seconds in
// the property table are not passed as a limit.
void SVAudioObject::setFadeinOffset(double offset)
{
    genericSet(QStringLiteral("fadeinOffset"), offset, m_values.fadeinOffset, {}, notBelowZero);
}

void SVAudioObject::setFadeinDuration(double duration)
{
    genericSet(QStringLiteral("fadeinDuration"), duration, m_values.fadeinDuration, {}, notBelowZero);
}

void SVAudioObject::setFadeoutAutomatic(bool automatic)
{
    genericSet(QStringLiteral("fadeoutAutomatic"), automatic, m_values.fadeoutAutomatic);
}

void SVAudioObject::setFadeoutOffset(double offset)
{
    genericSet(QStringLiteral("fadeoutOffset"), offset, m_values.fadeoutOffset, {}, notBelowZero);
}

void SVAudioObject::setFadeoutDuration(double duration)
{
    genericSet(QStringLiteral("fadeoutDuration"), duration, m_values.fadeoutDuration, {}, notBelowZero);
}

double SVAudioObject::inPoint() const
{
    const std::lock_guard<std::mutex> guard(asyncValuesLock());
    return m_values.inPoint;
}

// The upper bound is the stored out-point or, when that is 0 and so not set, the file's length if
// it is known. With an out-point of 30, a value of 45 becomes 30; with none and a length of 120,
// 150 becomes 120. An unknown length sets no limit and is not waited for.
void SVAudioObject::setInPoint(double inPoint)
{
    setTrimPoint(QStringLiteral("inPoint"), inPoint, &Values::inPoint, [this](double value) {
        if (m_values.outPoint > 0.0)
            return ClippedValue(value, 0.0, m_values.outPoint);
        // Reads m_duration directly because setTrimPoint() already holds the lock; knownDuration()
        // would take the same mutex a second time and hang.
        return ClippedValue(value, 0.0, m_duration.value_or(std::numeric_limits<double>::infinity()));
    });
}

// `clamp` is called with asyncValuesLock() held, so it may read the members but must not call a
// getter that takes the lock.
void SVAudioObject::setTrimPoint(const QString &key, double value, double Values::*field,
                                 const std::function<double(double)> &clamp)
{
    // The generic setter's steps, with the read of the bounds and the store under the lock that the
    // background load takes to clip the points.
    double oldValue;
    double newValue;
    {
        const std::lock_guard<std::mutex> guard(asyncValuesLock());
        oldValue = m_values.*field;
        newValue = clamp(value);
    }
    // A locked item, or a value that is the same after clamping, leaves no notice and no undo
    // step.
    if (locked() || newValue == oldValue)
        return;
    // Observers are told with the lock released, since one that reads inPoint() or duration() in
    // response needs to take it.
    publishObjectWillChange();
    willChangeValue(key);
    {
        const std::lock_guard<std::mutex> guard(asyncValuesLock());
        m_values.*field = newValue;
    }
    didChangeValue(key);
    // The handler restores the old value by key on the target it is handed, so it needs no pointer
    // to this item.
    registerUndo(key, [key, oldValue](SVModelObject &target) { target.setValue(QVariant(oldValue), key); });
    setVersion(modelVersion);
    // Both trim points come through here, so the cached marker times are dropped for either, as
    // they are for loops and for marker edits.
    dropCachedAudioMarkerTimes();
}

// The out-point as stored, where 0 means none is set; outPoint() turns that 0 into a usable end.
double SVAudioObject::storedOutPoint() const
{
    const std::lock_guard<std::mutex> guard(asyncValuesLock());
    return m_values.outPoint;
}

// With no out-point set, the end is the file's length: a stored 0 and a length of 183.5 give
// 183.5. Asking for the length can start a load and block until it is done.
double SVAudioObject::outPoint() const
{
    double point = storedOutPoint();
    if (point == 0.0)
        point = duration();
    // Without a length either, the largest double stands for an end that is never reached, so
    // callers need no special case for 0.
    return point == 0.0 ? std::numeric_limits<double>::max() : point;
}

void SVAudioObject::setOutPoint(double outPoint)
{
    setTrimPoint(QStringLiteral("outPoint"), outPoint, &Values::outPoint, [this](double value) {
        // A value of 0 or less clears the out-point, so it must not be raised to the in-point.
        // With an in-point of 10, a value of 5 becomes 10, but 0 and -3 both become 0.
        const double lower = value > 0.0 ? m_values.inPoint : 0.0;
        return ClippedValue(value, lower, m_duration.value_or(std::numeric_limits<double>::infinity()));
    });
}

void SVAudioObject::setPlaybackSpeed(double speed)
{
    genericSet(QStringLiteral("playbackSpeed"), speed, m_values.playbackSpeed);
}

void SVAudioObject::setAudioMarkers(const std::vector<std::shared_ptr<SVAudioMarker>> &audioMarkers)
{
    genericSetArray(audioMarkersKey, audioMarkers, m_values.audioMarkers, {UpdateOptions::checkpoints},
                    [this] { dropCachedAudioMarkerTimes(); });
}

// Identity() fills the place of the clamp, so that the callback after it can be passed.
void SVAudioObject::setLoops(bool loops)
{
    genericSet(QStringLiteral("loops"), loops, m_options.loops, {}, Identity(),
               [this] { dropCachedAudioMarkerTimes(); });
}

void SVAudioObject::setLinkedToSlides(bool linked)
{
    genericSet(QStringLiteral("linkedToSlides"), linked, m_options.linkedToSlides);
}

void SVAudioObject::setLockedTiming(bool locked)
{
    genericSet(QStringLiteral("lockedTiming"), locked, m_options.lockedTiming);
}

void SVAudioObject::setName(const QString &name)
{
    genericSet(QStringLiteral("name"), name, m_metadata.name);
}

void SVAudioObject::setArtists(const QStringList &artists)
{
    genericSet(QStringLiteral("artists"), artists, m_metadata.artists);
}

void SVAudioObject::setAlbum(const QString &album)
{
    genericSet(QStringLiteral("album"), album, m_metadata.album);
}

void SVAudioObject::setUrls(const QStringList &urls)
{
    genericSet(QStringLiteral("urls"), urls, m_metadata.urls);
}

// Asks for a credits update even when the tag is the same as before, because the base setter's
// outcome is not looked at.
void SVAudioObject::setTag(qint64 tag)
{
    SVMediaObject::setTag(tag);
    updateAudioCredits();
}

void SVAudioObject::setWorkingFileRef(const std::shared_ptr<SVMediaFileRef> &fileRef)
{
    SVMediaObject::setWorkingFileRef(fileRef);
    updateAudioCredits();
}

// The marker relation

std::shared_ptr<SVAudioMarker> SVAudioObject::objectInAudioMarkersAtIndex(qsizetype index) const
{
    if (index < 0 || index >= countOfAudioMarkers())
        return nullptr;
    return m_values.audioMarkers[static_cast<std::size_t>(index)];
}

void SVAudioObject::insertObjectInAudioMarkersAtIndex(const std::shared_ptr<SVAudioMarker> &marker, qsizetype index)
{
    // A position outside the list would corrupt it; callers append at the count.
    if (!marker || index < 0 || index > countOfAudioMarkers())
        return;
    publishObjectWillChange();
    // An index equal to the count appends. Undo removes the marker at the same index, which holds
    // as long as undo steps run in reverse order.
    insertListChild(m_values.audioMarkers, marker, index, audioMarkersKey,
                    QStringLiteral("insertObject(_:inAudioMarkersAtIndex:)"), [index](SVModelObject &target) {
                        static_cast<SVAudioObject &>(target).removeObjectFromAudioMarkersAtIndex(index);
                    });
    dropCachedAudioMarkerTimes();
}

void SVAudioObject::removeObjectFromAudioMarkersAtIndex(qsizetype index)
{
    if (index < 0 || index >= countOfAudioMarkers())
        return;
    publishObjectWillChange();
    removeListChild<SVAudioMarker>(
        m_values.audioMarkers, index, audioMarkersKey, QStringLiteral("removeObjectFromAudioMarkersAtIndex(_:)"),
        [index](const std::shared_ptr<SVAudioMarker> &marker) -> UndoHandler {
            // The handler holds the removed marker, which keeps it alive for as long as the undo
            // step exists and lets undo put the same object back in its place.
            return [marker, index](SVModelObject &target) {
                static_cast<SVAudioObject &>(target).insertObjectInAudioMarkersAtIndex(marker, index);
            };
        });
    dropCachedAudioMarkerTimes();
}

// The file's facts

std::optional<double> SVAudioObject::knownDuration() const
{
    const std::lock_guard<std::mutex> guard(asyncValuesLock());
    return m_duration;
}

// Answers at once when the length is known; otherwise starts the load and blocks until it ends. A
// file that yields no length gives 0. Must not be called with asyncValuesLock() held, since
// knownDuration() takes it.
double SVAudioObject::duration() const
{
    if (const std::optional<double> known = knownDuration())
        return *known;
    // The load only fills in facts on demand, so the getter stays const for its callers.
    const_cast<SVAudioObject *>(this)->loadAsyncValuesWith(document());
    waitForAsyncValues();
    return knownDuration().value_or(0.0);
}

std::optional<bool> SVAudioObject::knownProtectedMediaFile() const
{
    const std::lock_guard<std::mutex> guard(asyncValuesLock());
    return m_isProtected;
}

// Works like duration(): the first call may block on the load. If the load brings no answer, the
// file counts as not protected.
bool SVAudioObject::isProtectedMediaFile() const
{
    if (const std::optional<bool> known = knownProtectedMediaFile())
        return *known;
    const_cast<SVAudioObject *>(this)->loadAsyncValuesWith(document());
    waitForAsyncValues();
    return knownProtectedMediaFile().value_or(false);
}

// Makes the length known without reading the file, so duration() no longer needs a load for it.
// The trim points are not clipped to it here.
void SVAudioObject::setExternalDurationValue(double duration)
{
    const std::lock_guard<std::mutex> guard(asyncValuesLock());
    m_duration = duration;
}

void SVAudioObject::loadAsyncValuesFrom(const QUrl &url)
{
    // The file is read before the lock is taken, so getters and setters are not held up by it.
    const platform::media::AssetFacts asset = platform::media::AssetReader::facts(url.toLocalFile());
    const std::lock_guard<std::mutex> guard(asyncValuesLock());
    // Without audio of a positive length, the length and the trim points stay as they were.
    if (asset.hasAudio && asset.audioEndTime > 0.0) {
        m_duration = asset.audioEndTime;
        // Trim points may have been set before the length was known. With a length of 120, an
        // in-point of 50 stays and an out-point of 200 becomes 120, while an out-point of 0 stays
        // 0 and still means none. The fields are written directly, without undo or change notices.
        m_values.inPoint = ClippedValue(m_values.inPoint, 0.0, asset.audioEndTime);
        m_values.outPoint = ClippedValue(m_values.outPoint, 0.0, asset.audioEndTime);
    }
    // Set even when there is no audio, so that isProtectedMediaFile() has its answer after one
    // load. Either the content or the file name's extension is enough.
    m_isProtected = asset.hasEncryptedAudio || platform::media::AssetReader::hasProtectedAudioExtension(url.fileName());
}

// Forgets the facts, so the next getter that needs one loads again. Trim points that were already
// clipped are not restored.
void SVAudioObject::discardAsyncValues()
{
    const std::lock_guard<std::mutex> guard(asyncValuesLock());
    m_duration.reset();
    m_isProtected.reset();
}

// Credits

void SVAudioObject::updateAudioCredits()
{
    // The suspension is checked before the batch, so a request made while suspended is only
    // counted and never reaches the batch.
    if (suspendUpdateAudioCredits) {
        ++updateAudioCreditRequestCount;
        return;
    }
    if (SVCreditsUpdateBatch::holdBack(SVCreditsUpdateBatch::Kind::audio))
        return;
    postUpdateCredits();
}

// A flag, not a nesting count: one resumeUpdateCredits() ends the suspension however often this
// was called.
void SVAudioObject::suspendUpdateCredits()
{
    suspendUpdateAudioCredits = true;
}

// Five requests made while suspended lead to one notification, and none to no notification. It is
// posted directly, without asking SVCreditsUpdateBatch.
void SVAudioObject::resumeUpdateCredits()
{
    suspendUpdateAudioCredits = false;
    if (updateAudioCreditRequestCount >= 1) {
        updateAudioCreditRequestCount = 0;
        postUpdateCredits();
    }
}

// Links

std::vector<std::shared_ptr<SVModelObject>> SVAudioObject::childObjects() const
{
    std::vector<std::shared_ptr<SVModelObject>> children{m_values.volumeEnvelope};
    children.insert(children.end(), m_values.audioMarkers.begin(), m_values.audioMarkers.end());
    // The envelope may be null, and the callers use each child without checking it.
    std::erase(children, nullptr);
    return children;
}

void SVAudioObject::setDocument(const std::shared_ptr<SVDocument> &document)
{
    // A stashed item ignores the new document entirely: its children, the credits and a waiting
    // load are left alone too.
    if (m_isStashed)
        return;
    // The base class comes first, because startLoadAfterReading() at the end asks document() for
    // the owner.
    SVMediaObject::setDocument(document);
    for (const auto &child : childObjects())
        child->setDocument(document);
    updateAudioCredits();
    startLoadAfterReading();
}

void SVAudioObject::setParentOfChildObjects()
{
    SVMediaObject::setParentOfChildObjects();
    // While a constructor runs, no shared pointer owns the item yet, so lock() gives null and the
    // children get their parent only in a later call.
    if (const std::shared_ptr<platform::Object> self = weak_from_this().lock()) {
        for (const auto &child : childObjects())
            child->setParent(self);
    }
    startLoadAfterReading();
}

void SVAudioObject::startLoadAfterReading()
{
    // A constructor cannot hand the object to the loader, so the load a reader asked for starts as soon as
    // the item is owned.
    if (!m_loadAfterReading || weak_from_this().expired())
        return;
    // The item's own document is preferred, and the one remembered from reading is the fallback.
    // With neither, the request stays pending and the next call of setDocument() or
    // setParentOfChildObjects() tries again.
    std::shared_ptr<SVDocument> owner = document();
    if (!owner)
        owner = m_readingDocument.lock();
    if (!owner)
        return;
    // Cleared before the load starts, so that a later call does not start a second one.
    m_loadAfterReading = false;
    m_readingDocument.reset();
    loadAsyncValuesWith(owner);
}

void SVAudioObject::documentWillClose()
{
    for (const auto &child : childObjects())
        child->documentWillClose();
    SVMediaObject::documentWillClose();
}

// The name wins; without one, the original file's name is used up to its last dot, so
// "song.live.mp3" gives "song.live". With neither a name nor a file URL the result is empty.
QString SVAudioObject::displayName() const
{
    QString shown = name();
    if (shown.isEmpty()) {
        const auto &file = originalFileRef();
        const std::optional<QUrl> url = file ? file->url() : std::nullopt;
        shown = url ? QFileInfo(url->fileName()).completeBaseName() : QString();
    }
    // A name may itself carry an audio extension: "Intro.m4a" is shown as "Intro". The comparison
    // is case-sensitive, so "Intro.M4A" stays as it is.
    for (const QLatin1StringView extension :
         {QLatin1StringView(".mp3"), QLatin1StringView(".aac"), QLatin1StringView(".m4a"), QLatin1StringView(".caf")})
        if (shown.endsWith(extension)) {
            shown.remove(extension);
            // Stops at the first match, so "a.m4a.mp3" becomes "a.m4a" and not "a".
            break;
        }
    return shown;
}
