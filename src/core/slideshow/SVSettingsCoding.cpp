/*
 * Reads and writes the slideshow settings in two stored forms, structured and property list, and
 * finds them in a saved package. Both forms run over one field table in an order of their own,
 * with a callback that returns true for a field it dealt with itself and false to leave it to the
 * table. The reading constructors set the defaults first, so that an absent key keeps its default,
 * and give the children their document last, once the snippet info is final.
 * settingsFromDocumentPlist() tries the structured form before the property-list one.
 */
#include "SVSettings.h"
#include "SVSettingsFields.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/PropertyList.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"
#include "platform/foundation/ValueHelpers.h"

#include <QDir>
#include <QFile>
#include <cmath>

using namespace sv_settings_detail;

namespace {

// The comma expression runs the registration while the program's statics are set up and leaves
// true behind. The keyed-archive constructor mentions the constant so that it counts as used.
const bool archiveClassRegistered = (SVModelObject::registerArchiveClass<SVSettings>(), true);

// Older documents kept the snippet info as keyed-archive data; unreadable data gives none.
std::shared_ptr<SVSnippetInfo> unarchivedSnippetInfo(const QByteArray &data)
{
    // Registered before the unarchiver runs, since the archive refers to its classes by name.
    SVSnippetInfo::registerArchiveClass();
    try {
        const QVariant root = platform::KeyedUnarchiver::unarchivedObject(
            data, {QStringLiteral("SVSnippetInfo"), QStringLiteral("NSString"), QStringLiteral("NSNumber"),
                   QStringLiteral("NSDictionary")});
        // A root object of another class makes the cast give null, which callers treat like
        // unreadable data: they keep the snippet info they already have.
        return std::dynamic_pointer_cast<SVSnippetInfo>(platform::KeyedUnarchiver::codingObject(root));
    } catch (const std::exception &) {
        return nullptr;
    }
}

// The structured road stores every field but the background removal, in key order.
const Fields &structuredFields()
{
    // Built once, on first use, from the shared table's own keys, so a field added there joins
    // this road without a change here.
    static const Fields table = [] {
        QStringList keys = fields().keys();
        // This field has no Key enumerator, so its name is spelled out here as it is in the field
        // table. The two spellings must agree, or the field would stay in.
        keys.removeOne(storedKey("cameraLayerBackgroundRemovalEffect"));
        return fields().reordered(keys);
    }();
    return table;
}

// Property lists carry no playback variant, display flag or guides, and hold the resize behaviour before
// the loops and the snippet info before the watermark and the muted tracks.
const Fields &listFields()
{
    // The order given here is the order of reading and writing. A new field must be named here to
    // reach property lists; the four expiration fields are not named, so this road leaves them at
    // their defaults.
    static const Fields table = fields().reordered({
        toString(Key::initialized),
        toString(Key::identifier),
        toString(Key::width),
        toString(Key::height),
        toString(Key::resizeBehavior),
        toString(Key::loops),
        toString(Key::backgroundColor),
        toString(Key::backgroundFile),
        toString(Key::backgroundTransform),
        toString(Key::backgroundOpacity),
        toString(Key::backgroundLocked),
        toString(Key::backgroundHidden),
        toString(Key::foregroundFile),
        toString(Key::foregroundTransform),
        toString(Key::foregroundOpacity),
        toString(Key::foregroundLocked),
        toString(Key::foregroundHidden),
        toString(Key::cameraLayerVisible),
        toString(Key::cameraLayerSize),
        toString(Key::cameraLayerTransform),
        toString(Key::cameraLayerStrokeEffect),
        toString(Key::cameraLayerShadowEffect),
        toString(Key::title),
        toString(Key::subtitle),
        toString(Key::notes),
        toString(Key::author),
        toString(Key::organization),
        toString(Key::copyright),
        toString(Key::url),
        toString(Key::email),
        toString(Key::snippetInfoNew),
        toString(Key::watermarkString),
        toString(Key::mutedAudioTracks),
    });
    return table;
}

} // namespace

// ---- Stored keys ----

QString toString(SVSettings::Key key)
{
    // Indexed by the enumerator's number, so the order must follow the declaration of Key: number
    // 2 gives "width". An entry inserted in one place and not in the other shifts the names after
    // it.
    static const QString names[] = {
        QStringLiteral("initialized"),
        QStringLiteral("identifier"),
        QStringLiteral("width"),
        QStringLiteral("height"),
        QStringLiteral("loops"),
        QStringLiteral("playbackVariant"),
        QStringLiteral("resizeBehavior"),
        QStringLiteral("backgroundColor"),
        QStringLiteral("backgroundFile"),
        QStringLiteral("backgroundTransform"),
        QStringLiteral("backgroundOpacity"),
        QStringLiteral("backgroundLocked"),
        QStringLiteral("backgroundHidden"),
        QStringLiteral("foregroundFile"),
        QStringLiteral("foregroundTransform"),
        QStringLiteral("foregroundOpacity"),
        QStringLiteral("foregroundLocked"),
        QStringLiteral("foregroundHidden"),
        QStringLiteral("cameraLayerVisible"),
        QStringLiteral("cameraLayerSize"),
        QStringLiteral("cameraLayerTransform"),
        QStringLiteral("cameraLayerStrokeEffect"),
        QStringLiteral("cameraLayerShadowEffect"),
        QStringLiteral("title"),
        QStringLiteral("subtitle"),
        QStringLiteral("notes"),
        QStringLiteral("author"),
        QStringLiteral("organization"),
        QStringLiteral("copyright"),
        QStringLiteral("URL"),
        QStringLiteral("email"),
        QStringLiteral("displayInfo"),
        QStringLiteral("mutedAudioTracks"),
        QStringLiteral("watermarkString"),
        QStringLiteral("snippetInfo"),
        QStringLiteral("snippetInfoNew"),
        QStringLiteral("customHorizontalGuides"),
        QStringLiteral("customVerticalGuides"),
        QStringLiteral("expirationType"),
        QStringLiteral("expirationAllowedPlayCount"),
        QStringLiteral("expirationRemainingPlayCount"),
        QStringLiteral("expirationDate"),
    };
    return names[static_cast<int>(key)];
}

// Tries the names in turn and compares them exactly, case included: "URL" is found, "url" is not.
// The loop ends at expirationDate, so an enumerator placed after it would not be found.
std::optional<SVSettings::Key> SVSettings::keyFromString(const QString &text)
{
    for (int raw = 0; raw <= static_cast<int>(Key::expirationDate); ++raw) {
        if (toString(static_cast<Key>(raw)) == text)
            return static_cast<Key>(raw);
    }
    return std::nullopt;
}

// ---- Structured road ----

SVSettings::SVSettings(const platform::StructuredDecoder &decoder)
    : SVModelObject(decoder), m_snippetInfo(std::make_shared<SVSnippetInfo>())
{
    // Comes before decoding, because a key that is missing or whose value is turned down below
    // leaves the default standing.
    setDefaultValues();
    const platform::KeyedDecodingContainer container = decoder.container();
    // Guides of the wrong shape are dropped, not fatal: older files stored plain numbers.
    const auto guides = [&container](const QString &key) -> std::optional<std::vector<std::shared_ptr<SVCustomGuide>>> {
        try {
            // Guide objects are tried first. A failure here is swallowed so that the same key can
            // be tried as plain numbers next.
            if (auto objects = container.decodeIfPresent<std::vector<std::shared_ptr<SVCustomGuide>>>(key))
                return objects;
        } catch (const std::exception &) {
        }
        try {
            if (const auto numbers = container.decodeIfPresent<std::vector<double>>(key)) {
                std::vector<std::shared_ptr<SVCustomGuide>> made;
                // Order is kept: stored numbers 100 and 250 become two guides made from 100 and
                // 250.
                for (const double number : *numbers)
                    made.push_back(std::make_shared<SVCustomGuide>(number));
                return made;
            }
        } catch (const std::exception &) {
        }
        // Reached when the key is absent or fits neither shape; the caller then leaves its default
        // guides alone.
        return std::nullopt;
    };
    StoredSnippet snippet{m_snippetInfo};
    // The callback sees a field before the table does. Returning true for a value it turned down
    // matters too, as false would let the table read the same key again.
    structuredFields().decode(container, m_values, snippet, [&](const Field &field) {
        switch (keyOf(field)) {
        case Key::width:
        case Key::height:
            // A stored 0 or -5 keeps the default extent and raises m_unusableStoredSize; an absent
            // key keeps the default without raising the flag.
            if (const auto extent = container.decodeIfPresent<qint64>(field.key); extent && *extent > 0)
                (keyOf(field) == Key::width ? m_values.width : m_values.height) = *extent;
            else if (extent)
                m_unusableStoredSize = true;
            return true;
        case Key::resizeBehavior:
            // An unknown raw value fails the whole decoding here, while the property-list reader
            // ignores it and keeps the default.
            if (const auto raw = container.decodeIfPresent<qint64>(field.key)) {
                const auto behavior = Values::resizeBehaviorFromRaw(*raw);
                if (!behavior)
                    throw platform::CodingError(platform::CodingError::Kind::dataCorrupted,
                                                QStringLiteral("resizeBehavior %1 is none of 0, 1 and 2").arg(*raw),
                                                container.codingPath() << field.key);
                m_values.resizeBehavior = *behavior;
            }
            return true;
        case Key::cameraLayerSize:
            if (const auto stored = container.decodeIfPresent<platform::PlistValue>(field.key)) {
                // Text such as sizeString() writes is taken as well as the two-number array; a
                // value of another shape fails the decoding.
                const std::optional<QSizeF> size = sizeFromStoredValue(*stored);
                if (!size)
                    throw platform::CodingError(platform::CodingError::Kind::dataCorrupted,
                                                QStringLiteral("cameraLayerSize needs a width and a height"),
                                                container.codingPath() << field.key);
                m_values.cameraLayerSize = *size;
            }
            return true;
        case Key::snippetInfoNew:
            // The newer key wins. The older archived data is looked at when the newer one is
            // absent or null, and if that gives nothing either, the fresh snippet info made in the
            // initializer stays.
            if (auto stored = container.decodeIfPresent<std::shared_ptr<SVSnippetInfo>>(field.key); stored && *stored) {
                m_snippetInfo = std::move(*stored);
            } else if (const auto data = container.decodeIfPresent<QByteArray>(Key::snippetInfoOld)) {
                if (auto old = unarchivedSnippetInfo(*data))
                    m_snippetInfo = std::move(old);
            }
            return true;
        case Key::customHorizontalGuides:
            if (auto horizontal = guides(field.key))
                m_values.customHorizontalGuides = std::move(*horizontal);
            return true;
        case Key::customVerticalGuides:
            if (auto vertical = guides(field.key))
                m_values.customVerticalGuides = std::move(*vertical);
            return true;
        default:
            return false;
        }
    });
    // A type no player knows, or a date that is no number, keeps the fresh settings' value.
    if (!Values::expirationTypeFromRaw(m_values.expirationType))
        m_values.expirationType = 0;
    // NaN and the infinities are replaced and do not count as given. A finite date counts as given
    // when its key was there, which makes encode() write the expiration fields again even if the
    // rest are defaults.
    if (!std::isfinite(m_values.expirationDate))
        m_values.expirationDate = Values::defaultExpirationDate();
    else
        m_values.expirationDateGiven = container.contains(toString(Key::expirationDate));
    // Done after the fields are read, since decoding may have replaced the snippet info and other
    // children made earlier.
    const std::shared_ptr<SVDocument> owner = codingDocumentIn(decoder.userInfo());
    for (const auto &child : childObjects())
        child->setDocument(owner);
}

// Although const, a save changes the snippet info through its shared pointer, so the object in
// memory and the stored data carry the same revision.
void SVSettings::encode(platform::StructuredEncoder &encoder) const
{
    SVModelObject::encode(encoder);
    platform::KeyedEncodingContainer &container = encoder.container();
    // An encoder that names no purpose counts as a save and so raises the revision.
    const bool fileIO = codingPurposeIn(encoder.userInfo()).value_or(CodingPurpose::fileIO) == CodingPurpose::fileIO;
    // The four expiration fields are written together or not at all. A type other than 0, a
    // changed play count or a given date is enough: with type 0 and one count altered, the type
    // and the date are stored too.
    const bool storesExpiration = m_values.expirationDateGiven || m_values.expirationType != 0 ||
                                  m_values.expirationAllowedPlayCount != Values::defaultExpirationPlayCount ||
                                  m_values.expirationRemainingPlayCount != Values::defaultExpirationPlayCount;
    structuredFields().encode(container, m_values, StoredSnippet{m_snippetInfo}, [&](const Field &field) {
        switch (keyOf(field)) {
        case Key::resizeBehavior:
            container.encode(field.key, static_cast<qint64>(m_values.resizeBehavior));
            return true;
        case Key::cameraLayerSize:
            // Width comes first, the order in which sizeFromStoredValue() takes the two numbers
            // back.
            container.encode(field.key,
                             std::vector<double>{m_values.cameraLayerSize.width(), m_values.cameraLayerSize.height()});
            return true;
        case Key::snippetInfoNew:
            // Every save counts as a new revision of the snippet; a deep copy does not.
            if (fileIO)
                m_snippetInfo->setRevision(m_snippetInfo->revision() + 1);
            // Encoded after the increment: a snippet at revision 4 is saved as 5 and stays at 5 in
            // memory.
            container.encode(field.key, m_snippetInfo);
            return true;
        // Returning true without having encoded anything is what omits the field; false hands it
        // to the table, which writes it.
        case Key::expirationType:
        case Key::expirationAllowedPlayCount:
        case Key::expirationRemainingPlayCount:
        case Key::expirationDate:
            // Left out while the record is a fresh one's, whose date nobody gave.
            return !storesExpiration;
        default:
            return false;
        }
    });
}

// Names the class to build, so that code holding a base pointer gets settings back from the
// decoder.
std::shared_ptr<SVModelObject> SVSettings::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    return std::make_shared<SVSettings>(decoder);
}

// ---- Property-list road ----

SVSettings::SVSettings(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                       const std::shared_ptr<platform::Object> &parent)
    : SVModelObject(plist, document, parent), m_snippetInfo(std::make_shared<SVSnippetInfo>())
{
    setDefaultValues();
    StoredSnippet snippet{m_snippetInfo};
    listFields().read(plist, m_values, snippet, document, [&](const Field &field) {
        switch (keyOf(field)) {
        case Key::width:
        case Key::height:
            // Older files wrote some whole numbers as reals.
            if (const auto extent = plist.decodeNumberIfPresent<qint64>(field.key); extent && *extent > 0)
                (keyOf(field) == Key::width ? m_values.width : m_values.height) = *extent;
            else if (extent)
                m_unusableStoredSize = true;
            return true;
        case Key::resizeBehavior:
            // A value outside the known behaviours is passed over, leaving the default, so one bad
            // entry does not cost the rest of the settings.
            if (const std::optional<qint64> raw = plist.decodeIfPresent<qint64>(field.key)) {
                if (const auto behavior = Values::resizeBehaviorFromRaw(*raw))
                    m_values.resizeBehavior = *behavior;
            }
            return true;
        case Key::cameraLayerSize:
            // An absent or malformed size gives no value and leaves the default camera layer size.
            if (const auto size = sizeFromStoredValue(plist.value(field.key)))
                m_values.cameraLayerSize = *size;
            return true;
        case Key::snippetInfoNew:
            // The parent is null at this point because an object under construction has no shared
            // pointer to itself to hand out.
            if (const platform::PlistDictionary *stored = plist.dictionaryIfPresent(field.key)) {
                m_snippetInfo = std::make_shared<SVSnippetInfo>(*stored, document, nullptr);
            } else if (const auto data = plist.decodeIfPresent<QByteArray>(toString(Key::snippetInfoOld))) {
                if (auto old = unarchivedSnippetInfo(*data))
                    m_snippetInfo = std::move(old);
            }
            return true;
        default:
            return false;
        }
    });
    // Children belong to the reader's document; their parent is set by setParentOfChildObjects().
    for (const auto &child : childObjects())
        child->setDocument(document);
}

// Borrows the point text form with the width as x and the height as y; sizeFromString() undoes it
// in the same order.
QString SVSettings::sizeString(const QSizeF &size)
{
    return platform::pointString(QPointF(size.width(), size.height()));
}

std::optional<QSizeF> SVSettings::sizeFromString(const QString &text)
{
    const std::optional<QPointF> pair = platform::pointFromString(text);
    if (!pair)
        return std::nullopt;
    return QSizeF(pair->x(), pair->y());
}

// Accepts both stored forms, so either reader can take a size the other road wrote. An array must
// hold exactly two numbers: 320 and 240 give 320 by 240, while a single 320 gives no value.
std::optional<QSizeF> SVSettings::sizeFromStoredValue(const platform::PlistValue &value)
{
    if (const QString *text = value.stringIf())
        return sizeFromString(*text);
    const platform::PlistArray *pair = value.arrayIf();
    if (!pair || pair->size() != 2 || !(*pair)[0].isNumber() || !(*pair)[1].isNumber())
        return std::nullopt;
    return QSizeF((*pair)[0].toReal(), (*pair)[1].toReal());
}

// The base class's entries go in first and the fields are added to them. Calling this twice raises
// the snippet's revision by two, so it is not a plain query.
platform::PlistDictionary SVSettings::plist() const
{
    platform::PlistDictionary dictionary = SVModelObject::plist();
    listFields().write(dictionary, m_values, StoredSnippet{m_snippetInfo}, [&](const Field &field) {
        switch (keyOf(field)) {
        case Key::resizeBehavior:
            dictionary.insert(field.key, static_cast<qint64>(m_values.resizeBehavior));
            return true;
        case Key::cameraLayerSize:
            dictionary.insert(field.key, sizeString(m_values.cameraLayerSize));
            return true;
        case Key::snippetInfoNew:
            // Every written property list counts as a new revision of the snippet.
            m_snippetInfo->setRevision(m_snippetInfo->revision() + 1);
            dictionary.insert(field.key, m_snippetInfo->plist());
            return true;
        default:
            return false;
        }
    });
    return dictionary;
}

// ---- Keyed-archive road ----

SVSettings::SVSettings(platform::KeyedUnarchiver &coder)
    : SVModelObject(coder), m_snippetInfo(std::make_shared<SVSnippetInfo>())
{
    Q_UNUSED(archiveClassRegistered);
    // This constructor reads no settings fields of its own from the coder; they start at their
    // defaults.
    setDefaultValues();
}

// ---- Saved packages ----

std::optional<platform::PlistDictionary> SVSettings::plistForDocument(const QUrl &packageURL)
{
    // The package is a folder on disk, so the URL has to be a local one for the path to lead to
    // the list inside it.
    QFile file(QDir(packageURL.toLocalFile()).filePath(QStringLiteral("Slideshow.plist")));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    try {
        const platform::PlistValue root = platform::PropertyList::read(file.readAll());
        // A list whose root is not a dictionary ends in the same empty result as a missing or
        // unreadable file.
        if (const platform::PlistDictionary *dictionary = root.dictionaryIf())
            return *dictionary;
    } catch (const std::exception &) {
        // An unreadable property list means there are no settings to offer.
    }
    return std::nullopt;
}

std::shared_ptr<SVSettings> SVSettings::settingsForDocument(const QUrl &packageURL)
{
    const std::optional<platform::PlistDictionary> document = plistForDocument(packageURL);
    return document ? settingsFromDocumentPlist(*document) : nullptr;
}

// Gives null when there is no "settings" dictionary or when neither reader can take it. The
// structured reader goes first because it is the stricter one: it throws on a bad resize behaviour
// that the second reader would skip, and so leads to the fallback.
std::shared_ptr<SVSettings> SVSettings::settingsFromDocumentPlist(const platform::PlistDictionary &document)
{
    const platform::PlistDictionary *settings = document.value(QStringLiteral("settings")).dictionaryIf();
    if (!settings)
        return nullptr;
    try {
        return platform::StructuredDecoder(platform::PlistValue(*settings)).decode<std::shared_ptr<SVSettings>>();
    } catch (const std::exception &) {
        // Not the structured form (or a broken one): what the property-list reader can take of it.
    }
    try {
        // Read without a document or parent, so these settings stand alone until a caller attaches
        // them.
        return SVModelObject::make<SVSettings>(*settings, nullptr, nullptr);
    } catch (const std::exception &) {
        return nullptr;
    }
}
