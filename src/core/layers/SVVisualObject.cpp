/*
 * Implements the state that visual layers share: keyframe transforms, opacity and animation
 * envelopes, placeholder data, effect slots and smart group membership. Reading constructors lay
 * down defaults first, then let a reader overwrite them, then link the children. Most setters go
 * through genericSet(), and the indexed list accessors go through insertInto(), removeFrom() and
 * replaceIn(), which announce the change, edit the list and register an undo step that calls the
 * opposite accessor. Document, parent, closing and upgrade calls are passed on to the child
 * objects by hand, so a new kind of child has to be added to each of those methods. The zoom
 * statistics depend on the parent slide as well as on the keyframes.
 */
#include "SVVisualObject.h"

#include "SVCreditsUpdateBatch.h"

#include "document/SVAbsoluteFileRef.h"
#include "document/SVCacheFileRef.h"
#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "effects/SVEffectKindTable.h"
#include "model/SVColor.h"
#include "model/SVPoint.h"
#include "model/SVTint.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "slideshow/SVSlideObject.h"

#include "platform/coding/StructuredDecoder.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ValueHelpers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// Passed along by the setters and keyframe accessors whose change also requests these updates; the
// indexed animation accessors pass an empty set instead.
const SVUpdateOptions previewUpdates{SVUpdateOptions::previewImage, SVUpdateOptions::previewFile};

// The zoom statistics' answer for a layer without keyframes.
constexpr double noTransformsMinZoom = 10000000.0;

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Turns a null pointer into "nil", so description() can print a layer whose file references or
// envelopes are absent.
template <class T> QString describe(const std::shared_ptr<T> &object)
{
    return object ? object->description() : QStringLiteral("nil");
}

} // namespace

// A fresh record starts with an envelope, and setOpacityEnvelope() refuses null. The other methods
// still test the pointer, because a stored form may come without one.
SVVisualObject::VisualValues::VisualValues() : opacityEnvelope(std::make_shared<SVEnvelope>())
{
}

std::optional<SVVisualObject::FileReplaceBehavior>
SVVisualObject::PlaceholderValues::fileReplaceBehaviorFromRaw(qint64 raw)
{
    // The range check has to precede the cast. It relies on the enumerators running without gaps
    // from 0 up to fillMask as the last one; -1, or anything above fillMask, gives no value.
    if (raw < 0 || raw > static_cast<qint64>(FileReplaceBehavior::fillMask))
        return std::nullopt;
    return static_cast<FileReplaceBehavior>(raw);
}

SVVisualObject::SVVisualObject(const std::shared_ptr<SVDocument> &document,
                               const std::shared_ptr<platform::Object> &parent)
    : SVMediaObject(document, parent)
{
    createDefaultEffects();
}

SVVisualObject::SVVisualObject(const platform::StructuredDecoder &decoder) : SVMediaObject(decoder)
{
    // The defaults must be in place before the reader runs. Created afterwards, they would replace
    // the keyframes, animations and effects it had set.
    createDefaultEffects();
    readStructured(decoder);
    setParentOfChildObjects();
}

SVVisualObject::SVVisualObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                               const std::shared_ptr<platform::Object> &parent)
    : SVMediaObject(plist, document, parent)
{
    createDefaultEffects();
    readPlist(plist, document);
    setParentOfChildObjects();
}

SVVisualObject::SVVisualObject(platform::KeyedUnarchiver &coder) : SVMediaObject(coder)
{
    createDefaultEffects();
    readArchive(coder);
    setParentOfChildObjects();
}

// Leaves the layer with its filled effect slots, two keyframes (start and finish) and one
// animation envelope. oppositeTransform() depends on the pair, and animationEnvelope() on the
// single first entry.
void SVVisualObject::createDefaultEffects()
{
    // Methods such as description() and setParentOfChildObjects() dereference the entries of
    // effectObjects() without a null test, so no slot may stay empty.
    m_effects.fill();
    m_transforms = {std::make_shared<SVTransform>(), std::make_shared<SVTransform>()};
    m_animations = {std::make_shared<SVEnvelope>()};
}

SVVisualObject::~SVVisualObject() = default;

const platform::PropertyTable &SVVisualObject::staticPropertyTable()
{
    using V = SVVisualObject;
    // Built once, on the first call, and shared by all layers. It extends the base class table,
    // and qualifiers such as animated() or ranging() apply to the property named just before them.
    static const platform::PropertyTable table = [] {
        auto builder = platform::PropertyTable::derived<V>(SVMediaObject::staticPropertyTable());
        builder.property(QStringLiteral("transforms"), &V::transforms, &V::setTransforms)
            .property(QStringLiteral("opacityEnvelope"), &V::opacityEnvelope, &V::setOpacityEnvelope)
            .animated()
            .property(QStringLiteral("hidden"), &V::hidden, &V::setHidden)
            .property(QStringLiteral("mirrored"), &V::mirrored, &V::setMirrored)
            .property(QStringLiteral("syncTransforms"), &V::syncTransforms, &V::setSyncTransforms)
            .property(QStringLiteral("pseudo3DLayer"), &V::pseudo3DLayer, &V::setPseudo3DLayer)
            .property(QStringLiteral("pseudo3DFactor"), &V::pseudo3DFactor, &V::setPseudo3DFactor)
            .ranging(1.0, 10.0)
            .stepping(0.1)
            .property(QStringLiteral("isPlaceholder"), &V::isPlaceholder, &V::setIsPlaceholder)
            .property(QStringLiteral("placeholderReplaceCount"), &V::placeholderReplaceCount,
                      &V::setPlaceholderReplaceCount)
            .property(QStringLiteral("applyPlaceholderStyle"), &V::applyPlaceholderStyle, &V::setApplyPlaceholderStyle)
            .property(QStringLiteral("fileReplaceBehavior"), &V::fileReplaceBehavior, &V::setFileReplaceBehavior)
            .offering({{0, QStringLiteral("None")},
                       {1, QStringLiteral("fitStage")},
                       {2, QStringLiteral("fillStage")},
                       {3, QStringLiteral("fitLayer")},
                       {4, QStringLiteral("fillLayer (default)")},
                       {5, QStringLiteral("fitMask")},
                       {6, QStringLiteral("fillMask")}})
            .property(QStringLiteral("animations"), &V::animations, &V::setAnimations)
            .property(QStringLiteral("animationEnvelope"), &V::animationEnvelope, &V::setAnimationEnvelope)
            .animated()
            .property(QStringLiteral("smartGroupUUIDs"), &V::smartGroupUUIDs, &V::setSmartGroupUUIDs);
        svAddEffectSlotProperties<V>(builder);
        builder.readOnly(QStringLiteral("isInSmartGroup"), &V::isInSmartGroup, {QStringLiteral("smartGroupUUIDs")})
            .readOnly(QStringLiteral("thumbnailImage"), &V::thumbnailImage);
        return builder.build();
    }();
    return table;
}

const platform::PropertyTable &SVVisualObject::propertyTable() const
{
    return staticPropertyTable();
}

// Visual values

void SVVisualObject::setOpacityEnvelope(const std::shared_ptr<SVEnvelope> &envelope)
{
    // Null is ignored, so a layer cannot lose its envelope through this setter.
    if (envelope)
        genericSet(QStringLiteral("opacityEnvelope"), envelope, m_visualValues.opacityEnvelope, previewUpdates);
}

void SVVisualObject::setHidden(bool hidden)
{
    genericSet(QStringLiteral("hidden"), hidden, m_visualValues.hidden, previewUpdates);
}

void SVVisualObject::setMirrored(bool mirrored)
{
    genericSet(QStringLiteral("mirrored"), mirrored, m_visualValues.mirrored, previewUpdates);
}

void SVVisualObject::setSyncTransforms(bool syncTransforms)
{
    genericSet(QStringLiteral("syncTransforms"), syncTransforms, m_visualValues.syncTransforms, previewUpdates);
    // Asks for the stored flag again instead of trusting the argument, so no values are copied
    // when the set did not take effect. An empty keyframe list ends here too, before front() is
    // called on it.
    if (!this->syncTransforms() || transforms().empty())
        return;
    // Assigning the first keyframe's own values copies them to every sibling.
    const std::shared_ptr<SVTransform> first = transforms().front();
    // A copy by value, taken before the first setter runs, so all four setters write values that
    // belong to the same moment.
    const SVTransform::Values start = startTransform();
    first->setX(start.x);
    first->setY(start.y);
    first->setZoom(start.zoom);
    first->setRotation(start.rotation);
}

void SVVisualObject::setPseudo3DLayer(bool pseudo3DLayer)
{
    genericSet(QStringLiteral("pseudo3DLayer"), pseudo3DLayer, m_visualValues.pseudo3DLayer, previewUpdates);
}

void SVVisualObject::setPseudo3DFactor(double pseudo3DFactor)
{
    genericSet(QStringLiteral("pseudo3DFactor"), pseudo3DFactor, m_visualValues.pseudo3DFactor, previewUpdates);
}

void SVVisualObject::setMetadata(const platform::PlistDictionary &metadata)
{
    // Metadata is replaced without notification or undo; a locked layer keeps what it has.
    if (!locked())
        m_visualValues.metadata = metadata;
}

// Placeholder values

void SVVisualObject::setIsPlaceholder(bool isPlaceholder)
{
    // The callback queues a reset of the placeholder record for true and false alike. Until the
    // main queue gets to it, the replace count and the recorded size and keyframes keep their
    // earlier values.
    genericSet(QStringLiteral("isPlaceholder"), isPlaceholder, m_placeholderValues.isPlaceholder, {}, Identity(),
               [this] {
                   // A weak pointer keeps the queued block from extending the layer's life; if the
                   // layer is gone by then, the block does nothing.
                   std::weak_ptr<platform::Object> weakSelf = weak_from_this();
                   platform::DispatchQueue::main().async([weakSelf] {
                       if (const auto self = std::static_pointer_cast<SVVisualObject>(weakSelf.lock()))
                           self->resetPlaceholderValues();
                   });
               });
}

void SVVisualObject::setPlaceholderReplaceCount(qint64 count)
{
    genericSet(QStringLiteral("placeholderReplaceCount"), count, m_placeholderValues.placeholderReplaceCount);
}

void SVVisualObject::setApplyPlaceholderStyle(bool applyPlaceholderStyle)
{
    genericSet(QStringLiteral("applyPlaceholderStyle"), applyPlaceholderStyle,
               m_placeholderValues.applyPlaceholderStyle);
}

void SVVisualObject::setFileReplaceBehavior(qint64 raw)
{
    // The member holds the enumerator while the property deals in raw numbers, so this setter
    // spells out the notification and undo steps itself.
    const std::optional<FileReplaceBehavior> behavior = PlaceholderValues::fileReplaceBehaviorFromRaw(raw);
    // Unknown numbers, locked layers and unchanged values leave early, so none of them adds an
    // undo step.
    if (locked() || !behavior || raw == fileReplaceBehavior())
        return;
    const qint64 old = fileReplaceBehavior();
    publishObjectWillChange();
    willChangeValue(QStringLiteral("fileReplaceBehavior"));
    m_placeholderValues.fileReplaceBehavior = *behavior;
    didChangeValue(QStringLiteral("fileReplaceBehavior"));
    // Undoing calls this same setter with the old number, so it passes through the same checks and
    // registers its own reverse.
    registerUndo(QStringLiteral("fileReplaceBehavior"),
                 [old](SVModelObject &target) { static_cast<SVVisualObject &>(target).setFileReplaceBehavior(old); });
}

QSizeF SVVisualObject::initialPlaceholderSize()
{
    const QSizeF stored = placeholderValues().initialPlaceholderSize;
    // 0 x 0 stands for "not recorded yet", and the first request then records the present state.
    // The reset covers the whole record, so it also sets the replace count to 0 and copies the
    // keyframes again.
    if (stored.width() == 0.0 && stored.height() == 0.0)
        resetPlaceholderValues();
    return placeholderValues().initialPlaceholderSize;
}

std::vector<std::shared_ptr<SVTransform>> SVVisualObject::initialPlaceholderTransforms()
{
    // An empty list likewise means nothing was recorded, and filling it renews the recorded size
    // and the replace count as well.
    if (placeholderValues().initialPlaceholderTransforms.empty())
        resetPlaceholderValues();
    return placeholderValues().initialPlaceholderTransforms;
}

// Takes the present display size and keyframes as the placeholder's starting state. The members
// are written directly, without notification or undo.
void SVVisualObject::resetPlaceholderValues()
{
    m_placeholderValues.placeholderReplaceCount = 0;
    m_placeholderValues.initialPlaceholderSize = displaySizeAtPreferredRotation();
    std::vector<std::shared_ptr<SVTransform>> copies;
    // New transform objects are built from the values. Sharing the pointers would let later edits
    // of the layer's keyframes change the recorded starting state.
    for (const SVTransform::Values &values : transformValues())
        copies.push_back(std::make_shared<SVTransform>(values));
    m_placeholderValues.initialPlaceholderTransforms = std::move(copies);
}

// Geometry

QSizeF SVVisualObject::size() const
{
    // A concrete layer must override this. displaySizeAtPreferredRotation() calls it, and through
    // that so does each placeholder reset.
    throw std::logic_error("Abstract base class error. Use concrete subclass instead.");
}

double SVVisualObject::preferredRotation() const
{
    // Maps an orientation code to degrees. A movie with code 6 gets -90, code 5 gets 90 and code 3
    // gets 180; upright movies (1) and those at some other angle (0) get 0.
    switch (orientation()) {
    case 3:
        return 180.0;
    case 5:
    case 8:
        return 90.0;
    case 6:
    case 7:
        return -90.0;
    default:
        return 0.0;
    }
}

QSizeF SVVisualObject::displaySizeAtPreferredRotation() const
{
    const QSizeF content = size();
    const qint64 code = orientation();
    // Codes 5 to 8 stand for quarter turns, which swap the sides: 1920 x 1080 with code 6 becomes
    // 1080 x 1920, while code 3 keeps 1920 x 1080.
    return code >= 5 && code <= 8 ? content.transposed() : content;
}

// Keyframe transforms

void SVVisualObject::setTransforms(const std::vector<std::shared_ptr<SVTransform>> &transforms)
{
    genericSetArray(QStringLiteral("transforms"), transforms, m_transforms);
}

std::vector<SVTransform::Values> SVVisualObject::transformValues() const
{
    std::vector<SVTransform::Values> values;
    values.reserve(transforms().size());
    for (const std::shared_ptr<SVTransform> &transform : transforms())
        values.push_back(transform->values());
    return values;
}

SVTransform::Values SVVisualObject::startTransform() const
{
    // Without keyframes this returns default values. With a single keyframe, start and finish are
    // the same one.
    return transforms().empty() ? SVTransform::Values() : transforms().front()->values();
}

SVTransform::Values SVVisualObject::finishTransform() const
{
    return transforms().empty() ? SVTransform::Values() : transforms().back()->values();
}

std::shared_ptr<SVTransform> SVVisualObject::objectInTransformsAtIndex(qsizetype index) const
{
    // Out of range gives null instead of an error; description() and oppositeTransform() count on
    // this for lists with fewer than two keyframes.
    if (index < 0 || index >= countOfTransforms())
        return nullptr;
    return transforms()[static_cast<std::size_t>(index)];
}

void SVVisualObject::insertObjectInTransforms(const std::shared_ptr<SVTransform> &transform, qsizetype index)
{
    // The undo step captures only the index, since the object to take out again will be sitting
    // there.
    insertInto(m_transforms, QStringLiteral("transforms"), transform, index, previewUpdates,
               QStringLiteral("insertObject(_:inTransformsAtIndex:)"),
               [index](SVVisualObject &layer) { layer.removeObjectFromTransformsAtIndex(index); });
}

void SVVisualObject::removeObjectFromTransformsAtIndex(qsizetype index)
{
    // The undo step holds the removed keyframe itself, not a copy, so undoing brings back the same
    // object at the same index.
    removeFrom<SVTransform>(m_transforms, QStringLiteral("transforms"), index, previewUpdates,
                            QStringLiteral("removeObjectFromTransformsAtIndex(_:)"), [index](auto removed) {
                                return [removed, index](SVVisualObject &layer) {
                                    layer.insertObjectInTransforms(removed, index);
                                };
                            });
}

void SVVisualObject::replaceObjectInTransformsAtIndex(qsizetype index, const std::shared_ptr<SVTransform> &transform)
{
    replaceIn<SVTransform>(m_transforms, QStringLiteral("transforms"), index, transform, previewUpdates,
                           QStringLiteral("replaceObjectInTransformsAtIndex(_:withObject:)"), [index](auto old) {
                               return [old, index](SVVisualObject &layer) {
                                   layer.replaceObjectInTransformsAtIndex(index, old);
                               };
                           });
}

std::shared_ptr<SVTransform> SVVisualObject::oppositeTransform(const std::shared_ptr<SVTransform> &transform) const
{
    // The result has two levels. No value means the keyframe is not in this list; a null pointer
    // means it is there but has no counterpart. Index 0 leads to 1 and 1 to 0, while index 2 leads
    // to -1, which the accessor turns into null.
    const auto opposite = [&transform](const std::vector<std::shared_ptr<SVTransform>> &list,
                                       const auto &at) -> std::optional<std::shared_ptr<SVTransform>> {
        const auto found = std::find(list.begin(), list.end(), transform);
        if (!transform || found == list.end())
            return std::nullopt;
        return at(1 - static_cast<qsizetype>(found - list.begin()));
    };
    // A mask keyframe's opposite is the other end of the mask's own motion.
    if (const std::shared_ptr<SVMaskEffectObject> mask = effectMask()) {
        const auto &maskTransforms = mask->transforms();
        const auto inMask = opposite(maskTransforms, [&maskTransforms](qsizetype k) -> std::shared_ptr<SVTransform> {
            return k >= 0 && k < static_cast<qsizetype>(maskTransforms.size())
                       ? maskTransforms[static_cast<std::size_t>(k)]
                       : nullptr;
        });
        // Tests whether the mask's list contained the keyframe, not whether a counterpart was
        // found. A mask keyframe without a counterpart therefore returns null here and is not
        // looked up among the layer's own.
        if (inMask)
            return *inMask;
    }
    // At this point "not in the list" and "no counterpart" both become null for the caller.
    return opposite(transforms(), [this](qsizetype k) { return objectInTransformsAtIndex(k); }).value_or(nullptr);
}

// Animation envelopes

void SVVisualObject::setAnimations(const std::vector<std::shared_ptr<SVEnvelope>> &animations)
{
    genericSetArray(QStringLiteral("animations"), animations, m_animations);
}

std::shared_ptr<SVEnvelope> SVVisualObject::animationEnvelope() const
{
    return animations().empty() ? nullptr : animations().front();
}

void SVVisualObject::setAnimationEnvelope(const std::shared_ptr<SVEnvelope> &envelope)
{
    // Null is ignored. Otherwise only the first entry is replaced, and further animations stay as
    // they are.
    if (!envelope)
        return;
    if (m_animations.empty()) {
        // A list emptied by its accessors gets its first entry back rather than being read past its end.
        insertObjectInAnimations(envelope, 0);
        return;
    }
    genericSet(QStringLiteral("animationEnvelope"), envelope, m_animations.front(), previewUpdates);
}

std::vector<SVEnvelope::Values> SVVisualObject::animationValues() const
{
    std::vector<SVEnvelope::Values> values;
    values.reserve(animations().size());
    for (const std::shared_ptr<SVEnvelope> &envelope : animations())
        values.push_back(envelope->values());
    return values;
}

std::shared_ptr<SVEnvelope> SVVisualObject::objectInAnimationsAtIndex(qsizetype index) const
{
    if (index < 0 || index >= countOfAnimations())
        return nullptr;
    return animations()[static_cast<std::size_t>(index)];
}

void SVVisualObject::insertObjectInAnimations(const std::shared_ptr<SVEnvelope> &envelope, qsizetype index)
{
    insertInto(m_animations, QStringLiteral("animations"), envelope, index, {},
               QStringLiteral("insertObject(_:inAnimationsAtIndex:)"),
               [index](SVVisualObject &layer) { layer.removeObjectFromAnimationsAtIndex(index); });
}

void SVVisualObject::removeObjectFromAnimationsAtIndex(qsizetype index)
{
    removeFrom<SVEnvelope>(m_animations, QStringLiteral("animations"), index, {},
                           QStringLiteral("removeObjectFromAnimationsAtIndex(_:)"), [index](auto removed) {
                               return [removed, index](SVVisualObject &layer) {
                                   layer.insertObjectInAnimations(removed, index);
                               };
                           });
}

void SVVisualObject::replaceObjectInAnimationsAtIndex(qsizetype index, const std::shared_ptr<SVEnvelope> &envelope)
{
    replaceIn<SVEnvelope>(m_animations, QStringLiteral("animations"), index, envelope, {},
                          QStringLiteral("replaceObjectInAnimationsAtIndex(_:withObject:)"), [index](auto old) {
                              return [old, index](SVVisualObject &layer) {
                                  layer.replaceObjectInAnimationsAtIndex(index, old);
                              };
                          });
}

// List accessor steps

template <class T>
void SVVisualObject::insertInto(std::vector<std::shared_ptr<T>> &list, const QString &key,
                                const std::shared_ptr<T> &object, qsizetype index, UpdateOptions updates,
                                const QString &undoName, std::function<void(SVVisualObject &)> undo)
{
    // An index equal to the list's size is allowed and appends; a negative or larger one changes
    // nothing and registers no undo.
    if (locked() || !object || index < 0 || index > static_cast<qsizetype>(list.size()))
        return;
    publishObjectWillChange();
    // The will and did calls must enclose the edit and carry the same kind, index and key, so that
    // observers can match the old list with the new one.
    willChange(ChangeKind::insertion, {index}, key);
    attachChild(*object);
    list.insert(list.begin() + index, object);
    didChange(ChangeKind::insertion, {index}, key);
    if (!updates.isEmpty())
        update(updates);
    // The static_cast holds because the step is registered by this layer and is run with it as the
    // target.
    registerUndo(undoName,
                 [undo = std::move(undo)](SVModelObject &target) { undo(static_cast<SVVisualObject &>(target)); });
}

template <class T>
std::shared_ptr<T>
SVVisualObject::removeFrom(std::vector<std::shared_ptr<T>> &list, const QString &key, qsizetype index,
                           UpdateOptions updates, const QString &undoName,
                           const std::function<std::function<void(SVVisualObject &)>(std::shared_ptr<T>)> &undo)
{
    if (index < 0 || index >= static_cast<qsizetype>(list.size()) || locked())
        return nullptr;
    publishObjectWillChange();
    willChange(ChangeKind::removal, {index}, key);
    // This copy keeps the object alive after erase() drops the list's reference; detaching, the
    // undo step and the return value all still need it.
    const std::shared_ptr<T> removed = list[static_cast<std::size_t>(index)];
    list.erase(list.begin() + index);
    detachChild(*removed);
    didChange(ChangeKind::removal, {index}, key);
    if (!updates.isEmpty())
        update(updates);
    // The argument named undo is a factory. It is called right here with the removed object, and
    // the step it builds owns that object, so it survives for as long as the step is kept.
    registerUndo(undoName,
                 [step = undo(removed)](SVModelObject &target) { step(static_cast<SVVisualObject &>(target)); });
    return removed;
}

template <class T>
void SVVisualObject::replaceIn(std::vector<std::shared_ptr<T>> &list, const QString &key, qsizetype index,
                               const std::shared_ptr<T> &object, UpdateOptions updates, const QString &undoName,
                               const std::function<std::function<void(SVVisualObject &)>(std::shared_ptr<T>)> &undo)
{
    if (index < 0 || index >= static_cast<qsizetype>(list.size()) || locked() || !object)
        return;
    publishObjectWillChange();
    willChange(ChangeKind::replacement, {index}, key);
    std::shared_ptr<T> &slot = list[static_cast<std::size_t>(index)];
    // Copied, not referenced: the slot is overwritten below, and the old object is still needed
    // for its undo step.
    const std::shared_ptr<T> old = slot;
    // Detach comes before attach. If the same object is put back into its own slot, the reverse
    // order would finish by detaching an object that is still in the list.
    detachChild(*old);
    attachChild(*object);
    slot = object;
    didChange(ChangeKind::replacement, {index}, key);
    if (!updates.isEmpty())
        update(updates);
    registerUndo(undoName, [step = undo(old)](SVModelObject &target) { step(static_cast<SVVisualObject &>(target)); });
}

// Zoom statistics

std::optional<bool> SVVisualObject::parentSlideAnimated() const
{
    // The answer has three states: animated, not animated, or no slide as parent. Callers choose
    // their comparison accordingly. A test for "== false" treats a layer without a slide like one
    // on an animated slide, while "!= true" treats it like one on a still slide.
    const auto slide = std::dynamic_pointer_cast<SVSlideObject>(parent());
    return slide ? std::optional<bool>(slide->animated()) : std::nullopt;
}

double SVVisualObject::minZoom() const
{
    // All keyframes count here, whether or not the slide is animated, unlike in maxZoom(). With no
    // keyframes the large starting value is returned.
    double result = noTransformsMinZoom;
    for (const SVTransform::Values &values : transformValues())
        result = std::min(result, values.zoom);
    return result;
}

double SVVisualObject::maxZoom() const
{
    const std::vector<SVTransform::Values> values = transformValues();
    // On a slide that is not animated only the first keyframe counts, or 1.0 if there is none.
    if (parentSlideAnimated() == false)
        return values.empty() ? 1.0 : values.front().zoom;
    // Starting from 0.0 means that a layer without keyframes reports 0.0, unless its slide is
    // known not to be animated.
    double result = 0.0;
    for (const SVTransform::Values &value : values)
        result = std::max(result, value.zoom);
    return result;
}

double SVVisualObject::avgZoom() const
{
    const std::vector<SVTransform::Values> values = transformValues();
    if (parentSlideAnimated() == false)
        return values.empty() ? 1.0 : values.front().zoom;
    // There is no average of nothing. Callers must expect NaN, which makes every ordered
    // comparison false.
    if (values.empty())
        return std::numeric_limits<double>::quiet_NaN();
    double sum = 0.0;
    for (const SVTransform::Values &value : values)
        sum += value.zoom;
    return sum / static_cast<double>(values.size());
}

bool SVVisualObject::isZoomed() const
{
    // The tolerance hides rounding noise. Without keyframes minZoom() is 10000000, so the
    // difference is negative and the answer is false.
    return maxZoom() - minZoom() > 0.001;
}

bool SVVisualObject::isAnimated() const
{
    if (parentSlideAnimated() != true)
        return false;
    return SVTransform::isAnimated(transformValues());
}

bool SVVisualObject::isZooming() const
{
    const std::vector<SVTransform::Values> values = transformValues();
    // A stored list may hold fewer than two keyframes: nothing zooms then.
    if (parentSlideAnimated() != true || values.size() < 2)
        return false;
    // Zooms are compared in steps of 1/500, cut to whole numbers, and only for the first two
    // keyframes. 1.0 and 1.001 both give 500 and do not count as zooming; 1.0 and 1.003 give 500
    // and 501 and do.
    return static_cast<qint64>(values[0].zoom * 500.0) != static_cast<qint64>(values[1].zoom * 500.0);
}

SVVisualObject::ZoomAndPosition SVVisualObject::minZoomAndPosition() const
{
    const std::vector<SVTransform::Values> values = transformValues();
    if (parentSlideAnimated() == false && !values.empty())
        return {values.front().zoom, values.front().x, values.front().y};
    ZoomAndPosition result{noTransformsMinZoom, 0.0, 0.0};
    for (const SVTransform::Values &value : values) {
        // The strict comparison lets the earliest of several equally small keyframes win. With no
        // keyframes the result is the large starting zoom at position 0, 0.
        if (value.zoom < result.zoom)
            result = {value.zoom, value.x, value.y};
    }
    return result;
}

// Effects

std::vector<std::shared_ptr<SVModelObject>> SVVisualObject::effectObjects() const
{
    // The slots are copied into a list of base class pointers, so callers share the effect objects
    // but cannot alter the slots through it.
    return std::vector<std::shared_ptr<SVModelObject>>(m_effects.begin(), m_effects.end());
}

// Place in the slide

std::optional<qint64> SVVisualObject::index() const
{
    const auto slide = std::dynamic_pointer_cast<SVSlideObject>(parent());
    if (!slide)
        return std::nullopt;
    const auto &layers = slide->visualObjects();
    // Searches by identity, since two layers may hold equal values. The third layer gives 2; a
    // layer whose slide does not list it gives no value.
    const auto found =
        std::find_if(layers.begin(), layers.end(), [this](const auto &layer) { return layer.get() == this; });
    if (found == layers.end())
        return std::nullopt;
    return static_cast<qint64>(found - layers.begin());
}

std::optional<std::pair<qsizetype, qsizetype>> SVVisualObject::indexPath() const
{
    const auto slide = std::dynamic_pointer_cast<SVSlideObject>(parent());
    const std::optional<qint64> layerIndex = index();
    // Both positions must be known: a slide that has no index itself leaves its layers without a
    // path.
    if (!slide || !slide->index() || !layerIndex)
        return std::nullopt;
    return std::make_pair(*slide->index(), static_cast<qsizetype>(*layerIndex));
}

QString SVVisualObject::description() const
{
    const QString indent = descriptionIndent();
    const std::optional<qint64> position = index();
    QString text;
    const auto line = [&text, &indent](const QString &content) { text += indent + content + QLatin1Char('\n'); };
    line(instanceClassName() + QLatin1Char(' ') +
         (position ? QString::number(*position) : QStringLiteral("(unlinked)")));
    line(QStringLiteral("{"));
    line(QStringLiteral("    originalFileRef = ") + describe(originalFileRef()));
    line(QStringLiteral("    workingFileRef = ") + describe(workingFileRef()));
    line(QStringLiteral("    thumbnailFileRef = ") + describe(thumbnailFileRef()));
    line(QStringLiteral("    mediaFileIdentifier = ") + mediaFileIdentifier().value_or(QStringLiteral("nil")));
    line(QStringLiteral("    isDiscardable = ") + boolText(isDiscardable()));
    line(QStringLiteral("    isPlaceholder = ") + boolText(isPlaceholder()));
    line(QStringLiteral("    placeholderReplaceCount = ") + QString::number(placeholderReplaceCount()));
    line(QStringLiteral("    lifetime = ") + QString::number(lifetime()));
    line(QStringLiteral("    opacityEnvelope = ") + describe(opacityEnvelope()));
    line(QStringLiteral("    hidden = ") + boolText(hidden()));
    line(QStringLiteral("    mirrored = ") + boolText(mirrored()));
    // A stored form may hold fewer keyframes or no envelope; those lines say "nil".
    line(QStringLiteral("    transforms[0] = ") + describe(objectInTransformsAtIndex(0)));
    line(QStringLiteral("    transforms[1] = ") + describe(objectInTransformsAtIndex(1)));
    line(QStringLiteral("    animation = ") + describe(animationEnvelope()));
    // Effect texts are appended as they come, bypassing the line helper, so they have to bring
    // their own indentation and line ends.
    for (const auto &effect : effectObjects())
        text += effect->description();
    line(QStringLiteral("}"));
    return text;
}

// Notifications

void SVVisualObject::updatePseudo3DStack()
{
    // Only layers taking part in the stack post, with the layer as sender; for the others the call
    // has no effect.
    if (pseudo3DLayer())
        platform::NotificationCenter::defaultCenter().post(QString(updatePseudo3DStackNotification), this);
}

void SVVisualObject::updateImageCredits()
{
    postUpdateCredits();
}

void SVVisualObject::postUpdateCredits() const
{
    // While a batch holds back layer updates, nothing is posted from here.
    if (SVCreditsUpdateBatch::holdBack(SVCreditsUpdateBatch::Kind::layers))
        return;
    platform::NotificationCenter::defaultCenter().postOnMain(QString(updateCreditsNotification));
}

// Links

void SVVisualObject::setDocument(const std::shared_ptr<SVDocument> &document)
{
    // The base class takes the document first, then each child receives the same one. The credits
    // update comes last, when all the children are linked.
    SVMediaObject::setDocument(document);
    if (opacityEnvelope())
        opacityEnvelope()->setDocument(document);
    setDocumentOfChildren(effectObjects(), document);
    setDocumentOfChildren(transforms(), document);
    setDocumentOfChildren(animations(), document);
    if (m_thumbnailFileRef)
        m_thumbnailFileRef->setDocument(document);
    postUpdateCredits();
}

void SVVisualObject::setParentOfChildObjects()
{
    SVMediaObject::setParentOfChildObjects();
    const std::shared_ptr<platform::Object> self = weak_from_this().lock();
    // weak_from_this() yields nothing until a shared_ptr owns the layer, and that includes the
    // time its constructors run. The links to the children are therefore made only by a call that
    // comes after that.
    if (!self)
        return;
    if (opacityEnvelope())
        opacityEnvelope()->setParent(self);
    for (const auto &transform : transforms())
        transform->setParent(self);
    for (const auto &envelope : animations())
        envelope->setParent(self);
    for (const auto &effect : effectObjects())
        effect->setParent(self);
    if (m_thumbnailFileRef)
        m_thumbnailFileRef->setParent(self);
}

void SVVisualObject::documentWillClose()
{
    if (opacityEnvelope())
        opacityEnvelope()->documentWillClose();
    for (const auto &effect : effectObjects())
        effect->documentWillClose();
    for (const auto &transform : transforms())
        transform->documentWillClose();
    for (const auto &envelope : animations())
        envelope->documentWillClose();
    if (m_thumbnailFileRef)
        m_thumbnailFileRef->documentWillClose();
    // The base class goes last, the reverse of setDocument(), so the children are told before the
    // layer's own part closes.
    SVMediaObject::documentWillClose();
}

QString SVVisualObject::legacyClassName() const
{
    return QStringLiteral("SVVisualItem");
}

QStringList SVVisualObject::archiveClassChain() const
{
    QStringList chain = SVMediaObject::archiveClassChain();
    // The new name goes directly before that of the base class, keeping derived names ahead of
    // base names. The base chain must contain "SVMediaObject", whose index is the insertion point;
    // the test prevents a second entry.
    if (!chain.contains(QStringLiteral("SVVisualObject")))
        chain.insert(chain.indexOf(QStringLiteral("SVMediaObject")), QStringLiteral("SVVisualObject"));
    return chain;
}

bool SVVisualObject::upgrade(qint64 targetVersion, const std::shared_ptr<SVSettings> &settings)
{
    bool changed = SVMediaObject::upgrade(targetVersion, settings);
    // Each child is upgraded even when an earlier one already reported a change. Folding this into
    // "changed || child->upgrade()" would skip the remaining children after the first success.
    // Null children are passed over.
    const auto step = [&](const std::shared_ptr<SVModelObject> &child) {
        if (child && child->upgrade(targetVersion, settings))
            changed = true;
    };
    step(opacityEnvelope());
    for (const auto &transform : transforms())
        step(transform);
    for (const auto &envelope : animations())
        step(envelope);
    for (const std::shared_ptr<SVEffectObject> &effect : m_effects)
        step(effect);
    return changed;
}

// Smart groups

void SVVisualObject::setSmartGroupUUIDs(const QStringList &uuids)
{
    // The lists are compared in order, so the same UUIDs in another sequence count as a change and
    // can be undone.
    if (locked() || uuids == smartGroupUUIDs())
        return;
    publishObjectWillChange();
    // Has to be read before the new list is stored, since the undo step needs the earlier one.
    const QStringList old = smartGroupUUIDs();
    willChangeValue(QStringLiteral("smartGroupUUIDs"));
    setStoredSmartGroupUUIDs(uuids);
    didChangeValue(QStringLiteral("smartGroupUUIDs"));
    registerUndo(QStringLiteral("smartGroupUUIDs"),
                 [old](SVModelObject &target) { static_cast<SVVisualObject &>(target).setSmartGroupUUIDs(old); });
}

std::vector<std::shared_ptr<SVVisualObject>> SVVisualObject::smartGroupVisualObjects() const
{
    std::vector<std::shared_ptr<SVVisualObject>> members;
    const QStringList uuids = smartGroupUUIDs();
    const std::shared_ptr<SVDocument> owner = document();
    if (uuids.isEmpty() || !owner)
        return members;
    // Members come out in slide order and then layer order, not in the order of the UUID list. The
    // layer itself is included if its own UUID is listed, and a UUID that matches no layer adds
    // nothing.
    for (const auto &slide : std::as_const(*owner).slideObjects()) {
        for (const auto &layer : slide->visualObjects()) {
            if (layer && uuids.contains(layer->uuid()))
                members.push_back(layer);
        }
    }
    return members;
}
