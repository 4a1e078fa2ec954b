/*
 * Decodes the layer group of a pasteboard item, accepting elements of four stored classes. Each
 * element's class name becomes a case, the case picks a factory, and that factory builds the layer
 * from the same element. Whatever goes wrong on the way is thrown and caught at the outer edge of
 * visualObjects, so a caller gets the whole group or nothing.
 */
#include "SVVisualObjectFamily.h"

#include "SVPasteboardItem.h"
#include "SVPasteboardMedia.h"
#include "SVPasteboardTypes.h"

#include "layers/SVVisualObject.h"
#include "layers/SVVisualObjectFactory.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/HeterogeneousArray.h"

#include <array>

namespace {

using Case = SVVisualObjectFamily::Case;

// fromRawValue searches this list alone: a case added to the enum but not here would have a name
// yet never be found by it.
constexpr std::array<Case, 4> allCases{Case::imageObject, Case::textObject, Case::mapObject, Case::videoObject};

} // namespace

std::optional<SVVisualObjectFamily> SVVisualObjectFamily::fromRawValue(const QString &rawValue)
{
    for (const Case value : allCases)
        if (SVVisualObjectFamily(value).rawValue() == rawValue)
            return SVVisualObjectFamily(value);
    return std::nullopt;
}

QString SVVisualObjectFamily::rawValue() const
{
    // With no default branch, a compiler that checks enum switches can point out a new case that
    // has no name.
    switch (m_case) {
    case Case::imageObject:
        return QStringLiteral("SVImageObject");
    case Case::textObject:
        return QStringLiteral("SVTextObject");
    case Case::mapObject:
        return QStringLiteral("SVMapObject");
    case Case::videoObject:
        return QStringLiteral("SVVideoObject");
    }
    return QString();
}

const SVVisualObjectFactory &SVVisualObjectFamily::getType() const
{
    // Every raw value is the current stored name of one kind of layer.
    return *SVVisualObjectFactory::forStoredName(rawValue());
}

std::vector<std::shared_ptr<SVVisualObject>> SVVisualObjectFamily::visualObjects(const QByteArray &data)
{
    try {
        const platform::StructuredDecoder stored = SVPasteboardItem::decoder(data);
        platform::UnkeyedDecodingContainer elements = stored.unkeyedContainer();
        std::vector<std::shared_ptr<SVVisualObject>> layers =
            platform::decodeHeterogeneousArray(elements, [](const platform::StructuredDecoder &element) {
                const QString name = element.container().decode<QString>(QString(classNameKey));
                const std::optional<SVVisualObjectFamily> family = fromRawValue(name);
                if (!family)
                    throw platform::CodingError(platform::CodingError::Kind::dataCorrupted,
                                                QStringLiteral("%1 is not a layer class of the group").arg(name),
                                                element.codingPath());
                std::shared_ptr<SVVisualObject> layer = family->getType().make(element);
                // The null test must come first, since the media check takes a reference. Throwing
                // rather than skipping keeps a paste from being partial: one refused layer among
                // five yields none, not four.
                if (!layer || !SVPasteboardMedia::confineDecoded(*layer))
                    throw platform::CodingError(platform::CodingError::Kind::dataCorrupted,
                                                QStringLiteral("a layer's media lie outside the program's folders"),
                                                element.codingPath());
                return layer;
            });
        return layers;
    } catch (const std::exception &error) {
        // A std::exception stops here and is logged under the format's name. The caller cannot
        // tell this empty result from that of a group stored with no layers.
        SVPasteboardItem::logRefusal("SVVisualObjectFamily.visualObjects", SVPasteboardType::visualObjects,
                                     QString::fromUtf8(error.what()));
        return {};
    }
}
