/*
 * Keeps the location of a file as an optional file URL and converts it to and from a stored path
 * string. Each of the three reading constructors looks up the path in its own format, passes it
 * through urlFromPath and sets the flag that marks the location as read from storage. The three
 * writers share one rule: they store a path under "absolutePath" if there is one and otherwise
 * leave the key out. No method changes the URL after construction.
 */
#include "SVAbsoluteFileRef.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"

QString toString(SVAbsoluteFileRef::Key key)
{
    switch (key) {
    case SVAbsoluteFileRef::Key::absolutePath:
        return QStringLiteral("absolutePath");
    case SVAbsoluteFileRef::Key::initialPath:
        return QStringLiteral("initialPath");
    }
    // Reached only for a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new key lacks its case.
    return QString();
}

std::shared_ptr<SVAbsoluteFileRef> SVAbsoluteFileRef::make(const QUrl &url)
{
    // An "https" URL is valid but not local and gives null, as does an empty URL. The constructor
    // itself does not test this.
    if (!url.isValid() || !url.isLocalFile())
        return nullptr;
    return std::make_shared<SVAbsoluteFileRef>(url);
}

SVAbsoluteFileRef::SVAbsoluteFileRef(std::optional<QUrl> absoluteURL) : m_absoluteURL(std::move(absoluteURL))
{
}

SVAbsoluteFileRef::SVAbsoluteFileRef(const platform::StructuredDecoder &decoder)
    : SVFileRef(decoder), m_readFromDocument(true)
{
    const platform::KeyedDecodingContainer container = decoder.container();
    std::optional<QString> stored = container.decodeIfPresent<QString>(Key::absolutePath);
    // The older key is read only if the newer one is absent. An "absolutePath" that is present but
    // empty still wins and leaves the reference without a URL.
    if (!stored)
        stored = container.decodeIfPresent<QString>(Key::initialPath);
    if (stored)
        m_absoluteURL = urlFromPath(*stored);
}

SVAbsoluteFileRef::SVAbsoluteFileRef(const platform::PlistDictionary &plist,
                                     const std::shared_ptr<SVDocument> &document,
                                     const std::shared_ptr<platform::Object> &parent)
    : SVFileRef(plist, document, parent), m_readFromDocument(true)
{
    // The order of the list is the order of preference. An entry that is not a string is passed
    // over, so a mistyped "absolutePath" still lets "initialPath" be used, where the structured
    // form would throw.
    for (const Key key : {Key::absolutePath, Key::initialPath}) {
        if (const platform::PlistValue *stored = plist.find(toString(key)); stored && stored->stringIf()) {
            m_absoluteURL = urlFromPath(*stored->stringIf());
            return;
        }
    }
}

SVAbsoluteFileRef::SVAbsoluteFileRef(platform::KeyedUnarchiver &coder) : SVFileRef(coder), m_readFromDocument(true)
{
    try {
        const QVariant stored = coder.decodeObject(toString(Key::absolutePath), {QStringLiteral("NSString")});
        // The type is tested because a QVariant of another type could otherwise be converted to
        // text and taken for a path.
        if (stored.metaType() == QMetaType::fromType<QString>())
            m_absoluteURL = urlFromPath(stored.toString());
    } catch (const platform::CodingError &) {
        // An entry the archive refuses reads as no path.
    }
}

SVAbsoluteFileRef::~SVAbsoluteFileRef() = default;

const platform::PropertyTable &SVAbsoluteFileRef::staticPropertyTable()
{
    static const platform::PropertyTable table =
        platform::PropertyTable::derived<SVAbsoluteFileRef>(SVModelObject::staticPropertyTable())
            .readOnly(QStringLiteral("url"), &SVAbsoluteFileRef::url)
            .build();
    return table;
}

const platform::PropertyTable &SVAbsoluteFileRef::propertyTable() const
{
    return staticPropertyTable();
}

QString SVAbsoluteFileRef::description() const
{
    return path().value_or(QStringLiteral("nil"));
}

std::optional<QUrl> SVAbsoluteFileRef::urlFromPath(const QString &path)
{
    // QUrl::fromLocalFile turns an empty path into an empty URL. Returning none keeps "no
    // location" to a single form, so callers need to test only the optional.
    if (path.isEmpty())
        return std::nullopt;
    return QUrl::fromLocalFile(path);
}

void SVAbsoluteFileRef::encode(platform::StructuredEncoder &encoder) const
{
    // The base call goes to SVModelObject and passes over the direct base SVFileRef; plist() and
    // encodeWith() do the same. Keep the three alike when changing one.
    SVModelObject::encode(encoder);
    if (const std::optional<QString> stored = path())
        encoder.container().encode(Key::absolutePath, *stored);
}

platform::PlistDictionary SVAbsoluteFileRef::plist() const
{
    platform::PlistDictionary dictionary = SVModelObject::plist();
    // "initialPath" is read but not written, so a reference read from the older key is stored
    // under "absolutePath" the next time.
    if (const std::optional<QString> stored = path())
        dictionary.insert(toString(Key::absolutePath), *stored);
    return dictionary;
}

void SVAbsoluteFileRef::encodeWith(platform::KeyedArchiver &archiver) const
{
    SVModelObject::encodeWith(archiver);
    if (const std::optional<QString> stored = path())
        archiver.encode(Key::absolutePath, *stored);
}

void SVAbsoluteFileRef::registerArchiveClass()
{
    // The static initializer makes the registration run once, however often this is called. The
    // comma expression only supplies a value for the variable.
    static const bool registered = (SVModelObject::registerArchiveClass<SVAbsoluteFileRef>(
                                        SVFileRef::archiveClassChain(QStringLiteral("SVAbsoluteFileRef"))),
                                    true);
    Q_UNUSED(registered);
}

std::shared_ptr<SVModelObject> SVAbsoluteFileRef::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    // The copy is made by the decoding constructor, so isReadFromDocument() is true for it even if
    // this object was created with make().
    return std::make_shared<SVAbsoluteFileRef>(decoder);
}
