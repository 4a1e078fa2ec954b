/*
 * Saves and restores an audio item over three roads: structured coding, property lists and keyed
 * archives. Each writer starts from the base's entries, leaves the sound settings and options to
 * SVAudioValuesCoding, and adds the credits and the known duration under the AudioKey names. The
 * readers assign the members directly, without the property setters and so without undo or
 * announcements. A reader that finds no duration sets m_loadAfterReading to ask for a later load.
 * The upgrade passes a version change on to the envelope and the markers.
 */
#include "SVAudioObject.h"
#include "SVAudioValuesCoding.h"

#include "model/SVAudioMarker.h"
#include "model/SVEnvelope.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"

#include <algorithm>

namespace {

// The keys of the item beside its sound settings.
enum class AudioKey {
    duration,
    name,
    artists,
    album,
    urls,
};

// Saved property lists and archives hold these strings: after a change to one, entries written
// under the old string would be taken as absent.
QString toString(AudioKey key)
{
    switch (key) {
    case AudioKey::duration:
        return QStringLiteral("duration");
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

// Archives may hold items before any item was made in this process.
const bool archiveClassRegistered = (SVAudioObject::registerArchiveClass(), true);

void sortByTime(std::vector<std::shared_ptr<SVAudioMarker>> &markers)
{
    std::stable_sort(markers.begin(), markers.end(),
                     [](const auto &a, const auto &b) { return a && b && a->time() < b->time(); });
}

// Each string gets its own QVariant, because archivedStrings() takes a QVariantList of strings and
// turns down a QStringList held in one QVariant.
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
        // One entry of another type discards the whole list: "A" followed by 7 gives none, not
        // just "A", and readPlist() then stores an empty list.
        if (!entry.stringIf())
            return std::nullopt;
        strings.append(*entry.stringIf());
    }
    return strings;
}

std::optional<QStringList> archivedStrings(const QVariant &object)
{
    // Tests the exact type, since toList() would also convert a QStringList. An invalid variant
    // ends here too.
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
    // The function-local static makes the registration run once, however often this is called; the
    // comma expression gives the void call a value to store.
    static const bool registered = (SVModelObject::registerArchiveClass<SVAudioObject>(
                                        {QStringLiteral("SVAudioObject"), QStringLiteral("SVMediaObject"),
                                         QStringLiteral("SVModelObject"), QStringLiteral("NSObject")}),
                                    true);
    Q_UNUSED(registered);
}

// Goes through the decoding constructor, so a mistyped entry throws from here.
std::shared_ptr<SVModelObject> SVAudioObject::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    return std::make_shared<SVAudioObject>(decoder);
}

// Structured road

void SVAudioObject::encode(platform::StructuredEncoder &encoder) const
{
    SVMediaObject::encode(encoder);
    // Works on the copy that values() returns, because a background load may clip the in and out
    // points of m_values meanwhile.
    const Values stored = values();
    platform::KeyedEncodingContainer &container = encoder.container();
    SVAudioValuesCoding::itemFields().encode(container, stored, m_options);
    container.encode(AudioKey::name, m_metadata.name);
    container.encode(AudioKey::artists, m_metadata.artists);
    container.encode(AudioKey::album, m_metadata.album);
    container.encode(AudioKey::urls, m_metadata.urls);
    // knownDuration() starts no load, so saving does not wait for the file. An unknown duration
    // leaves the entry out, which makes the next read ask for the load.
    if (const std::optional<double> known = knownDuration())
        container.encode(AudioKey::duration, *known);
}

void SVAudioObject::readStructured(const platform::StructuredDecoder &decoder)
{
    const platform::KeyedDecodingContainer container = decoder.container();
    SVAudioValuesCoding::decode(container, m_values, m_options, SVAudioValuesCoding::itemFields());
    // Puts the markers in time order whatever order they were saved in: 8, 3, 5 becomes 3, 5, 8.
    // Markers at equal times keep their saved order.
    sortByTime(m_values.audioMarkers);
    m_metadata.name = container.decodeIfPresent<QString>(AudioKey::name).value_or(QString());
    m_metadata.artists = container.decodeIfPresent<QStringList>(AudioKey::artists).value_or(QStringList());
    m_metadata.album = container.decodeIfPresent<QString>(AudioKey::album).value_or(QString());
    m_metadata.urls = container.decodeIfPresent<QStringList>(AudioKey::urls).value_or(QStringList());
    m_duration = container.decodeIfPresent<double>(AudioKey::duration);
    // Tests presence, not the number: a stored duration of 0 counts as known and requests no load.
    m_loadAfterReading = !m_duration;
    m_readingDocument = codingDocumentIn(decoder.userInfo());
    // Has to follow the decoding, since the envelope and markers it links to this item are the
    // ones just read.
    setParentOfChildObjects();
}

// Property-list road

platform::PlistDictionary SVAudioObject::plist() const
{
    platform::PlistDictionary dictionary = SVMediaObject::plist();
    const Values stored = values();
    if (const std::optional<double> known = knownDuration())
        dictionary.insert(toString(AudioKey::duration), *known);
    // The speed is kept on this road too: a copy or a pasted item must not lose it.
    SVAudioValuesCoding::itemListFields().write(dictionary, stored, m_options);
    dictionary.insert(toString(AudioKey::name), m_metadata.name);
    dictionary.insert(toString(AudioKey::artists), plistStrings(m_metadata.artists));
    dictionary.insert(toString(AudioKey::album), m_metadata.album);
    dictionary.insert(toString(AudioKey::urls), plistStrings(m_metadata.urls));
    return dictionary;
}

void SVAudioObject::readPlist(const platform::PlistDictionary &plist)
{
    const auto number = [&plist](AudioKey key) { return plist.decodeIfPresent<double>(key); };
    const auto string = [&plist](AudioKey key) { return plist.decodeIfPresent<QString>(key); };
    // m_readingDocument has to be set before this call; otherwise lock() gives null and the sound
    // settings are read without a document.
    SVAudioValuesCoding::read(plist, m_values, m_options, SVAudioValuesCoding::itemFields(), m_readingDocument.lock(),
                              {});
    m_metadata.name = string(AudioKey::name).value_or(QString());
    m_metadata.album = string(AudioKey::album).value_or(QString());
    // An absent entry reaches plistStrings() as null and, like a mistyped one, ends as an empty
    // list.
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
    // The speed is kept on this road too: a pasted item must not lose it.
    SVAudioValuesCoding::archive(archiver, stored, m_options, SVAudioValuesCoding::itemFields());
    archiver.encode(toString(AudioKey::name), m_metadata.name);
    archiver.encode(toString(AudioKey::artists), QVariant(stringObjects(m_metadata.artists)));
    archiver.encode(toString(AudioKey::album), m_metadata.album);
    archiver.encode(toString(AudioKey::urls), QVariant(stringObjects(m_metadata.urls)));
    if (const std::optional<double> known = knownDuration())
        archiver.encode(toString(AudioKey::duration), QVariant(*known));
}

void SVAudioObject::readArchive(platform::KeyedUnarchiver &coder)
{
    // Absent entries keep the starting values, a missing envelope included.
    SVAudioValuesCoding::unarchive(coder, m_values, m_options, SVAudioValuesCoding::itemFields(), {});
    const auto object = [&coder](AudioKey key, const QStringList &classes) {
        return coder.decodeObjectIfPresent(key, classes);
    };
    const QStringList text{QStringLiteral("NSString")};
    const QStringList list{QStringLiteral("NSArray"), QStringLiteral("NSString")};
    // A name of another type is passed over and leaves the member as it was, while a mistyped list
    // below is replaced by an empty one.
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
    // A whole number such as 12 held as qlonglong is taken as 12.0; an entry of a type not tested
    // for leaves the duration unknown, so the load is requested.
    m_loadAfterReading = !m_duration;
    setParentOfChildObjects();
}

bool SVAudioObject::upgrade(qint64 targetVersion, const std::shared_ptr<SVSettings> &settings)
{
    // Every part runs, whatever the others answer.
    bool changed = SVMediaObject::upgrade(targetVersion, settings);
    // The call stands left of `||` so that it runs even when `changed` is already true; the other
    // way round, short-circuiting would skip the envelope, or a marker in the loop below.
    if (m_values.volumeEnvelope)
        changed = m_values.volumeEnvelope->upgrade(targetVersion, settings) || changed;
    for (const auto &marker : m_values.audioMarkers) {
        if (marker)
            changed = marker->upgrade(targetVersion, settings) || changed;
    }
    return changed;
}
