#include "SVMaskEffectObject.h"

#include "document/SVDocument.h"
#include "model/SVStoredAsForm.h"
#include "slideshow/SVSettings.h"

#include <algorithm>

namespace {

// The children's classes too: an unarchiver knows only the classes registered before it was made.
const bool archiveClassRegistered = (SVModelObject::registerArchiveClass<SVMaskEffectObject>(
                                         {QStringLiteral("SVMaskEffectObject"), QStringLiteral("SVEffectObject"),
                                          QStringLiteral("SVModelObject"), QStringLiteral("NSObject")}),
                                     SVTransform::registerArchiveClass(), SVMediaFileRef::registerArchiveClass(), true);

const SVUpdateOptions maskUpdates{SVUpdateOptions::previewImage, SVUpdateOptions::previewFile};

using Values = SVMaskEffectObject::Values;
using TransformList = SVMaskEffectObject::TransformList;
using StoredTransforms = SVMaskEffectObject::StoredTransforms;

// A size below 1 is what the setters never store; 0 stays, as it marks a mask that takes the stage size
// when it is enabled.
qint64 storedSize(qint64 size)
{
    return size < 0 ? 1 : size;
}

// A width or height as the setters store it.
SVStoredAsForm<qint64, qint64> storedSizeForm()
{
    return {[](qint64 size) { return size; }, [](qint64 stored) { return std::optional<qint64>(storedSize(stored)); }};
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
    StoredTransforms stored{std::move(m_transforms)};
    fields().decode(*this, decoder.container(), m_values, stored);
    m_transforms = std::move(stored.transforms);
}

SVMaskEffectObject::SVMaskEffectObject(const platform::PlistDictionary &plist,
                                       const std::shared_ptr<SVDocument> &document,
                                       const std::shared_ptr<platform::Object> &parent)
    : SVEffectObject(plist, document, parent)
{
    setType(SVEffectType::mask);
    StoredTransforms stored{std::move(m_transforms)};
    fields().read(*this, plist, m_values, stored, document);
    m_transforms = std::move(stored.transforms);
}

SVMaskEffectObject::SVMaskEffectObject(platform::KeyedUnarchiver &coder) : SVEffectObject(coder)
{
    StoredTransforms stored{std::move(m_transforms)};
    fields().unarchive(*this, coder, m_values, stored);
    m_transforms = std::move(stored.transforms);
}

SVMaskEffectObject::TransformList SVMaskEffectObject::defaultTransforms()
{
    return {std::make_shared<SVTransform>(), std::make_shared<SVTransform>()};
}

// Properties

const SVMaskEffectObject::Fields &SVMaskEffectObject::fields()
{
    using Field = Fields::Field;
    static const Fields table(
        {
            Field(QStringLiteral("maskType"), &Values::maskType,
                  SVStoredAsForm<SVMaskType, qint64>(&SVMaskType::rawValue, SVMaskType::fromRawValue)
                      .rejectedAs(QStringLiteral("SVMaskType"))
                      .describedAs(&SVMaskType::name)),
            // Written after the numbers, and in property lists after the keyframes too.
            Field(QStringLiteral("fileRef"), &Values::fileRef)
                .storedAfter(QStringLiteral("opacity"), SVFieldRoad::structured | SVFieldRoad::keyedArchive)
                .storedAfter(QStringLiteral("transforms"), SVFieldRoad::propertyList),
            Field(QStringLiteral("width"), &Values::width, storedSizeForm()),
            Field(QStringLiteral("height"), &Values::height, storedSizeForm()),
            {QStringLiteral("feather"), &Values::feather},
            {QStringLiteral("opacity"), &Values::opacity},
            Field(QStringLiteral("transforms"), &StoredTransforms::transforms).required().wholeListOnly().undescribed(),
        },
        Fields::TypeKey::ofTheClass);
    return table;
}

const platform::PropertyTable &SVMaskEffectObject::staticPropertyTable()
{
    using Self = SVMaskEffectObject;
    static const platform::PropertyTable table =
        platform::PropertyTable::derived<Self>(SVEffectObject::staticPropertyTable())
            .property(QStringLiteral("enabled"), &Self::enabled, &Self::setEnabled)
            .property(QStringLiteral("amount"), &Self::amount, &Self::setAmount)
            .animated()
            .property(fields().keyOf(&Values::maskType), &Self::maskType, &Self::setMaskType)
            // The shapes a menu offers; several masks of different shapes read "multiple" (-1), which no
            // menu offers.
            .offering([] {
                std::vector<std::pair<qint64, QString>> shapes;
                for (const SVMaskType type : {SVMaskType(SVMaskType::none), SVMaskType(SVMaskType::rect),
                                              SVMaskType(SVMaskType::oval), SVMaskType(SVMaskType::image)})
                    shapes.emplace_back(type.rawValue(), type.displayName());
                return shapes;
            }())
            .property(fields().keyOf(&Values::width), &Self::width, &Self::setWidth)
            .ranging(0.0, 4069.0)
            .inUnit(QStringLiteral("px"))
            .property(fields().keyOf(&Values::height), &Self::height, &Self::setHeight)
            .ranging(0.0, 4069.0)
            .inUnit(QStringLiteral("px"))
            .property(fields().keyOf(&Values::feather), &Self::feather, &Self::setFeather)
            .ranging(0.0, 4069.0)
            .inUnit(QStringLiteral("px"))
            .property(fields().keyOf(&Values::opacity), &Self::opacity, &Self::setOpacity)
            .ranging(0.0, 1.0)
            .inPercent()
            .property(fields().keyOf(&Values::fileRef), &Self::fileRef, &Self::setFileRef)
            .readOnly(QStringLiteral("size"), &Self::size,
                      {fields().keyOf(&Values::width), fields().keyOf(&Values::height)})
            .readOnly(QStringLiteral("filename"), &Self::filename, {fields().keyOf(&Values::fileRef)})
            .readOnly(fields().keyOf(&StoredTransforms::transforms), &Self::transforms)
            .build();
    return table;
}

const platform::PropertyTable &SVMaskEffectObject::propertyTable() const
{
    return staticPropertyTable();
}

QStringList SVMaskEffectObject::allObservableKeys()
{
    return fields().observableKeys();
}

void SVMaskEffectObject::setEnabled(bool enabled)
{
    genericSet(QStringLiteral("enabled"), enabled, m_values.enabled, maskUpdates);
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
        genericSet(QStringLiteral("amount"), amount, m_values.amount, maskUpdates);
}

void SVMaskEffectObject::setMaskType(qint64 maskType)
{
    if (locked() || maskType == m_values.maskType.rawValue())
        return;
    const std::optional<SVMaskType> shape = SVMaskType::fromRawValue(maskType);
    if (!shape)
        return;
    const QString &key = fields().keyOf(&Values::maskType);
    const UndoStep<SVMaskType> undo{key, [](SVModelObject &target, const SVMaskType &old) {
                                        static_cast<SVMaskEffectObject &>(target).setMaskType(old.rawValue());
                                    }};
    genericSet(key, *shape, m_values.maskType, undo, maskUpdates);
}

void SVMaskEffectObject::setWidth(qint64 width)
{
    setSize(&Values::width, std::max<qint64>(width, 1));
}

void SVMaskEffectObject::setHeight(qint64 height)
{
    setSize(&Values::height, std::max<qint64>(height, 1));
}

void SVMaskEffectObject::setSize(qint64 Values::*member, qint64 size)
{
    // Undo restores the old size as it was, 0 included (the unsized mask that takes the stage size), which
    // the setters' lower bound would turn into 1.
    const QString &key = fields().keyOf(member);
    const UndoStep<qint64> undo{key, [member](SVModelObject &target, const qint64 &old) {
                                    static_cast<SVMaskEffectObject &>(target).setSize(member, old);
                                }};
    genericSet(key, size, m_values.*member, undo, maskUpdates);
}

void SVMaskEffectObject::setFeather(double feather)
{
    genericSet(fields().keyOf(&Values::feather), feather, m_values.feather, maskUpdates);
}

void SVMaskEffectObject::setOpacity(double opacity)
{
    genericSet(fields().keyOf(&Values::opacity), opacity, m_values.opacity, maskUpdates);
}

void SVMaskEffectObject::setFileRef(const std::shared_ptr<SVMediaFileRef> &fileRef)
{
    genericSetOptional(fields().keyOf(&Values::fileRef), fileRef, m_values.fileRef);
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
    const QString &key = fields().keyOf(&StoredTransforms::transforms);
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
    const QString &key = fields().keyOf(&StoredTransforms::transforms);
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
    const QString &key = fields().keyOf(&StoredTransforms::transforms);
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

// The flat form of older documents, a layout of its own

platform::PlistDictionary SVMaskEffectObject::legacyPlist() const
{
    platform::PlistDictionary plist = SVModelObject::plist();
    plist.insert(QStringLiteral("type"), m_values.enabled ? m_values.maskType.rawValue() : qint64(0));
    plist.insert(QStringLiteral("width"), m_values.width);
    plist.insert(QStringLiteral("height"), m_values.height);
    plist.insert(QStringLiteral("feather"), m_values.feather);
    plist.insert(QStringLiteral("opacity"), 1.0 - m_values.opacity);
    plist.insert(QStringLiteral("transforms"), transformsPlist(m_transforms));
    if (m_values.fileRef)
        plist.insert(QStringLiteral("fileRef"), m_values.fileRef->plist());
    return plist;
}

void SVMaskEffectObject::readFromLegacyPlist(const platform::PlistDictionary &plist)
{
    setType(SVEffectType::mask);
    if (const std::optional<qint64> code = plist.decodeNumberIfPresent<qint64>(QStringLiteral("type"))) {
        const std::optional<SVMaskType> maskType = SVMaskType::fromRawValue(*code);
        m_values.enabled = maskType && *code != 0;
        m_values.maskType = maskType.value_or(SVMaskType::rect);
    }
    if (const std::optional<qint64> width = plist.decodeNumberIfPresent<qint64>(QStringLiteral("width")))
        m_values.width = storedSize(*width);
    if (const std::optional<qint64> height = plist.decodeNumberIfPresent<qint64>(QStringLiteral("height")))
        m_values.height = storedSize(*height);
    if (const std::optional<double> feather = plist.decodeIfPresent<double>(QStringLiteral("feather")))
        m_values.feather = *feather;
    if (const std::optional<double> opacity = plist.decodeIfPresent<double>(QStringLiteral("opacity")))
        m_values.opacity = 1.0 - *opacity;
    // The picture of a flat mask is under "file". The "fileRef" that this program's flat form carries is a
    // copy of the reference its current entry already gives, and is not read.
    const std::shared_ptr<SVDocument> owner = document();
    if (const platform::PlistDictionary *file = plist.dictionaryIfPresent(legacyFileKey)) {
        m_values.fileRef = make<SVMediaFileRef>(*file, owner, nullptr);
        if (owner)
            m_values.fileRef->setDocument(owner);
    }
    if (std::optional<TransformList> transforms = plistTransforms(plist, QStringLiteral("transforms"))) {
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
    return fields().children(m_values, StoredTransforms{m_transforms});
}

bool SVMaskEffectObject::upgrade(qint64 targetVersion, const std::shared_ptr<SVSettings> &settings)
{
    const bool identity = SVModelObject::upgrade(targetVersion, settings);
    return (m_values.amount && m_values.amount->upgrade(targetVersion, settings)) || identity;
}

QString SVMaskEffectObject::description() const
{
    return effectDescription(fields().descriptionLines(m_values, StoredTransforms{m_transforms}));
}

// Writing

void SVMaskEffectObject::encode(platform::StructuredEncoder &encoder) const
{
    SVEffectObject::encode(encoder);
    fields().encode(*this, encoder.container(), m_values, StoredTransforms{m_transforms});
}

platform::PlistDictionary SVMaskEffectObject::plist() const
{
    platform::PlistDictionary plist = SVEffectObject::plist();
    fields().write(*this, plist, m_values, StoredTransforms{m_transforms});
    return plist;
}

void SVMaskEffectObject::encodeWith(platform::KeyedArchiver &archiver) const
{
    SVEffectObject::encodeWith(archiver);
    fields().archive(*this, archiver, m_values, StoredTransforms{m_transforms});
}

std::shared_ptr<SVModelObject> SVMaskEffectObject::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    return std::make_shared<SVMaskEffectObject>(decoder);
}
