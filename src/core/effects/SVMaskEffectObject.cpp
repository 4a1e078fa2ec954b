#include "SVMaskEffectObject.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/KeyedUnarchiver.h"

#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "slideshow/SVSettings.h"

#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"

#include <algorithm>

namespace {

// The children's classes too: an unarchiver knows only the classes registered before it was made.
const bool archiveClassRegistered = (SVModelObject::registerArchiveClass<SVMaskEffectObject>(
                                         {QStringLiteral("SVMaskEffectObject"), QStringLiteral("SVEffectObject"),
                                          QStringLiteral("SVModelObject"), QStringLiteral("NSObject")}),
                                     SVTransform::registerArchiveClass(), SVMediaFileRef::registerArchiveClass(), true);

const SVUpdateOptions maskUpdates{SVUpdateOptions::previewImage, SVUpdateOptions::previewFile};

using Key = SVMaskEffectObject::Key;
using TransformList = SVMaskEffectObject::TransformList;

// A size below 1 is what the setters never store; 0 stays, as it marks a mask that takes the stage size
// when it is enabled.
qint64 storedSize(qint64 size)
{
    return size < 0 ? 1 : size;
}

// Where the oldest flat forms kept the image of the mask.
constexpr QLatin1String legacyFileKey{"file"};

// The transforms of a stored list of dictionaries; nothing when an entry is no dictionary.
std::optional<TransformList> plistTransforms(const platform::PlistDictionary &plist, const QString &key)
{
    const platform::PlistValue *value = plist.find(key);
    const platform::PlistArray *list = value ? value->arrayIf() : nullptr;
    if (!list)
        return std::nullopt;
    TransformList transforms;
    transforms.reserve(list->size());
    for (const platform::PlistValue &entry : *list) {
        const platform::PlistDictionary *dictionary = entry.dictionaryIf();
        if (!dictionary)
            return std::nullopt;
        transforms.push_back(SVModelObject::make<SVTransform>(*dictionary, nullptr, nullptr));
    }
    return transforms;
}

platform::PlistArray transformsPlist(const TransformList &transforms)
{
    platform::PlistArray list;
    list.reserve(transforms.size());
    for (const std::shared_ptr<SVTransform> &transform : transforms)
        list.emplace_back(transform->plist());
    return list;
}

} // namespace

QString toString(SVMaskEffectObject::Key key)
{
    switch (key) {
    case Key::type:
        return QStringLiteral("type");
    case Key::enabled:
        return QStringLiteral("enabled");
    case Key::amount:
        return QStringLiteral("amount");
    case Key::maskType:
        return QStringLiteral("maskType");
    case Key::fileRef:
        return QStringLiteral("fileRef");
    case Key::width:
        return QStringLiteral("width");
    case Key::height:
        return QStringLiteral("height");
    case Key::feather:
        return QStringLiteral("feather");
    case Key::opacity:
        return QStringLiteral("opacity");
    case Key::transforms:
        return QStringLiteral("transforms");
    }
    return QString();
}

// Construction and the three reading roads

SVMaskEffectObject::SVMaskEffectObject(const std::shared_ptr<SVDocument> &document,
                                       const std::shared_ptr<platform::Object> &parent)
    : SVEffectObject(SVEffectType::mask, document, parent)
{
    Q_UNUSED(archiveClassRegistered);
}

SVMaskEffectObject::SVMaskEffectObject(const platform::StructuredDecoder &decoder) : SVEffectObject(decoder)
{
    setType(SVEffectType::mask);
    const platform::KeyedDecodingContainer container = decoder.container();
    if (const std::optional<bool> enabled = container.decodeIfPresent<bool>(Key::enabled))
        m_values.enabled = *enabled;
    if (auto amount = container.decodeIfPresent<std::shared_ptr<SVEnvelope>>(Key::amount))
        m_values.amount = *amount;
    if (const std::optional<qint64> raw = container.decodeIfPresent<qint64>(Key::maskType)) {
        const std::optional<SVMaskType> maskType = SVMaskType::fromRawValue(*raw);
        if (!maskType) {
            QStringList path = container.codingPath();
            path.append(toString(Key::maskType));
            throw platform::CodingError(
                platform::CodingError::Kind::dataCorrupted,
                QStringLiteral("Cannot initialize SVMaskType from invalid Int value %1").arg(*raw), path);
        }
        m_values.maskType = *maskType;
    }
    if (const std::optional<qint64> width = container.decodeIfPresent<qint64>(Key::width))
        m_values.width = storedSize(*width);
    if (const std::optional<qint64> height = container.decodeIfPresent<qint64>(Key::height))
        m_values.height = storedSize(*height);
    if (const std::optional<double> feather = container.decodeIfPresent<double>(Key::feather))
        m_values.feather = *feather;
    if (const std::optional<double> opacity = container.decodeIfPresent<double>(Key::opacity))
        m_values.opacity = *opacity;
    if (auto fileRef = container.decodeIfPresent<std::shared_ptr<SVMediaFileRef>>(Key::fileRef))
        m_values.fileRef = *fileRef;
    m_transforms = container.decode<TransformList>(Key::transforms);
}

SVMaskEffectObject::SVMaskEffectObject(const platform::PlistDictionary &plist,
                                       const std::shared_ptr<SVDocument> &document,
                                       const std::shared_ptr<platform::Object> &parent)
    : SVEffectObject(plist, document, parent)
{
    setType(SVEffectType::mask);
    if (const std::optional<bool> enabled = plist.decodeIfPresent<bool>(Key::enabled))
        m_values.enabled = *enabled;
    if (const platform::PlistDictionary *amount = plist.dictionaryIfPresent(toString(Key::amount)))
        m_values.amount = make<SVEnvelope>(*amount, document, nullptr);
    if (const std::optional<qint64> raw = plist.decodeIfPresent<qint64>(Key::maskType)) {
        if (const std::optional<SVMaskType> maskType = SVMaskType::fromRawValue(*raw))
            m_values.maskType = *maskType;
    }
    if (const std::optional<qint64> width = plist.decodeIfPresent<qint64>(Key::width))
        m_values.width = storedSize(*width);
    if (const std::optional<qint64> height = plist.decodeIfPresent<qint64>(Key::height))
        m_values.height = storedSize(*height);
    if (const std::optional<double> feather = plist.decodeIfPresent<double>(Key::feather))
        m_values.feather = *feather;
    if (const std::optional<double> opacity = plist.decodeIfPresent<double>(Key::opacity))
        m_values.opacity = *opacity;
    if (const platform::PlistDictionary *fileRef = plist.dictionaryIfPresent(toString(Key::fileRef)))
        m_values.fileRef = make<SVMediaFileRef>(*fileRef, document, nullptr);
    if (std::optional<TransformList> transforms = plistTransforms(plist, toString(Key::transforms)))
        m_transforms = std::move(*transforms);
}

SVMaskEffectObject::SVMaskEffectObject(platform::KeyedUnarchiver &coder) : SVEffectObject(coder)
{
    if (const QVariant type = coder.decodeObjectIfPresent(Key::type, {QStringLiteral("NSString")});
        type.metaType() == QMetaType::fromType<QString>())
        setType(SVEffectType::create(type.toString()));
    m_values.enabled = coder.decodeIfPresent<bool>(Key::enabled).value_or(false);
    // Missing numbers keep the starting values, as on the other roads.
    m_values.width = storedSize(coder.decodeIfPresent<qint64>(Key::width).value_or(m_values.width));
    m_values.height = storedSize(coder.decodeIfPresent<qint64>(Key::height).value_or(m_values.height));
    m_values.feather = coder.decodeIfPresent<double>(Key::feather).value_or(m_values.feather);
    m_values.opacity = coder.decodeIfPresent<double>(Key::opacity).value_or(m_values.opacity);
    if (auto amount = coder.decodeObjectOfIfPresent<SVEnvelope>(Key::amount, {QStringLiteral("SVEnvelope")}))
        m_values.amount = amount;
    if (const std::optional<qint64> raw = coder.decodeIfPresent<qint64>(Key::maskType)) {
        if (const std::optional<SVMaskType> maskType = SVMaskType::fromRawValue(*raw))
            m_values.maskType = *maskType;
    }
    m_values.fileRef = coder.decodeObjectOfIfPresent<SVMediaFileRef>(Key::fileRef, {QStringLiteral("SVMediaFileRef")});
    const QVariant stored =
        coder.decodeObjectIfPresent(Key::transforms, {QStringLiteral("NSArray"), QStringLiteral("SVTransform")});
    if (stored.metaType() == QMetaType::fromType<QVariantList>()) {
        TransformList transforms;
        for (const QVariant &entry : stored.toList()) {
            auto transform = std::dynamic_pointer_cast<SVTransform>(platform::KeyedUnarchiver::codingObject(entry));
            if (!transform)
                return;
            transforms.push_back(std::move(transform));
        }
        m_transforms = std::move(transforms);
    }
}

SVMaskEffectObject::TransformList SVMaskEffectObject::defaultTransforms()
{
    return {std::make_shared<SVTransform>(), std::make_shared<SVTransform>()};
}

// Properties

const platform::PropertyTable &SVMaskEffectObject::staticPropertyTable()
{
    using Self = SVMaskEffectObject;
    static const platform::PropertyTable table =
        platform::PropertyTable::derived<Self>(SVEffectObject::staticPropertyTable())
            .property(toString(Key::enabled), &Self::enabled, &Self::setEnabled)
            .property(toString(Key::amount), &Self::amount, &Self::setAmount)
            .animated()
            .property(toString(Key::maskType), &Self::maskType, &Self::setMaskType)
            // The shapes a menu offers; several masks of different shapes read "multiple" (-1), which no
            // menu offers.
            .offering([] {
                std::vector<std::pair<qint64, QString>> shapes;
                for (const SVMaskType type : {SVMaskType(SVMaskType::none), SVMaskType(SVMaskType::rect),
                                              SVMaskType(SVMaskType::oval), SVMaskType(SVMaskType::image)})
                    shapes.emplace_back(type.rawValue(), type.displayName());
                return shapes;
            }())
            .property(toString(Key::width), &Self::width, &Self::setWidth)
            .ranging(0.0, 4069.0)
            .inUnit(QStringLiteral("px"))
            .property(toString(Key::height), &Self::height, &Self::setHeight)
            .ranging(0.0, 4069.0)
            .inUnit(QStringLiteral("px"))
            .property(toString(Key::feather), &Self::feather, &Self::setFeather)
            .ranging(0.0, 4069.0)
            .inUnit(QStringLiteral("px"))
            .property(toString(Key::opacity), &Self::opacity, &Self::setOpacity)
            .ranging(0.0, 1.0)
            .inPercent()
            .property(toString(Key::fileRef), &Self::fileRef, &Self::setFileRef)
            .readOnly(QStringLiteral("size"), &Self::size, {toString(Key::width), toString(Key::height)})
            .readOnly(QStringLiteral("filename"), &Self::filename, {toString(Key::fileRef)})
            .readOnly(toString(Key::transforms), &Self::transforms)
            .build();
    return table;
}

const platform::PropertyTable &SVMaskEffectObject::propertyTable() const
{
    return staticPropertyTable();
}

QStringList SVMaskEffectObject::allObservableKeys()
{
    QStringList keys;
    for (const Key key : {Key::enabled, Key::amount, Key::maskType, Key::fileRef, Key::width, Key::height, Key::feather,
                          Key::opacity, Key::transforms})
        keys.append(toString(key));
    return keys;
}

void SVMaskEffectObject::setEnabled(bool enabled)
{
    genericSet(toString(Key::enabled), enabled, m_values.enabled, maskUpdates);
    if (!m_values.enabled)
        return;
    const std::shared_ptr<SVDocument> owner = document();
    const std::shared_ptr<SVSettings> settings = owner ? owner->settings() : nullptr;
    if (m_values.width == 0)
        setWidth(owner ? (settings ? settings->width() : 0) : defaultStageWidth);
    if (m_values.height == 0)
        setHeight(owner ? (settings ? settings->height() : 0) : defaultStageHeight);
}

void SVMaskEffectObject::setAmount(const std::shared_ptr<SVEnvelope> &amount)
{
    if (amount)
        genericSet(toString(Key::amount), amount, m_values.amount, maskUpdates);
}

void SVMaskEffectObject::setMaskType(qint64 maskType)
{
    if (locked() || maskType == m_values.maskType.rawValue())
        return;
    const std::optional<SVMaskType> shape = SVMaskType::fromRawValue(maskType);
    if (!shape)
        return;
    const UndoStep<SVMaskType> undo{toString(Key::maskType), [](SVModelObject &target, const SVMaskType &old) {
                                        static_cast<SVMaskEffectObject &>(target).setMaskType(old.rawValue());
                                    }};
    genericSet(toString(Key::maskType), *shape, m_values.maskType, undo, maskUpdates);
}

void SVMaskEffectObject::setWidth(qint64 width)
{
    setSize(Key::width, std::max<qint64>(width, 1));
}

void SVMaskEffectObject::setHeight(qint64 height)
{
    setSize(Key::height, std::max<qint64>(height, 1));
}

void SVMaskEffectObject::setSize(Key key, qint64 size)
{
    // Undo restores the old size as it was, 0 included (the unsized mask that takes the stage size), which
    // the setters' lower bound would turn into 1.
    const UndoStep<qint64> undo{toString(key), [key](SVModelObject &target, const qint64 &old) {
                                    static_cast<SVMaskEffectObject &>(target).setSize(key, old);
                                }};
    genericSet(toString(key), size, key == Key::width ? m_values.width : m_values.height, undo, maskUpdates);
}

void SVMaskEffectObject::setFeather(double feather)
{
    genericSet(toString(Key::feather), feather, m_values.feather, maskUpdates);
}

void SVMaskEffectObject::setOpacity(double opacity)
{
    genericSet(toString(Key::opacity), opacity, m_values.opacity, maskUpdates);
}

void SVMaskEffectObject::setFileRef(const std::shared_ptr<SVMediaFileRef> &fileRef)
{
    genericSetOptional(toString(Key::fileRef), fileRef, m_values.fileRef);
}

std::optional<QString> SVMaskEffectObject::filename() const
{
    if (!m_values.fileRef)
        return std::nullopt;
    const std::optional<QUrl> &location = m_values.fileRef->originalURL() ? m_values.fileRef->originalURL()
                                          : m_values.fileRef->sourceURL() ? m_values.fileRef->sourceURL()
                                                                          : m_values.fileRef->url();
    if (!location)
        return std::nullopt;
    return location->fileName();
}

std::vector<SVTransform::Values> SVMaskEffectObject::transformValues() const
{
    std::vector<SVTransform::Values> values;
    values.reserve(m_transforms.size());
    for (const std::shared_ptr<SVTransform> &transform : m_transforms)
        values.push_back(transform->values());
    return values;
}

// The transform list

std::shared_ptr<SVTransform> SVMaskEffectObject::objectInTransformsAtIndex(qsizetype index) const
{
    if (index < 0 || index >= countOfTransforms())
        return nullptr;
    return m_transforms[static_cast<std::size_t>(index)];
}

void SVMaskEffectObject::insertObjectInTransforms(const std::shared_ptr<SVTransform> &transform, qsizetype index)
{
    // The index is checked before the transform is touched, so a refused insert leaves it as it was.
    if (locked() || !transform || index < 0 || index > countOfTransforms())
        return;
    attachChild(*transform);
    const QString key = toString(Key::transforms);
    willChange(ChangeKind::insertion, {index}, key);
    m_transforms.insert(m_transforms.begin() + index, transform);
    didChange(ChangeKind::insertion, {index}, key);
    registerMaskUndo(QStringLiteral("insertObject(_:inTransformsAtIndex:)"),
                     [index](SVMaskEffectObject &mask) { mask.removeObjectFromTransformsAtIndex(index); });
}

void SVMaskEffectObject::removeObjectFromTransformsAtIndex(qsizetype index)
{
    if (index < 0 || index >= countOfTransforms() || locked())
        return;
    const QString key = toString(Key::transforms);
    const std::shared_ptr<SVTransform> transform = m_transforms[static_cast<std::size_t>(index)];
    willChange(ChangeKind::removal, {index}, key);
    m_transforms.erase(m_transforms.begin() + index);
    detachChild(*transform);
    didChange(ChangeKind::removal, {index}, key);
    registerMaskUndo(QStringLiteral("removeObjectFromTransformsAtIndex(_:)"),
                     [transform, index](SVMaskEffectObject &mask) { mask.insertObjectInTransforms(transform, index); });
}

void SVMaskEffectObject::replaceObjectInTransformsAtIndex(qsizetype index,
                                                          const std::shared_ptr<SVTransform> &transform)
{
    if (index < 0 || index >= countOfTransforms() || locked() || !transform)
        return;
    const QString key = toString(Key::transforms);
    std::shared_ptr<SVTransform> &slot = m_transforms[static_cast<std::size_t>(index)];
    const std::shared_ptr<SVTransform> old = slot;
    willChange(ChangeKind::replacement, {index}, key);
    detachChild(*old);
    attachChild(*transform);
    slot = transform;
    didChange(ChangeKind::replacement, {index}, key);
    registerMaskUndo(QStringLiteral("replaceObjectInTransformsAtIndex(_:withObject:)"),
                     [old, index](SVMaskEffectObject &mask) { mask.replaceObjectInTransformsAtIndex(index, old); });
}

void SVMaskEffectObject::registerMaskUndo(const QString &name, std::function<void(SVMaskEffectObject &)> handler)
{
    registerUndo(name, [handler = std::move(handler)](SVModelObject &target) {
        handler(static_cast<SVMaskEffectObject &>(target));
    });
}

// The flat form of older documents

platform::PlistDictionary SVMaskEffectObject::legacyPlist() const
{
    platform::PlistDictionary plist = SVModelObject::plist();
    plist.insert(toString(Key::type), m_values.enabled ? m_values.maskType.rawValue() : qint64(0));
    plist.insert(toString(Key::width), m_values.width);
    plist.insert(toString(Key::height), m_values.height);
    plist.insert(toString(Key::feather), m_values.feather);
    plist.insert(toString(Key::opacity), 1.0 - m_values.opacity);
    plist.insert(toString(Key::transforms), transformsPlist(m_transforms));
    if (m_values.fileRef)
        plist.insert(toString(Key::fileRef), m_values.fileRef->plist());
    return plist;
}

void SVMaskEffectObject::readFromLegacyPlist(const platform::PlistDictionary &plist)
{
    setType(SVEffectType::mask);
    if (const std::optional<qint64> code = plist.decodeNumberIfPresent<qint64>(Key::type)) {
        const std::optional<SVMaskType> maskType = SVMaskType::fromRawValue(*code);
        m_values.enabled = maskType && *code != 0;
        m_values.maskType = maskType.value_or(SVMaskType::rect);
    }
    if (const std::optional<qint64> width = plist.decodeNumberIfPresent<qint64>(Key::width))
        m_values.width = storedSize(*width);
    if (const std::optional<qint64> height = plist.decodeNumberIfPresent<qint64>(Key::height))
        m_values.height = storedSize(*height);
    if (const std::optional<double> feather = plist.decodeIfPresent<double>(Key::feather))
        m_values.feather = *feather;
    if (const std::optional<double> opacity = plist.decodeIfPresent<double>(Key::opacity))
        m_values.opacity = 1.0 - *opacity;
    // The picture of a flat mask is under "file". The "fileRef" that this program's flat form carries is a
    // copy of the reference its current entry already gives, and is not read.
    const std::shared_ptr<SVDocument> owner = document();
    if (const platform::PlistDictionary *file = plist.dictionaryIfPresent(legacyFileKey)) {
        m_values.fileRef = make<SVMediaFileRef>(*file, owner, nullptr);
        if (owner)
            m_values.fileRef->setDocument(owner);
    }
    if (std::optional<TransformList> transforms = plistTransforms(plist, toString(Key::transforms))) {
        m_transforms = std::move(*transforms);
        for (const std::shared_ptr<SVTransform> &transform : m_transforms) {
            if (owner)
                transform->setDocument(owner);
        }
    }
    setParentOfChildObjects();
}

// Children, upgrade and description

std::vector<std::shared_ptr<SVModelObject>> SVMaskEffectObject::childObjects() const
{
    std::vector<std::shared_ptr<SVModelObject>> children{m_values.amount};
    if (m_values.fileRef)
        children.push_back(m_values.fileRef);
    children.insert(children.end(), m_transforms.begin(), m_transforms.end());
    return children;
}

bool SVMaskEffectObject::upgrade(qint64 targetVersion, const std::shared_ptr<SVSettings> &settings)
{
    const bool identity = SVModelObject::upgrade(targetVersion, settings);
    return (m_values.amount && m_values.amount->upgrade(targetVersion, settings)) || identity;
}

QString SVMaskEffectObject::description() const
{
    return effectDescription({
        {toString(Key::enabled), m_values.enabled ? QStringLiteral("true") : QStringLiteral("false")},
        {toString(Key::amount), m_values.amount ? m_values.amount->description() : QStringLiteral("nil")},
        {toString(Key::maskType), m_values.maskType.name()},
        {toString(Key::fileRef), m_values.fileRef ? m_values.fileRef->description() : QStringLiteral("nil")},
        {toString(Key::width), QString::number(m_values.width)},
        {toString(Key::height), QString::number(m_values.height)},
        {toString(Key::feather), decimalText(m_values.feather)},
        {toString(Key::opacity), decimalText(m_values.opacity)},
    });
}

// Writing

void SVMaskEffectObject::encode(platform::StructuredEncoder &encoder) const
{
    SVEffectObject::encode(encoder);
    platform::KeyedEncodingContainer &container = encoder.container();
    container.encode(Key::type, type().rawValue());
    container.encode(Key::enabled, m_values.enabled);
    container.encodeIfPresent(Key::amount, m_values.amount);
    container.encode(Key::maskType, m_values.maskType.rawValue());
    container.encode(Key::width, m_values.width);
    container.encode(Key::height, m_values.height);
    container.encode(Key::feather, m_values.feather);
    container.encode(Key::opacity, m_values.opacity);
    container.encodeIfPresent(Key::fileRef, m_values.fileRef);
    container.encode(Key::transforms, m_transforms);
}

platform::PlistDictionary SVMaskEffectObject::plist() const
{
    platform::PlistDictionary plist = SVEffectObject::plist();
    plist.insert(toString(Key::enabled), m_values.enabled);
    if (m_values.amount)
        plist.insert(toString(Key::amount), m_values.amount->plist());
    plist.insert(toString(Key::maskType), m_values.maskType.rawValue());
    plist.insert(toString(Key::width), m_values.width);
    plist.insert(toString(Key::height), m_values.height);
    plist.insert(toString(Key::feather), m_values.feather);
    plist.insert(toString(Key::opacity), m_values.opacity);
    plist.insert(toString(Key::transforms), transformsPlist(m_transforms));
    if (m_values.fileRef)
        plist.insert(toString(Key::fileRef), m_values.fileRef->plist());
    return plist;
}

void SVMaskEffectObject::encodeWith(platform::KeyedArchiver &archiver) const
{
    SVEffectObject::encodeWith(archiver);
    archiver.encode(Key::type, type().rawValue());
    archiver.encode(Key::enabled, m_values.enabled);
    if (m_values.amount)
        archiver.encode(Key::amount, m_values.amount);
    archiver.encode(Key::maskType, m_values.maskType.rawValue());
    archiver.encode(Key::width, m_values.width);
    archiver.encode(Key::height, m_values.height);
    archiver.encode(Key::feather, m_values.feather);
    archiver.encode(Key::opacity, m_values.opacity);
    if (m_values.fileRef)
        archiver.encode(Key::fileRef, m_values.fileRef);
    QVariantList transforms;
    for (const std::shared_ptr<SVTransform> &transform : m_transforms)
        transforms.append(platform::KeyedArchiver::objectVariant(transform));
    archiver.encode(Key::transforms, QVariant(transforms));
}

std::shared_ptr<SVModelObject> SVMaskEffectObject::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    return std::make_shared<SVMaskEffectObject>(decoder);
}
