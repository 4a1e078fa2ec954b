/*
 * Keeps a movie layer's sound settings and the facts about its file: duration, size, orientation
 * and two capability flags. Three readers take both from stored forms; where the facts are
 * missing, they ask for a load that starts once the layer is owned and has a document. The load
 * reads the file, clips the trim and may turn keyframes on the main queue. Fact accessors start a
 * load themselves and wait for it. Facts and trim points are shared with the loading thread under
 * asyncValuesLock(), which is not recursive, so no method that takes it may be called while it is
 * held.
 */
#include "SVVideoObject.h"

#include "slideshow/SVAudioValuesCoding.h"

#include "document/SVMediaFileRef.h"
#include "model/SVAudioMarker.h"
#include "model/SVEnvelope.h"
#include "model/SVTransform.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/ValueHelpers.h"
#include "platform/media/AssetReader.h"
#include "platform/media/FrameGrabber.h"

#include <algorithm>
#include <cmath>

namespace {

// The movie's facts; the sound settings are stored under the audio items' keys.
enum class VideoKey {
    duration,
    size,
    // Stored in the structured form only; the property list and the keyed archive are written
    // without it and read back as 0.
    orientation,
    isCompatible,
    isConvertible,
};

// These strings are the stored keys, and two of them differ from the enumerator names, so changing
// one makes existing documents lose that fact on reading.
QString toString(VideoKey key)
{
    switch (key) {
    case VideoKey::duration:
        return QStringLiteral("duration");
    case VideoKey::size:
        return QStringLiteral("size");
    case VideoKey::orientation:
        return QStringLiteral("orientation");
    case VideoKey::isCompatible:
        return QStringLiteral("compatible");
    case VideoKey::isConvertible:
        return QStringLiteral("convertible");
    }
    return QString();
}

// What a movie writes after the level, fades and trim; the slide options are not stored for it.
// Older property lists hold "loops" as a number; an archive without an envelope has none.
constexpr SVAudioValuesCoding::ReadRules movieRules{true, true};

// The size is stored as point text, with the width as x and the height as y; sizeFromText is the
// inverse.
QString sizeText(const QSizeF &size)
{
    return platform::pointString(QPointF(size.width(), size.height()));
}

// Text that does not parse gives a size of 0 by 0, which still counts as a present fact and so
// does not cause a load by itself.
QSizeF sizeFromText(const QString &text)
{
    const QPointF point = platform::pointFromString(text).value_or(QPointF());
    return QSizeF(point.x(), point.y());
}

} // namespace

qint64 SVVideoObject::orientationForAngle(double degrees)
{
    // Tested first because converting a NaN or an infinity to an integer is undefined.
    if (!std::isfinite(degrees))
        return 0;
    // Truncation drops the fraction towards zero, so 90.7 counts as 90 and gives 6, while 45
    // matches no case and gives 0, the mark for an unknown orientation.
    switch (static_cast<qint64>(std::trunc(degrees))) {
    case 0:
        return 1;
    case 90:
        return 6;
    case 180:
        return 3;
    case -90:
        return 5;
    default:
        return 0;
    }
}

SVVideoObject::SVVideoObject(const std::shared_ptr<SVDocument> &document,
                             const std::shared_ptr<platform::Object> &parent)
    : SVVisualObject(document, parent)
{
    registerArchiveClass();
}

// No shared pointer owns the layer yet, so the setParentOfChildObjects call inside readStructured
// can neither set parents nor start the load. Both wait for a later call.
SVVideoObject::SVVideoObject(const platform::StructuredDecoder &decoder) : SVVisualObject(decoder)
{
    readStructured(decoder);
}

SVVideoObject::SVVideoObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                             const std::shared_ptr<platform::Object> &parent)
    : SVVisualObject(plist, document, parent)
{
    readPlist(plist, document);
}

SVVideoObject::SVVideoObject(platform::KeyedUnarchiver &coder) : SVVisualObject(coder)
{
    readArchive(coder);
}

SVVideoObject::~SVVideoObject() = default;

void SVVideoObject::readStructured(const platform::StructuredDecoder &decoder)
{
    const platform::KeyedDecodingContainer container = decoder.container();
    SVAudioValuesCoding::decode(container, m_audioValues, m_audioOptions, SVAudioValuesCoding::movieFields());

    // All five facts or none; an orientation of 0 means the writer did not know it.
    std::optional<VideoValues> facts;
    // The nesting stops at the first missing entry, so a partly written set is treated like an
    // absent one.
    if (const auto duration = container.decodeIfPresent<double>(toString(VideoKey::duration))) {
        if (const auto size = container.decodeIfPresent<QString>(toString(VideoKey::size))) {
            if (const auto orientation = container.decodeIfPresent<qint64>(toString(VideoKey::orientation))) {
                if (const auto compatible = container.decodeIfPresent<bool>(toString(VideoKey::isCompatible))) {
                    if (const auto convertible = container.decodeIfPresent<bool>(toString(VideoKey::isConvertible)))
                        facts = VideoValues{*duration, sizeFromText(*size), *orientation, *compatible, *convertible};
                }
            }
        }
    }
    // Facts that came from a property list or a keyed archive carry 0 and are written out that
    // way. Reading them here drops the whole set, and the file is loaded anew.
    if (facts && facts->orientation == 0)
        facts.reset();
    m_videoValues = facts;
    if (!facts) {
        // Tells the coming load to turn the stored keyframes by the movie's own angle; the other
        // two readers do not ask for this.
        m_fixIncorrectOrientation = true;
        m_loadAfterReading = true;
    }
    setParentOfChildObjects();
}

void SVVideoObject::readPlist(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document)
{
    const auto number = [&plist](VideoKey key) { return plist.decodeIfPresent<double>(key); };
    const auto boolean = [&plist](VideoKey key) { return plist.decodeIfPresent<bool>(key); };
    // The speed is read as well: a list written with it gives it back.
    SVAudioValuesCoding::read(plist, m_audioValues, m_audioOptions, SVAudioValuesCoding::movieFields(), document,
                              movieRules);

    const platform::PlistValue *size = plist.find(toString(VideoKey::size));
    const std::optional<double> duration = number(VideoKey::duration);
    const std::optional<bool> compatible = boolean(VideoKey::isCompatible);
    const std::optional<bool> convertible = boolean(VideoKey::isConvertible);
    // All four entries are required and the size must be text. Orientation is set to 0 because
    // this form does not hold it; that alone does not cause a load here.
    if (duration && size && size->stringIf() && compatible && convertible)
        m_videoValues = VideoValues{*duration, sizeFromText(*size->stringIf()), 0, *compatible, *convertible};
    m_loadAfterReading = !m_videoValues;
}

void SVVideoObject::readArchive(platform::KeyedUnarchiver &coder)
{
    // Absent entries keep the starting values: an archive without "volume" must not play silent.
    SVAudioValuesCoding::unarchive(coder, m_audioValues, m_audioOptions, SVAudioValuesCoding::movieFields(),
                                   movieRules);
    const auto object = [&coder](VideoKey key, const QStringList &classes) {
        return coder.decodeObjectIfPresent(key, classes);
    };

    const std::optional<double> duration = coder.decodeIfPresent<double>(VideoKey::duration);
    const QVariant size = object(VideoKey::size, {QStringLiteral("NSString")});
    // The flags are read as numbers, and any value other than zero counts as true.
    const std::optional<double> compatible = coder.decodeIfPresent<double>(VideoKey::isCompatible);
    const std::optional<double> convertible = coder.decodeIfPresent<double>(VideoKey::isConvertible);
    // The type test rejects an absent size as well as one of another class; the facts then stay
    // unset and a load is asked for.
    if (duration && size.metaType() == QMetaType::fromType<QString>() && compatible && convertible)
        m_videoValues =
            VideoValues{*duration, sizeFromText(size.toString()), 0, *compatible != 0.0, *convertible != 0.0};
    m_loadAfterReading = !m_videoValues;
    setParentOfChildObjects();
}

// Extends the visual object's table with the sound and trim properties and is built once, on first
// use. The names are the same strings the setters pass to genericSet and have to stay in step with
// them. The upper limit of 20 seconds for fadeinOffset stands only here; its setter bounds the
// value from below alone.
const platform::PropertyTable &SVVideoObject::staticPropertyTable()
{
    using V = SVVideoObject;
    static const platform::PropertyTable table =
        platform::PropertyTable::derived<V>(SVVisualObject::staticPropertyTable())
            .property(QStringLiteral("volume"), &V::volume, &V::setVolume)
            .withTraits(volumeTraits())
            .property(QStringLiteral("volumeEnvelope"), &V::volumeEnvelope, &V::setVolumeEnvelope)
            .animated()
            .property(QStringLiteral("duckingEnabled"), &V::duckingEnabled, &V::setDuckingEnabled)
            .property(QStringLiteral("duckingFactor"), &V::duckingFactor, &V::setDuckingFactor)
            .withTraits(duckingFactorTraits())
            .property(QStringLiteral("inPoint"), &V::inPoint, &V::setInPoint)
            .property(QStringLiteral("outPoint"), &V::outPoint, &V::setOutPoint)
            .property(QStringLiteral("playbackSpeed"), &V::playbackSpeed, &V::setPlaybackSpeed)
            .property(QStringLiteral("loops"), &V::loops, &V::setLoops)
            .property(QStringLiteral("fadeinOffset"), &V::fadeinOffset, &V::setFadeinOffset)
            .ranging(0.0, 20.0)
            .inUnit(QStringLiteral("s"))
            .build();
    return table;
}

const platform::PropertyTable &SVVideoObject::propertyTable() const
{
    return staticPropertyTable();
}

// Returns a copy made under the lock, so the encoders work on one consistent set even if a load
// clips the trim meanwhile.
SVVideoObject::AudioValues SVVideoObject::audioValues() const
{
    const std::lock_guard<std::mutex> guard(asyncValuesLock());
    return m_audioValues;
}

void SVVideoObject::setAudioValues(AudioValues values)
{
    const std::lock_guard<std::mutex> guard(asyncValuesLock());
    m_audioValues = std::move(values);
}

std::optional<SVVideoObject::VideoValues> SVVideoObject::videoValues() const
{
    const std::lock_guard<std::mutex> guard(asyncValuesLock());
    return m_videoValues;
}

void SVVideoObject::setVideoValues(const std::optional<VideoValues> &values)
{
    const std::lock_guard<std::mutex> guard(asyncValuesLock());
    m_videoValues = values;
}

// Returns known facts at once; otherwise starts a load and blocks until it ends. The result can
// still be empty, for which each accessor below has its own fallback. Never call it with
// asyncValuesLock() held: videoValues() takes the same lock.
std::optional<SVVideoObject::VideoValues> SVVideoObject::loadedVideoValues() const
{
    if (std::optional<VideoValues> facts = videoValues())
        return facts;
    // The cast lets const accessors load on demand; the load fills in facts and may also clip the
    // trim points.
    const_cast<SVVideoObject *>(this)->loadAsyncValuesWith(document());
    waitForAsyncValues();
    return videoValues();
}

double SVVideoObject::duration() const
{
    const std::optional<VideoValues> facts = loadedVideoValues();
    return facts ? facts->duration : 0.0;
}

QSizeF SVVideoObject::size() const
{
    const std::optional<VideoValues> facts = loadedVideoValues();
    return facts ? facts->size : QSizeF(0.0, 0.0);
}

// Without facts the answer is 1, the value of an unrotated movie. Known facts can still hold 0,
// after reading a form without orientation or for an angle that has no case.
qint64 SVVideoObject::orientation() const
{
    const std::optional<VideoValues> facts = loadedVideoValues();
    return facts ? facts->orientation : 1;
}

// False also when the facts could not be had, so the answer does not tell an unplayable movie from
// an unknown one.
bool SVVideoObject::isCompatible() const
{
    const std::optional<VideoValues> facts = loadedVideoValues();
    return facts && facts->isCompatible;
}

bool SVVideoObject::isConvertible() const
{
    const std::optional<VideoValues> facts = loadedVideoValues();
    return facts && facts->isConvertible;
}

double SVVideoObject::volume() const
{
    return m_audioValues.volume;
}

void SVVideoObject::setVolume(double volume)
{
    genericSet(QStringLiteral("volume"), volume, m_audioValues.volume);
}

void SVVideoObject::setVolumeEnvelope(const std::shared_ptr<SVEnvelope> &envelope)
{
    genericSetOptional(QStringLiteral("volumeEnvelope"), envelope, m_audioValues.volumeEnvelope);
}

bool SVVideoObject::duckingEnabled() const
{
    return m_audioValues.duckingEnabled;
}

void SVVideoObject::setDuckingEnabled(bool enabled)
{
    genericSet(QStringLiteral("duckingEnabled"), enabled, m_audioValues.duckingEnabled);
}

double SVVideoObject::duckingFactor() const
{
    return m_audioValues.duckingFactor;
}

void SVVideoObject::setDuckingFactor(double factor)
{
    genericSet(QStringLiteral("duckingFactor"), factor, m_audioValues.duckingFactor);
}

// Locked because loadAsyncValuesFrom may clip the trim points from its loading thread.
double SVVideoObject::inPoint() const
{
    const std::lock_guard<std::mutex> guard(asyncValuesLock());
    return m_audioValues.inPoint;
}

void SVVideoObject::setInPoint(double inPoint)
{
    // The duration bounds the point only when it is known: a trim set before the load is kept, and the
    // load clips it once the movie is known.
    genericSet(QStringLiteral("inPoint"), inPoint, m_audioValues.inPoint, {}, [this](double value) {
        const std::lock_guard<std::mutex> guard(asyncValuesLock());
        const double storedOut = m_audioValues.outPoint;
        // A stored out point of 0 stands for the end of the movie and is no bound. With an out
        // point of 8, a value of 10 becomes 8; with 0 and a known duration of 12, 15 becomes 12;
        // with neither, 15 is kept.
        if (storedOut > 0.0)
            return ClippedValue(value, 0.0, storedOut);
        // Reads the stored facts directly, since duration() would take the held lock again and
        // could start a load.
        return m_videoValues ? ClippedValue(value, 0.0, m_videoValues->duration) : std::max(value, 0.0);
    });
}

double SVVideoObject::outPoint() const
{
    // The inner block releases the lock before duration() is called, which takes it again and may
    // wait for a load.
    double stored;
    {
        const std::lock_guard<std::mutex> guard(asyncValuesLock());
        stored = m_audioValues.outPoint;
    }
    // 0 means that no end was set, so the trim follows the movie's full length.
    if (stored != 0.0)
        return stored;
    return duration();
}

void SVVideoObject::setOutPoint(double outPoint)
{
    genericSet(QStringLiteral("outPoint"), outPoint, m_audioValues.outPoint, {}, [this](double value) {
        const std::lock_guard<std::mutex> guard(asyncValuesLock());
        // A positive end may not fall before the in point, while 0 or less has to pass below it to
        // restore "until the end". With an in point of 3 and a duration of 12, 2 becomes 3, 20
        // becomes 12, and both 0 and -1 become 0.
        const double lower = value > 0.0 ? m_audioValues.inPoint : 0.0;
        return m_videoValues ? ClippedValue(value, lower, m_videoValues->duration) : std::max(value, lower);
    });
}

double SVVideoObject::playbackSpeed() const
{
    return m_audioValues.playbackSpeed;
}

void SVVideoObject::setPlaybackSpeed(double speed)
{
    genericSet(QStringLiteral("playbackSpeed"), speed, m_audioValues.playbackSpeed);
}

void SVVideoObject::setLoops(bool loops)
{
    genericSet(QStringLiteral("loops"), loops, m_audioOptions.loops);
}

double SVVideoObject::fadeinOffset() const
{
    return m_audioValues.fadeinOffset;
}

void SVVideoObject::setFadeinOffset(double offset)
{
    // The adjusting function turns negative offsets into 0 and leaves larger ones as they are.
    genericSet(QStringLiteral("fadeinOffset"), offset, m_audioValues.fadeinOffset, {},
               [](double value) { return value <= 0.0 ? 0.0 : value; });
}

// Reads the file before taking the lock, so other threads are not held up by file access. Facts,
// trim and the correction flag then change together under one lock, and the keyframes follow later
// on the main queue.
void SVVideoObject::loadAsyncValuesFrom(const QUrl &url)
{
    const platform::media::AssetFacts asset = platform::media::AssetReader::facts(url.toLocalFile());
    // These values remain for a file without video: no duration, no size and orientation 0. They
    // are stored all the same, so later accessors find facts and do not load again.
    VideoValues facts{0.0, QSizeF(0.0, 0.0), 0, asset.isPlayable, true};
    double angle = 0.0;
    if (asset.hasVideo) {
        facts.duration = asset.videoEndTime;
        facts.size = asset.naturalSize;
        // An angle that is not finite becomes 0, which also rules out the keyframe correction
        // below.
        angle = std::isfinite(asset.rotationDegrees) ? asset.rotationDegrees : 0.0;
        facts.orientation = orientationForAngle(angle);
    }

    bool corrected = false;
    {
        const std::lock_guard<std::mutex> guard(asyncValuesLock());
        // Clipping to a duration of 0 would wipe the trim, so it is left alone then. With a
        // duration of 10, an in point of 2 stays and an out point of 15 becomes 10; an out point
        // of 0 stays 0 and keeps its meaning.
        if (facts.duration > 0.0) {
            m_audioValues.inPoint = ClippedValue(m_audioValues.inPoint, 0.0, facts.duration);
            m_audioValues.outPoint = ClippedValue(m_audioValues.outPoint, 0.0, facts.duration);
        }
        m_videoValues = facts;
        // Has to be worked out before the flag is cleared below.
        corrected = m_fixIncorrectOrientation && angle != 0.0;
        // The stored keyframes are right from now on; a later movie must not be corrected again.
        m_fixIncorrectOrientation = false;
    }
    if (corrected) {
        // The keyframes are the main thread's: they are turned there, never from this loading thread.
        std::weak_ptr<platform::Object> weakSelf = weak_from_this();
        // The queued task holds only a weak pointer, so it does not keep the layer alive and does
        // nothing if the layer is gone by then.
        platform::DispatchQueue::main().async([weakSelf, angle] {
            const auto self = std::static_pointer_cast<SVVideoObject>(weakSelf.lock());
            if (!self)
                return;
            const std::vector<std::shared_ptr<SVTransform>> &keyframes = self->transforms();
            // At most the first two keyframes are turned, fewer if the list is shorter. For a
            // movie rotated by 90 degrees each of them is adjusted by -90.
            for (std::size_t index = 0; index < std::min<std::size_t>(2, keyframes.size()); ++index) {
                if (keyframes[index])
                    keyframes[index]->adjustRotation(-angle);
            }
            // Asked for after the turn, so that the previews are not made from the old rotation.
            self->update({UpdateOptions::previewImage, UpdateOptions::previewFile});
        });
    }
}

// Drops the facts only; sound settings and trim stay. The next accessor that needs a fact loads it
// again.
void SVVideoObject::discardAsyncValues()
{
    setVideoValues(std::nullopt);
}

// Refreshes only the compatible flag, and only when facts are already known; it never creates
// facts or starts a load. The file is read before the lock is taken.
void SVVideoObject::checkEncoding()
{
    const std::shared_ptr<SVMediaFileRef> &fileRef = workingFileRef();
    if (!fileRef)
        return;
    const std::optional<QUrl> url = fileRef->url();
    if (!url)
        return;
    const platform::media::AssetFacts asset = platform::media::AssetReader::facts(url->toLocalFile());
    // Export decodes the movie as playback does, so a playable movie is also exportable here.
    const std::lock_guard<std::mutex> guard(asyncValuesLock());
    if (m_videoValues)
        m_videoValues->isCompatible = asset.isPlayable;
}

// Adds the movie's address to the base source; createThumbnail returns nothing without it.
SVVideoObject::ThumbnailSource SVVideoObject::thumbnailSource() const
{
    ThumbnailSource source = SVVisualObject::thumbnailSource();
    source.mediaURL = urlForAsyncValues();
    return source;
}

std::optional<QImage> SVVideoObject::createThumbnail(const ThumbnailSource &source) const
{
    const std::optional<QUrl> &url = source.mediaURL;
    if (!url)
        return std::nullopt;
    // An out point of 0 reads as the duration, loaded here when it is not known yet.
    const double time = (inPoint() + outPoint()) * 0.5;
    const platform::media::FrameGrabber::Result grabbed =
        platform::media::FrameGrabber::frameAt(url->toLocalFile(), time, 256);
    // A failed grab is logged and the empty image returned, so the caller has to expect no
    // thumbnail.
    if (!grabbed.image)
        platform::logMedia().error(instanceClassName() +
                                   QStringLiteral(".createThumbnail(): Failed to create thumbnail for ") +
                                   url->toString() + QStringLiteral(" with FrameGrabber. ") + grabbed.error);
    return grabbed.image;
}

// The single list of objects owned through the sound settings; document, parent and closing are
// passed on to whatever it returns.
std::vector<std::shared_ptr<SVModelObject>> SVVideoObject::soundChildObjects() const
{
    return SVAudioValuesCoding::movieFields().children(m_audioValues, m_audioOptions);
}

void SVVideoObject::setDocument(const std::shared_ptr<SVDocument> &document)
{
    // The base class comes first because startLoadAfterReading tests document(), which has to be
    // the new one by then.
    SVVisualObject::setDocument(document);
    for (const auto &child : soundChildObjects())
        child->setDocument(document);
    startLoadAfterReading();
}

// Called after both a change of document and a change of parents, since either can be the last
// condition to be met. Calls that come too early leave the request standing.
void SVVideoObject::startLoadAfterReading()
{
    // A constructor cannot hand itself to the loader, so the load asked for by a reader starts as soon as the
    // layer is owned and has a document.
    if (!m_loadAfterReading || !document() || weak_from_this().expired())
        return;
    // Cleared before the load starts, so a further call does not start a second one for the same
    // request.
    m_loadAfterReading = false;
    loadAsyncValuesWith(document());
}

void SVVideoObject::setParentOfChildObjects()
{
    SVVisualObject::setParentOfChildObjects();
    // Empty during construction; the parents are set only when this is called again on an owned
    // layer.
    if (const std::shared_ptr<platform::Object> self = weak_from_this().lock()) {
        for (const auto &child : soundChildObjects())
            child->setParent(self);
    }
    startLoadAfterReading();
}

void SVVideoObject::documentWillClose()
{
    for (const auto &child : soundChildObjects())
        child->documentWillClose();
    SVVisualObject::documentWillClose();
}

// Writes the facts as they stand and does not wait for a load. If they are unknown, all five
// entries are left out, and readStructured asks for a load on reading.
void SVVideoObject::encode(platform::StructuredEncoder &encoder) const
{
    SVVisualObject::encode(encoder);
    const AudioValues sound = audioValues();
    const std::optional<VideoValues> facts = videoValues();
    platform::KeyedEncodingContainer &container = encoder.container();
    SVAudioValuesCoding::movieFields().encode(container, sound, m_audioOptions);
    if (facts) {
        container.encode(VideoKey::duration, facts->duration);
        container.encode(VideoKey::size, sizeText(facts->size));
        container.encode(VideoKey::orientation, facts->orientation);
        container.encode(VideoKey::isCompatible, facts->isCompatible);
        container.encode(VideoKey::isConvertible, facts->isConvertible);
    }
}

platform::PlistDictionary SVVideoObject::plist() const
{
    platform::PlistDictionary dictionary = SVVisualObject::plist();
    const AudioValues sound = audioValues();
    const std::optional<VideoValues> facts = videoValues();
    SVAudioValuesCoding::movieFields().write(dictionary, sound, m_audioOptions);
    // Orientation is not written here, which is why readPlist fills in 0.
    if (facts) {
        dictionary.insert(toString(VideoKey::duration), facts->duration);
        dictionary.insert(toString(VideoKey::size), sizeText(facts->size));
        dictionary.insert(toString(VideoKey::isCompatible), facts->isCompatible);
        dictionary.insert(toString(VideoKey::isConvertible), facts->isConvertible);
    }
    return dictionary;
}

void SVVideoObject::encodeWith(platform::KeyedArchiver &archiver) const
{
    SVVisualObject::encodeWith(archiver);
    const AudioValues sound = audioValues();
    const std::optional<VideoValues> facts = videoValues();
    SVAudioValuesCoding::archive(archiver, sound, m_audioOptions, SVAudioValuesCoding::movieFields());
    // As in the property list, the facts go in without the orientation or not at all; readArchive
    // takes their absence as a request to load.
    if (facts) {
        archiver.encode(VideoKey::duration, facts->duration);
        archiver.encode(toString(VideoKey::size), sizeText(facts->size));
        archiver.encode(VideoKey::isCompatible, facts->isCompatible);
        archiver.encode(VideoKey::isConvertible, facts->isConvertible);
    }
}

// This class goes to the front of the chain, ahead of its base classes; the test keeps it from
// being entered twice.
QStringList SVVideoObject::archiveClassChain() const
{
    QStringList chain = SVVisualObject::archiveClassChain();
    if (!chain.contains(QStringLiteral("SVVideoObject")))
        chain.prepend(QStringLiteral("SVVideoObject"));
    return chain;
}

void SVVideoObject::registerArchiveClass()
{
    // A static local, so the class is registered once although each newly made layer calls this.
    static const bool registered =
        (SVModelObject::registerArchiveClass<SVVideoObject>(
             {QStringLiteral("SVVideoObject"), QStringLiteral("SVVisualObject"), QStringLiteral("SVMediaObject"),
              QStringLiteral("SVModelObject"), QStringLiteral("NSObject")}),
         true);
    Q_UNUSED(registered);
}

bool SVVideoObject::upgrade(qint64 targetVersion, const std::shared_ptr<SVSettings> &settings)
{
    const bool visual = SVVisualObject::upgrade(targetVersion, settings);
    // Evaluated into its own variable: placed directly in the || below, the envelope's upgrade
    // would be skipped whenever the visual part reported a change.
    const bool envelope =
        m_audioValues.volumeEnvelope && m_audioValues.volumeEnvelope->upgrade(targetVersion, settings);
    return visual || envelope;
}

// Builds the layer through the structured constructor, so a result without usable facts carries
// its own request to load.
std::shared_ptr<SVModelObject> SVVideoObject::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    return std::make_shared<SVVideoObject>(decoder);
}
