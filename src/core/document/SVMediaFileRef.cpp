#include "SVMediaFileRef.h"

#include "SVAbsoluteFileRef.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"

QString toString(SVMediaFileRef::Key key)
{
    switch (key) {
    case SVMediaFileRef::Key::sourceURL:
        return QStringLiteral("sourceURL");
    case SVMediaFileRef::Key::originalURL:
        return QStringLiteral("originalURL");
    }
    return QString();
}

SVMediaFileRef::SVMediaFileRef(Values values, const std::shared_ptr<SVDocument> &document,
                               const std::shared_ptr<platform::Object> &parent)
    : SVModelObject(document, parent), m_values(std::move(values))
{
}

SVMediaFileRef::SVMediaFileRef(const platform::StructuredDecoder &decoder) : SVModelObject(decoder)
{
    const platform::KeyedDecodingContainer container = decoder.container();
    if (const std::optional<QString> source = container.decodeIfPresent<QString>(Key::sourceURL))
        m_values.sourceURL = urlFromString(*source);
    if (const std::optional<QString> original = container.decodeIfPresent<QString>(Key::originalURL))
        m_values.originalURL = urlFromString(*original);
    m_values.url = m_values.sourceURL;
}

SVMediaFileRef::SVMediaFileRef(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                               const std::shared_ptr<platform::Object> &parent)
    : SVModelObject(plist, document, parent)
{
    if (const platform::PlistValue *source = plist.find(toString(Key::sourceURL)); source && source->stringIf())
        m_values.sourceURL = urlFromString(*source->stringIf());
    if (const platform::PlistValue *original = plist.find(toString(Key::originalURL)); original && original->stringIf())
        m_values.originalURL = urlFromString(*original->stringIf());
    m_values.url = m_values.sourceURL;
}

SVMediaFileRef::SVMediaFileRef(platform::KeyedUnarchiver &coder) : SVModelObject(coder)
{
    const auto urlObject = [&coder](Key key) -> std::optional<QUrl> {
        try {
            const QVariant object = coder.decodeObject(toString(key), {QStringLiteral("NSString")});
            if (object.metaType() == QMetaType::fromType<QString>())
                return urlFromString(object.toString());
        } catch (const platform::CodingError &) {
        }
        return std::nullopt;
    };
    m_values.sourceURL = urlObject(Key::sourceURL);
    m_values.originalURL = urlObject(Key::originalURL);
    m_values.url = m_values.sourceURL;
}

SVMediaFileRef::~SVMediaFileRef() = default;

const platform::PropertyTable &SVMediaFileRef::staticPropertyTable()
{
    static const platform::PropertyTable table =
        platform::PropertyTable::derived<SVMediaFileRef>(SVModelObject::staticPropertyTable())
            .readOnly(QStringLiteral("url"), &SVMediaFileRef::url)
            .readOnly(QStringLiteral("originalURL"), &SVMediaFileRef::originalURL)
            .readOnly(QStringLiteral("sourceURL"), &SVMediaFileRef::sourceURL)
            .build();
    return table;
}

const platform::PropertyTable &SVMediaFileRef::propertyTable() const
{
    return staticPropertyTable();
}

bool SVMediaFileRef::isEqual(const platform::Object &other) const
{
    return SVAbsoluteFileRef::sameFile(*this, other);
}

std::optional<QUrl> SVMediaFileRef::urlFromString(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty())
        return std::nullopt;
    return url;
}

std::optional<QUrl> SVMediaFileRef::storedSourceURL() const
{
    return m_values.sourceURL ? m_values.sourceURL : m_values.url;
}

void SVMediaFileRef::encode(platform::StructuredEncoder &encoder) const
{
    SVModelObject::encode(encoder);
    platform::KeyedEncodingContainer &container = encoder.container();
    if (const std::optional<QUrl> source = storedSourceURL())
        container.encode(Key::sourceURL, source->toString(QUrl::FullyEncoded));
    if (m_values.originalURL)
        container.encode(Key::originalURL, m_values.originalURL->toString(QUrl::FullyEncoded));
}

platform::PlistDictionary SVMediaFileRef::plist() const
{
    platform::PlistDictionary plist = SVModelObject::plist();
    if (const std::optional<QUrl> source = storedSourceURL())
        plist.insert(toString(Key::sourceURL), source->toString(QUrl::FullyEncoded));
    if (m_values.originalURL)
        plist.insert(toString(Key::originalURL), m_values.originalURL->toString(QUrl::FullyEncoded));
    return plist;
}

void SVMediaFileRef::encodeWith(platform::KeyedArchiver &archiver) const
{
    SVModelObject::encodeWith(archiver);
    if (const std::optional<QUrl> source = storedSourceURL())
        archiver.encode(Key::sourceURL, source->toString(QUrl::FullyEncoded));
    if (m_values.originalURL)
        archiver.encode(Key::originalURL, m_values.originalURL->toString(QUrl::FullyEncoded));
}

void SVMediaFileRef::registerArchiveClass()
{
    static const bool registered = (SVModelObject::registerArchiveClass<SVMediaFileRef>(), true);
    Q_UNUSED(registered);
}

std::shared_ptr<SVModelObject> SVMediaFileRef::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    return std::make_shared<SVMediaFileRef>(decoder);
}
