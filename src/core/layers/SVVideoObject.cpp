#include "SVVideoObject.h"

#include "document/SVMediaFileRef.h"
#include "model/SVAudioMarker.h"
#include "model/SVEnvelope.h"
#include "model/SVPoint.h"
#include "model/SVTransform.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/ValueHelpers.h"
#include "platform/media/AssetReader.h"
#include "platform/media/FrameGrabber.h"

#include <algorithm>
#include <cmath>

namespace {

enum class VideoKey {
    volume,
    volumeEnvelope,
    duckingEnabled,
    duckingFactor,
    fadeinAutomatic,
    fadeinOffset,
    fadeinDuration,
    fadeoutAutomatic,
    fadeoutOffset,
    fadeoutDuration,
    inPoint,
    outPoint,
    loops,
    playbackSpeed,
    audioMarkers,
    duration,
    size,
    orientation,
    isCompatible,
    isConvertible,
};

QString toString(VideoKey key)
{
    switch (key) {
    case VideoKey::volume:
        return QStringLiteral("volume");
    case VideoKey::volumeEnvelope:
        return QStringLiteral("volumeEnvelope");
    case VideoKey::duckingEnabled:
        return QStringLiteral("duckingEnabled");
    case VideoKey::duckingFactor:
        return QStringLiteral("duckingFactor");
    case VideoKey::fadeinAutomatic:
        return QStringLiteral("fadeinAutomatic");
    case VideoKey::fadeinOffset:
        return QStringLiteral("fadeinOffset");
    case VideoKey::fadeinDuration:
        return QStringLiteral("fadeinDuration");
    case VideoKey::fadeoutAutomatic:
        return QStringLiteral("fadeoutAutomatic");
    case VideoKey::fadeoutOffset:
        return QStringLiteral("fadeoutOffset");
    case VideoKey::fadeoutDuration:
        return QStringLiteral("fadeoutDuration");
    case VideoKey::inPoint:
        return QStringLiteral("inPoint");
    case VideoKey::outPoint:
        return QStringLiteral("outPoint");
    case VideoKey::loops:
        return QStringLiteral("loops");
    case VideoKey::playbackSpeed:
        return QStringLiteral("playbackSpeed");
    case VideoKey::audioMarkers:
        return QStringLiteral("markers");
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

// The plain doubles and Booleans of the sound record, in their writing order.
struct DoubleField {
    VideoKey key;
    double SVVideoObject::AudioValues::*field;
};
struct BoolField {
    VideoKey key;
    bool SVVideoObject::AudioValues::*field;
};
using A = SVVideoObject::AudioValues;
constexpr DoubleField soundDoubles[] = {
    {VideoKey::volume, &A::volume},
    {VideoKey::duckingFactor, &A::duckingFactor},
    {VideoKey::fadeinOffset, &A::fadeinOffset},
    {VideoKey::fadeinDuration, &A::fadeinDuration},
    {VideoKey::fadeoutOffset, &A::fadeoutOffset},
    {VideoKey::fadeoutDuration, &A::fadeoutDuration},
    {VideoKey::inPoint, &A::inPoint},
    {VideoKey::outPoint, &A::outPoint},
    {VideoKey::playbackSpeed, &A::playbackSpeed},
};
constexpr BoolField soundBools[] = {
    {VideoKey::duckingEnabled, &A::duckingEnabled},
    {VideoKey::fadeinAutomatic, &A::fadeinAutomatic},
    {VideoKey::fadeoutAutomatic, &A::fadeoutAutomatic},
};

std::shared_ptr<SVEnvelope> defaultVolumeEnvelope()
{
    return std::make_shared<SVEnvelope>(SVEnvelope::PointList{std::make_shared<SVPoint>(0.0, 1.0)});
}

// Below the lower bound gives the lower bound, so it wins when the bounds cross.
double clipped(double value, double lower, double upper)
{
    if (value < lower)
        return lower;
    if (value > upper)
        return upper;
    return value;
}

QString sizeText(const QSizeF &size)
{
    return platform::pointString(QPointF(size.width(), size.height()));
}

QSizeF sizeFromText(const QString &text)
{
    const QPointF point = platform::pointFromString(text).value_or(QPointF());
    return QSizeF(point.x(), point.y());
}

// An archived number or Boolean; none when the key is absent or holds something else.
std::optional<double> archivedNumber(platform::KeyedUnarchiver &coder, VideoKey key)
{
    const QString name = toString(key);
    if (!coder.containsValue(name))
        return std::nullopt;
    try {
        return coder.decodeDouble(name);
    } catch (const platform::CodingError &) {
    }
    try {
        return coder.decodeBool(name) ? 1.0 : 0.0;
    } catch (const platform::CodingError &) {
        return std::nullopt;
    }
}

} // namespace

double SVVideoObject::defaultVolume()
{
    bool isNumber = false;
    const double stored = platform::prefs().value(QStringLiteral("volume")).toDouble(&isNumber);
    return isNumber && stored > 0.01 && stored < 1.0 ? stored : 1.0;
}

qint64 SVVideoObject::orientationForAngle(double degrees)
{
    if (!std::isfinite(degrees))
        return 0;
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
    m_audioValues.volumeEnvelope = defaultVolumeEnvelope();
}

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
    m_audioValues.volumeEnvelope = defaultVolumeEnvelope();
    const platform::KeyedDecodingContainer container = decoder.container();
    for (const DoubleField &entry : soundDoubles) {
        if (const std::optional<double> value = container.decodeIfPresent<double>(toString(entry.key)))
            m_audioValues.*entry.field = *value;
    }
    for (const BoolField &entry : soundBools) {
        if (const std::optional<bool> value = container.decodeIfPresent<bool>(toString(entry.key)))
            m_audioValues.*entry.field = *value;
    }
    if (const std::optional<bool> loops = container.decodeIfPresent<bool>(toString(VideoKey::loops)))
        m_audioOptions.loops = *loops;
    if (auto envelope = container.decodeIfPresent<std::shared_ptr<SVEnvelope>>(toString(VideoKey::volumeEnvelope)))
        m_audioValues.volumeEnvelope = std::move(*envelope);
    if (auto markers =
            container.decodeIfPresent<std::vector<std::shared_ptr<SVAudioMarker>>>(toString(VideoKey::audioMarkers)))
        m_audioValues.audioMarkers = std::move(*markers);

    // All five facts or none; an orientation of 0 means the writer did not know it.
    std::optional<VideoValues> facts;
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
    if (facts && facts->orientation == 0)
        facts.reset();
    m_videoValues = facts;
    if (!facts) {
        m_fixIncorrectOrientation = true;
        m_loadAfterReading = true;
    }
    setParentOfChildObjects();
}

void SVVideoObject::readPlist(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document)
{
    m_audioValues.volumeEnvelope = defaultVolumeEnvelope();
    const auto number = [&plist](VideoKey key) -> std::optional<double> {
        const platform::PlistValue *value = plist.find(toString(key));
        return value && value->isNumber() ? std::optional<double>(value->toReal()) : std::nullopt;
    };
    const auto boolean = [&plist](VideoKey key) -> std::optional<bool> {
        const platform::PlistValue *value = plist.find(toString(key));
        return value && value->type() == platform::PlistValue::Type::boolean ? std::optional<bool>(value->toBool())
                                                                             : std::nullopt;
    };
    // The speed is read as well: a list written with it gives it back.
    for (const DoubleField &entry : soundDoubles) {
        if (const std::optional<double> value = number(entry.key))
            m_audioValues.*entry.field = *value;
    }
    for (const BoolField &entry : soundBools) {
        if (const std::optional<bool> value = boolean(entry.key))
            m_audioValues.*entry.field = *value;
    }
    // Written as a Boolean; older lists hold a number.
    if (const std::optional<bool> loops = boolean(VideoKey::loops))
        m_audioOptions.loops = *loops;
    else if (const std::optional<double> loopsNumber = number(VideoKey::loops))
        m_audioOptions.loops = *loopsNumber != 0.0;
    const std::shared_ptr<platform::Object> self = weak_from_this().lock();
    if (const platform::PlistValue *stored = plist.find(toString(VideoKey::volumeEnvelope));
        stored && stored->dictionaryIf())
        m_audioValues.volumeEnvelope = make<SVEnvelope>(*stored->dictionaryIf(), document, self);
    if (const platform::PlistValue *stored = plist.find(toString(VideoKey::audioMarkers));
        stored && stored->arrayIf()) {
        std::vector<std::shared_ptr<SVAudioMarker>> markers;
        for (const platform::PlistValue &entry : *stored->arrayIf()) {
            if (const platform::PlistDictionary *dictionary = entry.dictionaryIf())
                markers.push_back(make<SVAudioMarker>(*dictionary, document, self));
        }
        m_audioValues.audioMarkers = std::move(markers);
    }

    const platform::PlistValue *size = plist.find(toString(VideoKey::size));
    const std::optional<double> duration = number(VideoKey::duration);
    const std::optional<bool> compatible = boolean(VideoKey::isCompatible);
    const std::optional<bool> convertible = boolean(VideoKey::isConvertible);
    if (duration && size && size->stringIf() && compatible && convertible)
        m_videoValues = VideoValues{*duration, sizeFromText(*size->stringIf()), 0, *compatible, *convertible};
    m_loadAfterReading = !m_videoValues;
}

void SVVideoObject::readArchive(platform::KeyedUnarchiver &coder)
{
    SVAudioMarker::registerArchiveClass();
    // Absent entries keep the starting values: an archive without "volume" must not play silent.
    for (const DoubleField &entry : soundDoubles) {
        if (const std::optional<double> value = archivedNumber(coder, entry.key))
            m_audioValues.*entry.field = *value;
    }
    for (const BoolField &entry : soundBools) {
        if (const std::optional<double> value = archivedNumber(coder, entry.key))
            m_audioValues.*entry.field = *value != 0.0;
    }
    if (const std::optional<double> loops = archivedNumber(coder, VideoKey::loops))
        m_audioOptions.loops = *loops != 0.0;

    const auto object = [&coder](VideoKey key, const QStringList &classes) -> QVariant {
        try {
            return coder.decodeObject(toString(key), classes);
        } catch (const platform::CodingError &) {
            return QVariant();
        }
    };
    m_audioValues.volumeEnvelope = std::dynamic_pointer_cast<SVEnvelope>(
        platform::KeyedUnarchiver::codingObject(object(VideoKey::volumeEnvelope, {QStringLiteral("SVEnvelope")})));
    if (const QVariant stored =
            object(VideoKey::audioMarkers, {QStringLiteral("NSArray"), QStringLiteral("SVAudioMarker")});
        stored.metaType() == QMetaType::fromType<QVariantList>()) {
        std::vector<std::shared_ptr<SVAudioMarker>> markers;
        bool allMarkers = true;
        for (const QVariant &entry : stored.toList()) {
            auto marker = std::dynamic_pointer_cast<SVAudioMarker>(platform::KeyedUnarchiver::codingObject(entry));
            allMarkers = allMarkers && marker;
            markers.push_back(std::move(marker));
        }
        if (allMarkers)
            m_audioValues.audioMarkers = std::move(markers);
    }

    const std::optional<double> duration = archivedNumber(coder, VideoKey::duration);
    const QVariant size = object(VideoKey::size, {QStringLiteral("NSString")});
    const std::optional<double> compatible = archivedNumber(coder, VideoKey::isCompatible);
    const std::optional<double> convertible = archivedNumber(coder, VideoKey::isConvertible);
    if (duration && size.metaType() == QMetaType::fromType<QString>() && compatible && convertible)
        m_videoValues =
            VideoValues{*duration, sizeFromText(size.toString()), 0, *compatible != 0.0, *convertible != 0.0};
    m_loadAfterReading = !m_videoValues;
    setParentOfChildObjects();
}

const platform::PropertyTable &SVVideoObject::staticPropertyTable()
{
    using V = SVVideoObject;
    static const platform::PropertyTable table =
        platform::PropertyTable::derived<V>(SVVisualObject::staticPropertyTable())
            .property(QStringLiteral("volume"), &V::volume, &V::setVolume)
            .property(QStringLiteral("volumeEnvelope"), &V::volumeEnvelope, &V::setVolumeEnvelope)
            .property(QStringLiteral("duckingEnabled"), &V::duckingEnabled, &V::setDuckingEnabled)
            .property(QStringLiteral("duckingFactor"), &V::duckingFactor, &V::setDuckingFactor)
            .property(QStringLiteral("inPoint"), &V::inPoint, &V::setInPoint)
            .property(QStringLiteral("outPoint"), &V::outPoint, &V::setOutPoint)
            .property(QStringLiteral("playbackSpeed"), &V::playbackSpeed, &V::setPlaybackSpeed)
            .property(QStringLiteral("loops"), &V::loops, &V::setLoops)
            .property(QStringLiteral("fadeinOffset"), &V::fadeinOffset, &V::setFadeinOffset)
            .build();
    return table;
}

const platform::PropertyTable &SVVideoObject::propertyTable() const
{
    return staticPropertyTable();
}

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

std::optional<SVVideoObject::VideoValues> SVVideoObject::loadedVideoValues() const
{
    if (std::optional<VideoValues> facts = videoValues())
        return facts;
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

qint64 SVVideoObject::orientation() const
{
    const std::optional<VideoValues> facts = loadedVideoValues();
    return facts ? facts->orientation : 1;
}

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
        if (storedOut > 0.0)
            return clipped(value, 0.0, storedOut);
        return m_videoValues ? clipped(value, 0.0, m_videoValues->duration) : std::max(value, 0.0);
    });
}

double SVVideoObject::outPoint() const
{
    double stored;
    {
        const std::lock_guard<std::mutex> guard(asyncValuesLock());
        stored = m_audioValues.outPoint;
    }
    if (stored != 0.0)
        return stored;
    return duration();
}

void SVVideoObject::setOutPoint(double outPoint)
{
    genericSet(QStringLiteral("outPoint"), outPoint, m_audioValues.outPoint, {}, [this](double value) {
        const std::lock_guard<std::mutex> guard(asyncValuesLock());
        const double lower = value > 0.0 ? m_audioValues.inPoint : 0.0;
        return m_videoValues ? clipped(value, lower, m_videoValues->duration) : std::max(value, lower);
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
    genericSet(QStringLiteral("fadeinOffset"), offset, m_audioValues.fadeinOffset, {},
               [](double value) { return value <= 0.0 ? 0.0 : value; });
}

void SVVideoObject::loadAsyncValuesFrom(const QUrl &url)
{
    const platform::media::AssetFacts asset = platform::media::AssetReader::facts(url.toLocalFile());
    VideoValues facts{0.0, QSizeF(0.0, 0.0), 0, asset.isPlayable, true};
    double angle = 0.0;
    if (asset.hasVideo) {
        facts.duration = asset.videoEndTime;
        facts.size = asset.naturalSize;
        angle = std::isfinite(asset.rotationDegrees) ? asset.rotationDegrees : 0.0;
        facts.orientation = orientationForAngle(angle);
    }

    bool corrected = false;
    {
        const std::lock_guard<std::mutex> guard(asyncValuesLock());
        if (facts.duration > 0.0) {
            m_audioValues.inPoint = clipped(m_audioValues.inPoint, 0.0, facts.duration);
            m_audioValues.outPoint = clipped(m_audioValues.outPoint, 0.0, facts.duration);
        }
        m_videoValues = facts;
        if (m_fixIncorrectOrientation && angle != 0.0) {
            const std::vector<std::shared_ptr<SVTransform>> &keyframes = transforms();
            for (std::size_t index = 0; index < std::min<std::size_t>(2, keyframes.size()); ++index) {
                if (keyframes[index])
                    keyframes[index]->adjustRotation(-angle);
            }
            corrected = true;
        }
        // The stored keyframes are right from now on; a later movie must not be corrected again.
        m_fixIncorrectOrientation = false;
    }
    if (corrected) {
        std::weak_ptr<platform::Object> weakSelf = weak_from_this();
        platform::DispatchQueue::main().async([weakSelf] {
            if (const auto self = std::static_pointer_cast<SVVideoObject>(weakSelf.lock()))
                self->update({UpdateOptions::previewImage, UpdateOptions::previewFile});
        });
    }
}

void SVVideoObject::discardAsyncValues()
{
    setVideoValues(std::nullopt);
}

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

std::optional<QImage> SVVideoObject::createThumbnail() const
{
    const std::optional<QUrl> url = urlForAsyncValues();
    if (!url)
        return std::nullopt;
    // An out point of 0 reads as the duration, loaded here when it is not known yet.
    const double time = (inPoint() + outPoint()) * 0.5;
    const platform::media::FrameGrabber::Result grabbed =
        platform::media::FrameGrabber::frameAt(url->toLocalFile(), time, 256);
    if (!grabbed.image)
        platform::logMedia().error(instanceClassName() +
                                   QStringLiteral(".createThumbnail(): Failed to create thumbnail for ") +
                                   url->toString() + QStringLiteral(" with FrameGrabber. ") + grabbed.error);
    return grabbed.image;
}

std::vector<std::shared_ptr<SVModelObject>> SVVideoObject::soundChildObjects() const
{
    std::vector<std::shared_ptr<SVModelObject>> children{m_audioValues.volumeEnvelope};
    children.insert(children.end(), m_audioValues.audioMarkers.begin(), m_audioValues.audioMarkers.end());
    std::erase(children, nullptr);
    return children;
}

void SVVideoObject::setDocument(const std::shared_ptr<SVDocument> &document)
{
    SVVisualObject::setDocument(document);
    for (const auto &child : soundChildObjects())
        child->setDocument(document);
    startLoadAfterReading();
}

void SVVideoObject::startLoadAfterReading()
{
    // A constructor cannot hand itself to the loader, so the load asked for by a reader starts as soon as the
    // layer is owned and has a document.
    if (!m_loadAfterReading || !document() || weak_from_this().expired())
        return;
    m_loadAfterReading = false;
    loadAsyncValuesWith(document());
}

void SVVideoObject::setParentOfChildObjects()
{
    SVVisualObject::setParentOfChildObjects();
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

void SVVideoObject::encode(platform::StructuredEncoder &encoder) const
{
    SVVisualObject::encode(encoder);
    const AudioValues sound = audioValues();
    const std::optional<VideoValues> facts = videoValues();
    platform::KeyedEncodingContainer &container = encoder.container();
    container.encode(VideoKey::volume, sound.volume);
    container.encodeIfPresent(toString(VideoKey::volumeEnvelope), sound.volumeEnvelope);
    container.encode(VideoKey::duckingEnabled, sound.duckingEnabled);
    container.encode(VideoKey::duckingFactor, sound.duckingFactor);
    container.encode(VideoKey::fadeinAutomatic, sound.fadeinAutomatic);
    container.encode(VideoKey::fadeinOffset, sound.fadeinOffset);
    container.encode(VideoKey::fadeinDuration, sound.fadeinDuration);
    container.encode(VideoKey::fadeoutAutomatic, sound.fadeoutAutomatic);
    container.encode(VideoKey::fadeoutOffset, sound.fadeoutOffset);
    container.encode(VideoKey::fadeoutDuration, sound.fadeoutDuration);
    container.encode(VideoKey::inPoint, sound.inPoint);
    container.encode(VideoKey::outPoint, sound.outPoint);
    container.encode(VideoKey::loops, m_audioOptions.loops);
    container.encode(VideoKey::playbackSpeed, sound.playbackSpeed);
    container.encode(VideoKey::audioMarkers, sound.audioMarkers);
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
    dictionary.insert(toString(VideoKey::volume), sound.volume);
    if (sound.volumeEnvelope)
        dictionary.insert(toString(VideoKey::volumeEnvelope), platform::PlistValue(sound.volumeEnvelope->plist()));
    dictionary.insert(toString(VideoKey::duckingEnabled), sound.duckingEnabled);
    dictionary.insert(toString(VideoKey::duckingFactor), sound.duckingFactor);
    dictionary.insert(toString(VideoKey::fadeinAutomatic), sound.fadeinAutomatic);
    dictionary.insert(toString(VideoKey::fadeinOffset), sound.fadeinOffset);
    dictionary.insert(toString(VideoKey::fadeinDuration), sound.fadeinDuration);
    dictionary.insert(toString(VideoKey::fadeoutAutomatic), sound.fadeoutAutomatic);
    dictionary.insert(toString(VideoKey::fadeoutOffset), sound.fadeoutOffset);
    dictionary.insert(toString(VideoKey::fadeoutDuration), sound.fadeoutDuration);
    dictionary.insert(toString(VideoKey::inPoint), sound.inPoint);
    dictionary.insert(toString(VideoKey::outPoint), sound.outPoint);
    dictionary.insert(toString(VideoKey::loops), m_audioOptions.loops);
    dictionary.insert(toString(VideoKey::playbackSpeed), sound.playbackSpeed);
    platform::PlistArray markers;
    for (const auto &marker : sound.audioMarkers) {
        if (marker)
            markers.push_back(platform::PlistValue(marker->plist()));
    }
    dictionary.insert(toString(VideoKey::audioMarkers), platform::PlistValue(std::move(markers)));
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
    archiver.encode(VideoKey::volume, sound.volume);
    archiver.encode(toString(VideoKey::volumeEnvelope), sound.volumeEnvelope);
    archiver.encode(VideoKey::duckingEnabled, sound.duckingEnabled);
    archiver.encode(VideoKey::duckingFactor, sound.duckingFactor);
    archiver.encode(VideoKey::fadeinAutomatic, sound.fadeinAutomatic);
    archiver.encode(VideoKey::fadeinOffset, sound.fadeinOffset);
    archiver.encode(VideoKey::fadeinDuration, sound.fadeinDuration);
    archiver.encode(VideoKey::fadeoutAutomatic, sound.fadeoutAutomatic);
    archiver.encode(VideoKey::fadeoutOffset, sound.fadeoutOffset);
    archiver.encode(VideoKey::fadeoutDuration, sound.fadeoutDuration);
    archiver.encode(VideoKey::inPoint, sound.inPoint);
    archiver.encode(VideoKey::outPoint, sound.outPoint);
    archiver.encode(VideoKey::loops, m_audioOptions.loops);
    archiver.encode(VideoKey::playbackSpeed, sound.playbackSpeed);
    QVariantList markers;
    for (const auto &marker : sound.audioMarkers)
        markers.append(platform::KeyedArchiver::objectVariant(marker));
    archiver.encode(toString(VideoKey::audioMarkers), QVariant(markers));
    if (facts) {
        archiver.encode(VideoKey::duration, facts->duration);
        archiver.encode(toString(VideoKey::size), sizeText(facts->size));
        archiver.encode(VideoKey::isCompatible, facts->isCompatible);
        archiver.encode(VideoKey::isConvertible, facts->isConvertible);
    }
}

QStringList SVVideoObject::archiveClassChain() const
{
    QStringList chain = SVVisualObject::archiveClassChain();
    if (!chain.contains(QStringLiteral("SVVideoObject")))
        chain.prepend(QStringLiteral("SVVideoObject"));
    return chain;
}

void SVVideoObject::registerArchiveClass()
{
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
    const bool envelope =
        m_audioValues.volumeEnvelope && m_audioValues.volumeEnvelope->upgrade(targetVersion, settings);
    return visual || envelope;
}

std::shared_ptr<SVModelObject> SVVideoObject::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    return std::make_shared<SVVideoObject>(decoder);
}
