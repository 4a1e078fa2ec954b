/*
 * Stores the record of a snippet's metadata and carries it through three formats: structured
 * coding, property lists and keyed archives. One helper, forEachField, pairs each key with its
 * field, and the readers and writers of all three formats walk the record through it, so they
 * share the same keys and order. The single-property setters defined here go through the base
 * class's generic setters, whereas copy() and decoding write the record directly. Texts are
 * compared in a canonical Unicode form but stored as they were given.
 */
#include "SVSnippetInfo.h"

#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"

#include <QVariantMap>
#include <type_traits>

namespace {

using Key = SVSnippetInfo::Key;
using Names = QMap<QString, QString>;

// Calls `visit(key, field)` for every field, in the order of the stored keys.
template <class Record, class Visit> void forEachField(Record &values, Visit &&visit)
{
    // The record may be const or not, so writers and readers share this list. The fields differ in
    // type, which is why the visitors are generic lambdas. A new field needs a line here to be
    // stored at all; toString, operator==, the property table and description() list the fields
    // separately and have to be extended too.
    visit(Key::identifier, values.identifier);
    visit(Key::groupID, values.groupID);
    visit(Key::revision, values.revision);
    visit(Key::minimumApplicationVersion, values.minimumApplicationVersion);
    visit(Key::installationPath, values.installationPath);
    visit(Key::displayNames, values.displayNames);
    visit(Key::universal, values.universal);
    visit(Key::sortPriority, values.sortPriority);
    visit(Key::creatorURL, values.creatorURL);
    visit(Key::sourceURL, values.sourceURL);
}

QString canonical(const QString &text)
{
    // Splits composed characters, so "é" as one code point and "e" followed by a combining accent
    // become the same text.
    return text.normalized(QString::NormalizationForm_D);
}

Names canonical(const Names &names)
{
    Names result;
    // Two keys that differ only in composition fall together here, and the later one in map order
    // supplies the value.
    for (auto it = names.begin(); it != names.end(); ++it)
        result.insert(canonical(it.key()), canonical(it.value()));
    return result;
}

// All or nothing: one entry that is not a string rejects the whole dictionary, and the caller then
// keeps its default. An empty dictionary is accepted and gives an empty map.
std::optional<Names> plistNames(const platform::PlistValue &value)
{
    const platform::PlistDictionary *dictionary = value.dictionaryIf();
    if (!dictionary)
        return std::nullopt;
    Names names;
    for (const auto &[key, entry] : *dictionary) {
        const QString *text = entry.stringIf();
        if (!text)
            return std::nullopt;
        names.insert(key, *text);
    }
    return names;
}

std::optional<Names> archivedNames(const QVariant &object)
{
    // Tests the exact type, because QVariant would otherwise convert: a number 5 would quietly
    // turn into the text "5". The entries below are tested in the same way.
    if (object.metaType() != QMetaType::fromType<QVariantMap>())
        return std::nullopt;
    const QVariantMap map = object.toMap();
    Names names;
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (it.value().metaType() != QMetaType::fromType<QString>())
            return std::nullopt;
        names.insert(it.key(), it.value().toString());
    }
    return names;
}

QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

} // namespace

QString toString(SVSnippetInfo::Key key)
{
    switch (key) {
    case Key::identifier:
        return QStringLiteral("identifier");
    case Key::groupID:
        return QStringLiteral("groupID");
    case Key::revision:
        return QStringLiteral("revision");
    case Key::minimumApplicationVersion:
        return QStringLiteral("minimumApplicationVersion");
    case Key::installationPath:
        return QStringLiteral("installationPath");
    case Key::displayNames:
        return QStringLiteral("displayNames");
    case Key::universal:
        return QStringLiteral("universal");
    case Key::sortPriority:
        return QStringLiteral("sortPriority");
    case Key::creatorURL:
        return QStringLiteral("creatorURL");
    case Key::sourceURL:
        return QStringLiteral("sourceURL");
    }
    // Reached only by a value outside the enumerators. With no default label, compilers can warn
    // when a new key lacks its case.
    return QString();
}

std::optional<SVSnippetInfo::Key> SVSnippetInfo::keyFromString(const QString &text)
{
    std::optional<Key> found;
    // The probe's contents are not used; it only lets forEachField supply the keys, so this lookup
    // follows the same list as the coding. The match is case-sensitive, and an unknown text gives
    // nullopt.
    Values probe;
    forEachField(probe, [&](Key key, const auto &) {
        if (toString(key) == text)
            found = key;
    });
    return found;
}

bool SVSnippetInfo::Values::operator==(const Values &other) const
{
    // The revision takes part, so two records that differ only in it are unequal. The canonical
    // forms are temporary copies, and the stored texts stay untouched.
    return canonical(identifier) == canonical(other.identifier) && revision == other.revision &&
           minimumApplicationVersion == other.minimumApplicationVersion &&
           canonical(installationPath) == canonical(other.installationPath) &&
           canonical(displayNames) == canonical(other.displayNames) && universal == other.universal &&
           sortPriority == other.sortPriority && canonical(creatorURL) == canonical(other.creatorURL) &&
           canonical(sourceURL) == canonical(other.sourceURL);
}

// Construction

SVSnippetInfo::SVSnippetInfo(const std::shared_ptr<SVDocument> &document,
                             const std::shared_ptr<platform::Object> &parent)
    : SVModelObject(document, parent)
{
}

SVSnippetInfo::SVSnippetInfo(const platform::StructuredDecoder &decoder) : SVModelObject(decoder)
{
    const platform::KeyedDecodingContainer container = decoder.container();
    forEachField(m_values, [&container](Key key, auto &field) {
        using Field = std::remove_reference_t<decltype(field)>;
        // An absent key leaves the initial value from the Values declaration, which is already in
        // place because members are initialised before this body runs.
        if (std::optional<Field> value = container.decodeIfPresent<Field>(key))
            field = std::move(*value);
    });
}

SVSnippetInfo::SVSnippetInfo(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                             const std::shared_ptr<platform::Object> &parent)
    : SVModelObject(plist, document, parent)
{
    forEachField(m_values, [&plist](Key key, auto &field) {
        using Field = std::remove_reference_t<decltype(field)>;
        const platform::PlistValue *value = plist.find(toString(key));
        if (!value)
            return;
        // Chosen at compile time for each field: texts, numbers and the flag use the dictionary's
        // own typed reading, and what remains is the map of names. A field of any other type would
        // land in the else branch and fail to compile.
        if constexpr (std::is_same_v<Field, QString> || std::is_arithmetic_v<Field>) {
            if (std::optional<Field> stored = plist.decodeIfPresent<Field>(key))
                field = std::move(*stored);
        } else {
            // One bad entry leaves displayNames empty instead of half filled.
            if (std::optional<Names> names = plistNames(*value))
                field = std::move(*names);
        }
    });
}

SVSnippetInfo::SVSnippetInfo(platform::KeyedUnarchiver &coder) : SVModelObject(coder)
{
    forEachField(m_values, [&coder](Key key, auto &field) {
        using Field = std::remove_reference_t<decltype(field)>;
        if constexpr (std::is_same_v<Field, QString>) {
            if (std::optional<QString> text = coder.decodeIfPresent<QString>(key))
                field = std::move(*text);
        } else if constexpr (std::is_arithmetic_v<Field>) {
            // Assigns in either case, unlike the text branch, which writes only when a value was
            // found. Field() is 0 for the integers and false for the flag.
            field = coder.decodeIfPresent<Field>(key).value_or(Field());
        } else {
            // Names the classes expected under this key: the dictionary itself and the strings
            // inside it.
            const QStringList classes{QStringLiteral("NSDictionary"), QStringLiteral("NSString")};
            // An absent or mistyped object makes archivedNames return nullopt, so the map stays
            // empty.
            if (std::optional<Names> names = archivedNames(coder.decodeObjectIfPresent(key, classes)))
                field = std::move(*names);
        }
    });
}

// Properties

const platform::PropertyTable &SVSnippetInfo::staticPropertyTable()
{
    using S = SVSnippetInfo;
    // Built once, on the first call. The names must match toString(Key), since the setters
    // announce their changes under those texts.
    static const platform::PropertyTable table =
        platform::PropertyTable::derived<S>(SVModelObject::staticPropertyTable())
            .property(QStringLiteral("identifier"), &S::identifier, &S::setIdentifier)
            .property(QStringLiteral("groupID"), &S::groupID, &S::setGroupID)
            .property(QStringLiteral("revision"), &S::revision, &S::setRevision)
            .property(QStringLiteral("minimumApplicationVersion"), &S::minimumApplicationVersion,
                      &S::setMinimumApplicationVersion)
            .property(QStringLiteral("installationPath"), &S::installationPath, &S::setInstallationPath)
            .property(QStringLiteral("displayNames"), &S::displayNames, &S::setDisplayNames)
            .property(QStringLiteral("universal"), &S::universal, &S::setUniversal)
            .property(QStringLiteral("sortPriority"), &S::sortPriority, &S::setSortPriority)
            // The usual steps of the priority, higher first; any other number may be stored as well.
            .offering({{1000, QStringLiteral("SortPriority.higher")},
                       {900, QStringLiteral("SortPriority.high")},
                       {500, QStringLiteral("SortPriority.medium")},
                       {100, QStringLiteral("SortPriority.low")},
                       {0, QStringLiteral("SortPriority.lower")}})
            .property(QStringLiteral("creatorURL"), &S::creatorURL, &S::setCreatorURL)
            .property(QStringLiteral("sourceURL"), &S::sourceURL, &S::setSourceURL)
            .build();
    return table;
}

const platform::PropertyTable &SVSnippetInfo::propertyTable() const
{
    return staticPropertyTable();
}

void SVSnippetInfo::copy(const std::shared_ptr<const SVSnippetInfo> &src, const std::shared_ptr<SVSnippetInfo> &dst)
{
    // Takes the whole record, including the groupID that operator== leaves out, so equal records
    // can still differ before a copy. A missing source or target makes the call do nothing.
    if (src && dst && src.get() != dst.get())
        dst->setValues(src->values());
}

void SVSnippetInfo::setIdentifier(const QString &identifier)
{
    // The field is handed over by reference, so genericSet does the writing itself; assigning
    // m_values here as well would bypass its checks. The other setters follow the same pattern.
    genericSet(toString(Key::identifier), identifier, m_values.identifier);
}

void SVSnippetInfo::setGroupID(const QString &groupID)
{
    genericSet(toString(Key::groupID), groupID, m_values.groupID);
}

void SVSnippetInfo::setMinimumApplicationVersion(qint64 minimumApplicationVersion)
{
    genericSet(toString(Key::minimumApplicationVersion), minimumApplicationVersion, m_values.minimumApplicationVersion);
}

void SVSnippetInfo::setInstallationPath(const QString &installationPath)
{
    genericSet(toString(Key::installationPath), installationPath, m_values.installationPath);
}

void SVSnippetInfo::setDisplayNames(const QMap<QString, QString> &displayNames)
{
    // Replaces the whole map, so a caller who wants to change one name passes a full copy with
    // that entry altered.
    genericSetDictionary(toString(Key::displayNames), displayNames, m_values.displayNames);
}

void SVSnippetInfo::setUniversal(bool universal)
{
    genericSet(toString(Key::universal), universal, m_values.universal);
}

void SVSnippetInfo::setSortPriority(qint64 sortPriority)
{
    genericSet(toString(Key::sortPriority), sortPriority, m_values.sortPriority);
}

void SVSnippetInfo::setCreatorURL(const QString &creatorURL)
{
    genericSet(toString(Key::creatorURL), creatorURL, m_values.creatorURL);
}

void SVSnippetInfo::setSourceURL(const QString &sourceURL)
{
    genericSet(toString(Key::sourceURL), sourceURL, m_values.sourceURL);
}

QString SVSnippetInfo::description() const
{
    const QString indent = descriptionIndent();
    QString names;
    // Each entry ends with a space, so a single name reads { en="Intro" } and an empty map { }.
    // The entries follow the map's key order.
    for (auto it = m_values.displayNames.begin(); it != m_values.displayNames.end(); ++it)
        names += it.key() + u'=' + quoted(it.value()) + u' ';
    // The order here is the order of the printed lines and differs from the stored order. It has
    // no effect on coding.
    const std::pair<const char *, QString> lines[] = {
        {"    universal = ", m_values.universal ? QStringLiteral("true") : QStringLiteral("false")},
        {"    identifier = ", quoted(m_values.identifier)},
        {"    groupID = ", quoted(m_values.groupID)},
        {"    installationPath = ", quoted(m_values.installationPath)},
        {"    displayNames = { ", names + u'}'},
        {"    revision = ", QString::number(m_values.revision)},
        {"    minimumApplicationVersion = ", QString::number(m_values.minimumApplicationVersion)},
        {"    sortPriority = ", QString::number(m_values.sortPriority)},
        {"    creatorURL = ", quoted(m_values.creatorURL)},
        {"    sourceURL = ", quoted(m_values.sourceURL)},
    };
    // The first line gets no indent while the later ones do, so the text can follow a label on the
    // same line of an enclosing description.
    QString text = QStringLiteral("SVSnippetInfo\n") + indent + QStringLiteral("{\n");
    for (const auto &[label, value] : lines)
        text += indent + QLatin1String(label) + value + u'\n';
    // Ends without a line break, which is left to the caller.
    return text + indent + u'}';
}

// Coding

void SVSnippetInfo::encode(platform::StructuredEncoder &encoder) const
{
    // The base class writes its part first into the same encoder, and the fields are added to that
    // container.
    SVModelObject::encode(encoder);
    platform::KeyedEncodingContainer &container = encoder.container();
    forEachField(m_values, [&container](Key key, const auto &field) { container.encode(key, field); });
}

platform::PlistDictionary SVSnippetInfo::plist() const
{
    platform::PlistDictionary plist = SVModelObject::plist();
    forEachField(m_values, [&plist](Key key, const auto &field) {
        using Field = std::remove_cvref_t<decltype(field)>;
        // The visitor receives const references, so const and reference must both be stripped, or
        // the comparison with Names would never match.
        if constexpr (std::is_same_v<Field, Names>) {
            platform::PlistDictionary names;
            for (auto it = field.begin(); it != field.end(); ++it)
                names.insert(it.key(), it.value());
            // Moving hands over the finished dictionary, which is not used again.
            plist.insert(toString(key), std::move(names));
        } else {
            plist.insert(toString(key), field);
        }
    });
    return plist;
}

void SVSnippetInfo::encodeWith(platform::KeyedArchiver &archiver) const
{
    SVModelObject::encodeWith(archiver);
    forEachField(m_values, [&archiver](Key key, const auto &field) {
        using Field = std::remove_cvref_t<decltype(field)>;
        if constexpr (std::is_same_v<Field, Names>) {
            // The map is rebuilt as a QVariantMap because archivedNames accepts exactly that type;
            // a QMap of strings put into the QVariant directly would have another type and be
            // refused by that test.
            QVariantMap names;
            for (auto it = field.begin(); it != field.end(); ++it)
                names.insert(it.key(), it.value());
            archiver.encode(key, QVariant(names));
        } else {
            archiver.encode(key, field);
        }
    });
}

void SVSnippetInfo::registerArchiveClass()
{
    // The local static makes repeated calls cheap: the registration runs on the first one only.
    // Unlike SVPoint's, it does not happen by itself at start-up, so it must be called before an
    // archive that may hold a snippet info is read.
    static const bool registered = (SVModelObject::registerArchiveClass<SVSnippetInfo>(), true);
    Q_UNUSED(registered);
}

std::shared_ptr<SVModelObject> SVSnippetInfo::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    // Goes through the decoding constructor, so a mistyped key fails here just as it does there.
    return std::make_shared<SVSnippetInfo>(decoder);
}
