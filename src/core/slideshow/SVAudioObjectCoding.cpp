#include "SVAudioObject.h"

#include "model/SVAudioMarker.h"
#include "model/SVEnvelope.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"

#include <algorithm>

namespace {

// The stored keys; only the marker list is stored under another name than its property.
enum class AudioKey {
    duration,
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
    playbackSpeed,
    audioMarkers,
    loops,
    linkedToSlides,
    lockedTiming,
    name,
    artists,
    album,
    urls,
};

QString toString(AudioKey key)
{
    switch (key) {
    case AudioKey::duration:
        return QStringLiteral("duration");
    case AudioKey::volume:
        return QStringLiteral("volume");
    case AudioKey::volumeEnvelope:
        return QStringLiteral("volumeEnvelope");
    case AudioKey::duckingEnabled:
        return QStringLiteral("duckingEnabled");
    case AudioKey::duckingFactor:
        return QStringLiteral("duckingFactor");
    case AudioKey::fadeinAutomatic:
        return QStringLiteral("fadeinAutomatic");
    case AudioKey::fadeinOffset:
        return QStringLiteral("fadeinOffset");
    case AudioKey::fadeinDuration:
        return QStringLiteral("fadeinDuration");
    case AudioKey::fadeoutAutomatic:
        return QStringLiteral("fadeoutAutomatic");
    case AudioKey::fadeoutOffset:
        return QStringLiteral("fadeoutOffset");
    case AudioKey::fadeoutDuration:
        return QStringLiteral("fadeoutDuration");
    case AudioKey::inPoint:
        return QStringLiteral("inPoint");
    case AudioKey::outPoint:
        return QStringLiteral("outPoint");
    case AudioKey::playbackSpeed:
        return QStringLiteral("playbackSpeed");
    case AudioKey::audioMarkers:
        return QStringLiteral("markers");
    case AudioKey::loops:
        return QStringLiteral("loops");
    case AudioKey::linkedToSlides:
        return QStringLiteral("linkedToSlides");
    case AudioKey::lockedTiming:
        return QStringLiteral("lockedTiming");
    case AudioKey::name:
        return QStringLiteral("name");
    case AudioKey::artists:
        return QStringLiteral("artists");
    case AudioKey::album:
        return QStringLiteral("album");
    case AudioKey::urls:
        return QStringLiteral("urls");
    }
    return QString();
}

// The plain reals and Booleans, in their writing order; "loops", "linkedToSlides" and "lockedTiming" live
// in the options.
using V = SVAudioObject::Values;
using O = SVAudioObject::Options;
struct DoubleField {
    AudioKey key;
    double V::*field;
};
struct BoolField {
    AudioKey key;
    bool V::*field;
};
struct OptionField {
    AudioKey key;
    bool O::*field;
};
constexpr BoolField soundBools[] = {
    {AudioKey::duckingEnabled, &V::duckingEnabled},
    {AudioKey::fadeinAutomatic, &V::fadeinAutomatic},
    {AudioKey::fadeoutAutomatic, &V::fadeoutAutomatic},
};
constexpr DoubleField soundDoubles[] = {
    {AudioKey::volume, &V::volume},
    {AudioKey::duckingFactor, &V::duckingFactor},
    {AudioKey::fadeinOffset, &V::fadeinOffset},
    {AudioKey::fadeinDuration, &V::fadeinDuration},
    {AudioKey::fadeoutOffset, &V::fadeoutOffset},
    {AudioKey::fadeoutDuration, &V::fadeoutDuration},
    {AudioKey::inPoint, &V::inPoint},
    {AudioKey::outPoint, &V::outPoint},
    {AudioKey::playbackSpeed, &V::playbackSpeed},
};
constexpr OptionField optionBools[] = {
    {AudioKey::loops, &O::loops},
    {AudioKey::linkedToSlides, &O::linkedToSlides},
    {AudioKey::lockedTiming, &O::lockedTiming},
};

// Archives may hold items before any item was made in this process.
const bool archiveClassRegistered = (SVAudioObject::registerArchiveClass(), true);

void sortByTime(std::vector<std::shared_ptr<SVAudioMarker>> &markers)
{
    std::stable_sort(markers.begin(), markers.end(),
                     [](const auto &a, const auto &b) { return a && b && a->time() < b->time(); });
}

QVariantList stringObjects(const QStringList &strings)
{
    QVariantList objects;
    for (const QString &string : strings)
        objects.append(QVariant(string));
    return objects;
}

platform::PlistValue plistStrings(const QStringList &strings)
{
    return platform::PlistValue(platform::PlistArray(strings.begin(), strings.end()));
}

// Lists whose every element is a string; none otherwise.
std::optional<QStringList> plistStrings(const platform::PlistValue *value)
{
    const platform::PlistArray *array = value ? value->arrayIf() : nullptr;
    if (!array)
        return std::nullopt;
    QStringList strings;
    for (const platform::PlistValue &entry : *array) {
        if (!entry.stringIf())
            return std::nullopt;
        strings.append(*entry.stringIf());
    }
    return strings;
}

std::optional<QStringList> archivedStrings(const QVariant &object)
{
    if (object.metaType() != QMetaType::fromType<QVariantList>())
        return std::nullopt;
    QStringList strings;
    for (const QVariant &entry : object.toList()) {
        if (entry.metaType() != QMetaType::fromType<QString>())
            return std::nullopt;
        strings.append(entry.toString());
    }
    return strings;
}

} // namespace

void SVAudioObject::registerArchiveClass()
{
    Q_UNUSED(archiveClassRegistered);
    static const bool registered = (SVModelObject::registerArchiveClass<SVAudioObject>(
                                        {QStringLiteral("SVAudioObject"), QStringLiteral("SVMediaObject"),
                                         QStringLiteral("SVModelObject"), QStringLiteral("NSObject")}),
                                    true);
    Q_UNUSED(registered);
}

std::shared_ptr<SVModelObject> SVAudioObject::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    return std::make_shared<SVAudioObject>(decoder);
}

// Structured road

void SVAudioObject::encode(platform::StructuredEncoder &encoder) const
{
    SVMediaObject::encode(encoder);
    const Values stored = values();
    platform::KeyedEncodingContainer &container = encoder.container();
    container.encode(AudioKey::volume, stored.volume);
    container.encodeIfPresent(toString(AudioKey::volumeEnvelope), stored.volumeEnvelope);
    container.encode(AudioKey::duckingEnabled, stored.duckingEnabled);
    container.encode(AudioKey::duckingFactor, stored.duckingFactor);
    container.encode(AudioKey::fadeinAutomatic, stored.fadeinAutomatic);
    container.encode(AudioKey::fadeinOffset, stored.fadeinOffset);
    container.encode(AudioKey::fadeinDuration, stored.fadeinDuration);
    container.encode(AudioKey::fadeoutAutomatic, stored.fadeoutAutomatic);
    container.encode(AudioKey::fadeoutOffset, stored.fadeoutOffset);
    container.encode(AudioKey::fadeoutDuration, stored.fadeoutDuration);
    container.encode(AudioKey::inPoint, stored.inPoint);
    container.encode(AudioKey::outPoint, stored.outPoint);
    container.encode(AudioKey::playbackSpeed, stored.playbackSpeed);
    container.encode(AudioKey::audioMarkers, stored.audioMarkers);
    for (const OptionField &entry : optionBools)
        container.encode(entry.key, m_options.*entry.field);
    container.encode(AudioKey::name, m_metadata.name);
    container.encode(AudioKey::artists, m_metadata.artists);
    container.encode(AudioKey::album, m_metadata.album);
    container.encode(AudioKey::urls, m_metadata.urls);
    if (const std::optional<double> known = knownDuration())
        container.encode(AudioKey::duration, *known);
}

void SVAudioObject::readStructured(const platform::StructuredDecoder &decoder)
{
    const platform::KeyedDecodingContainer container = decoder.container();
    for (const DoubleField &entry : soundDoubles) {
        if (const std::optional<double> value = container.decodeIfPresent<double>(entry.key))
            m_values.*entry.field = *value;
    }
    for (const BoolField &entry : soundBools) {
        if (const std::optional<bool> value = container.decodeIfPresent<bool>(entry.key))
            m_values.*entry.field = *value;
    }
    if (auto envelope = container.decodeIfPresent<std::shared_ptr<SVEnvelope>>(AudioKey::volumeEnvelope))
        m_values.volumeEnvelope = std::move(*envelope);
    if (auto markers = container.decodeIfPresent<std::vector<std::shared_ptr<SVAudioMarker>>>(AudioKey::audioMarkers)) {
        sortByTime(*markers);
        m_values.audioMarkers = std::move(*markers);
    }
    for (const OptionField &entry : optionBools) {
        if (const std::optional<bool> value = container.decodeIfPresent<bool>(entry.key))
            m_options.*entry.field = *value;
    }
    m_metadata.name = container.decodeIfPresent<QString>(AudioKey::name).value_or(QString());
    m_metadata.artists = container.decodeIfPresent<QStringList>(AudioKey::artists).value_or(QStringList());
    m_metadata.album = container.decodeIfPresent<QString>(AudioKey::album).value_or(QString());
    m_metadata.urls = container.decodeIfPresent<QStringList>(AudioKey::urls).value_or(QStringList());
    m_duration = container.decodeIfPresent<double>(AudioKey::duration);
    m_loadAfterReading = !m_duration;
    m_readingDocument = codingDocumentIn(decoder.userInfo());
    setParentOfChildObjects();
}

// Property-list road

platform::PlistDictionary SVAudioObject::plist() const
{
    platform::PlistDictionary dictionary = SVMediaObject::plist();
    const Values stored = values();
    if (const std::optional<double> known = knownDuration())
        dictionary.insert(toString(AudioKey::duration), *known);
    if (stored.volumeEnvelope)
        dictionary.insert(toString(AudioKey::volumeEnvelope), platform::PlistValue(stored.volumeEnvelope->plist()));
    dictionary.insert(toString(AudioKey::volume), stored.volume);
    dictionary.insert(toString(AudioKey::duckingEnabled), stored.duckingEnabled);
    dictionary.insert(toString(AudioKey::duckingFactor), stored.duckingFactor);
    dictionary.insert(toString(AudioKey::fadeinAutomatic), stored.fadeinAutomatic);
    dictionary.insert(toString(AudioKey::fadeinOffset), stored.fadeinOffset);
    dictionary.insert(toString(AudioKey::fadeinDuration), stored.fadeinDuration);
    dictionary.insert(toString(AudioKey::fadeoutAutomatic), stored.fadeoutAutomatic);
    dictionary.insert(toString(AudioKey::fadeoutOffset), stored.fadeoutOffset);
    dictionary.insert(toString(AudioKey::fadeoutDuration), stored.fadeoutDuration);
    dictionary.insert(toString(AudioKey::inPoint), stored.inPoint);
    dictionary.insert(toString(AudioKey::outPoint), stored.outPoint);
    // Kept on this road too: a copy or a pasted item must not lose its speed.
    dictionary.insert(toString(AudioKey::playbackSpeed), stored.playbackSpeed);
    platform::PlistArray markers;
    for (const auto &marker : stored.audioMarkers) {
        if (marker)
            markers.push_back(platform::PlistValue(marker->plist()));
    }
    dictionary.insert(toString(AudioKey::audioMarkers), platform::PlistValue(std::move(markers)));
    for (const OptionField &entry : optionBools)
        dictionary.insert(toString(entry.key), m_options.*entry.field);
    dictionary.insert(toString(AudioKey::name), m_metadata.name);
    dictionary.insert(toString(AudioKey::artists), plistStrings(m_metadata.artists));
    dictionary.insert(toString(AudioKey::album), m_metadata.album);
    dictionary.insert(toString(AudioKey::urls), plistStrings(m_metadata.urls));
    return dictionary;
}

void SVAudioObject::readPlist(const platform::PlistDictionary &plist)
{
    const auto number = [&plist](AudioKey key) -> std::optional<double> {
        const platform::PlistValue *value = plist.find(toString(key));
        return value && value->isNumber() ? std::optional<double>(value->toReal()) : std::nullopt;
    };
    const auto boolean = [&plist](AudioKey key) -> std::optional<bool> {
        const platform::PlistValue *value = plist.find(toString(key));
        return value && value->type() == platform::PlistValue::Type::boolean ? std::optional<bool>(value->toBool())
                                                                             : std::nullopt;
    };
    const auto string = [&plist](AudioKey key) -> std::optional<QString> {
        const platform::PlistValue *value = plist.find(toString(key));
        return value && value->stringIf() ? std::optional<QString>(*value->stringIf()) : std::nullopt;
    };
    for (const DoubleField &entry : soundDoubles) {
        if (const std::optional<double> value = number(entry.key))
            m_values.*entry.field = *value;
    }
    for (const BoolField &entry : soundBools) {
        if (const std::optional<bool> value = boolean(entry.key))
            m_values.*entry.field = *value;
    }
    for (const OptionField &entry : optionBools) {
        if (const std::optional<bool> value = boolean(entry.key))
            m_options.*entry.field = *value;
    }
    const std::shared_ptr<SVDocument> document = m_readingDocument.lock();
    if (const platform::PlistValue *stored = plist.find(toString(AudioKey::volumeEnvelope));
        stored && stored->dictionaryIf())
        m_values.volumeEnvelope = make<SVEnvelope>(*stored->dictionaryIf(), document, nullptr);
    if (const platform::PlistValue *stored = plist.find(toString(AudioKey::audioMarkers));
        stored && stored->arrayIf()) {
        std::vector<std::shared_ptr<SVAudioMarker>> markers;
        for (const platform::PlistValue &entry : *stored->arrayIf()) {
            if (const platform::PlistDictionary *dictionary = entry.dictionaryIf())
                markers.push_back(make<SVAudioMarker>(*dictionary, document, nullptr));
        }
        m_values.audioMarkers = std::move(markers);
    }
    m_metadata.name = string(AudioKey::name).value_or(QString());
    m_metadata.album = string(AudioKey::album).value_or(QString());
    m_metadata.artists = plistStrings(plist.find(toString(AudioKey::artists))).value_or(QStringList());
    m_metadata.urls = plistStrings(plist.find(toString(AudioKey::urls))).value_or(QStringList());
    m_duration = number(AudioKey::duration);
    m_loadAfterReading = !m_duration;
}

// Keyed-archive road

void SVAudioObject::encodeWith(platform::KeyedArchiver &archiver) const
{
    SVMediaObject::encodeWith(archiver);
    const Values stored = values();
    archiver.encode(AudioKey::volume, stored.volume);
    archiver.encode(toString(AudioKey::volumeEnvelope), stored.volumeEnvelope);
    archiver.encode(AudioKey::duckingEnabled, stored.duckingEnabled);
    archiver.encode(AudioKey::duckingFactor, stored.duckingFactor);
    archiver.encode(AudioKey::fadeinAutomatic, stored.fadeinAutomatic);
    archiver.encode(AudioKey::fadeinOffset, stored.fadeinOffset);
    archiver.encode(AudioKey::fadeinDuration, stored.fadeinDuration);
    archiver.encode(AudioKey::fadeoutAutomatic, stored.fadeoutAutomatic);
    archiver.encode(AudioKey::fadeoutOffset, stored.fadeoutOffset);
    archiver.encode(AudioKey::fadeoutDuration, stored.fadeoutDuration);
    archiver.encode(AudioKey::inPoint, stored.inPoint);
    archiver.encode(AudioKey::outPoint, stored.outPoint);
    // Kept on this road too: a pasted item must not lose its speed.
    archiver.encode(AudioKey::playbackSpeed, stored.playbackSpeed);
    QVariantList markers;
    for (const auto &marker : stored.audioMarkers)
        markers.append(platform::KeyedArchiver::objectVariant(marker));
    archiver.encode(toString(AudioKey::audioMarkers), QVariant(markers));
    for (const OptionField &entry : optionBools)
        archiver.encode(entry.key, m_options.*entry.field);
    archiver.encode(toString(AudioKey::name), m_metadata.name);
    archiver.encode(toString(AudioKey::artists), QVariant(stringObjects(m_metadata.artists)));
    archiver.encode(toString(AudioKey::album), m_metadata.album);
    archiver.encode(toString(AudioKey::urls), QVariant(stringObjects(m_metadata.urls)));
    if (const std::optional<double> known = knownDuration())
        archiver.encode(toString(AudioKey::duration), QVariant(*known));
}

void SVAudioObject::readArchive(platform::KeyedUnarchiver &coder)
{
    SVAudioMarker::registerArchiveClass();
    // Absent entries keep the starting values: an archive without "volume" must not play silent.
    const auto scalar = [&coder](AudioKey key, auto read) -> std::optional<decltype(read())> {
        if (!coder.containsValue(key))
            return std::nullopt;
        try {
            return read();
        } catch (const platform::CodingError &) {
            return std::nullopt;
        }
    };
    for (const DoubleField &entry : soundDoubles) {
        if (const auto value = scalar(entry.key, [&] { return coder.decodeDouble(entry.key); }))
            m_values.*entry.field = *value;
    }
    for (const BoolField &entry : soundBools) {
        if (const auto value = scalar(entry.key, [&] { return coder.decodeBool(entry.key); }))
            m_values.*entry.field = *value;
    }
    for (const OptionField &entry : optionBools) {
        if (const auto value = scalar(entry.key, [&] { return coder.decodeBool(entry.key); }))
            m_options.*entry.field = *value;
    }

    const auto object = [&coder](AudioKey key, const QStringList &classes) -> QVariant {
        try {
            return coder.decodeObject(toString(key), classes);
        } catch (const platform::CodingError &) {
            return QVariant();
        }
    };
    // A stored null is no envelope; a missing key keeps the starting one.
    if (coder.containsValue(AudioKey::volumeEnvelope))
        m_values.volumeEnvelope = std::dynamic_pointer_cast<SVEnvelope>(
            platform::KeyedUnarchiver::codingObject(object(AudioKey::volumeEnvelope, {QStringLiteral("SVEnvelope")})));
    if (const QVariant stored =
            object(AudioKey::audioMarkers, {QStringLiteral("NSArray"), QStringLiteral("SVAudioMarker")});
        stored.metaType() == QMetaType::fromType<QVariantList>()) {
        std::vector<std::shared_ptr<SVAudioMarker>> markers;
        bool allMarkers = true;
        for (const QVariant &entry : stored.toList()) {
            auto marker = std::dynamic_pointer_cast<SVAudioMarker>(platform::KeyedUnarchiver::codingObject(entry));
            allMarkers = allMarkers && marker;
            markers.push_back(std::move(marker));
        }
        if (allMarkers)
            m_values.audioMarkers = std::move(markers);
    }
    const QStringList text{QStringLiteral("NSString")};
    const QStringList list{QStringLiteral("NSArray"), QStringLiteral("NSString")};
    if (const QVariant name = object(AudioKey::name, text); name.metaType() == QMetaType::fromType<QString>())
        m_metadata.name = name.toString();
    if (const QVariant album = object(AudioKey::album, text); album.metaType() == QMetaType::fromType<QString>())
        m_metadata.album = album.toString();
    m_metadata.artists = archivedStrings(object(AudioKey::artists, list)).value_or(QStringList());
    m_metadata.urls = archivedStrings(object(AudioKey::urls, list)).value_or(QStringList());
    // Stored as a number object, not as a scalar.
    if (const QVariant duration = object(AudioKey::duration, {QStringLiteral("NSNumber")});
        duration.metaType() == QMetaType::fromType<double>() || duration.metaType() == QMetaType::fromType<qlonglong>())
        m_duration = duration.toDouble();
    m_loadAfterReading = !m_duration;
    setParentOfChildObjects();
}

bool SVAudioObject::upgrade(qint64 targetVersion, const std::shared_ptr<SVSettings> &settings)
{
    // Every part runs, whatever the others answer.
    bool changed = SVMediaObject::upgrade(targetVersion, settings);
    if (m_values.volumeEnvelope)
        changed = m_values.volumeEnvelope->upgrade(targetVersion, settings) || changed;
    for (const auto &marker : m_values.audioMarkers) {
        if (marker)
            changed = marker->upgrade(targetVersion, settings) || changed;
    }
    return changed;
}
