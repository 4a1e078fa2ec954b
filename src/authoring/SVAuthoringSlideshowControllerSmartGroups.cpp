// Smart groups: layers, as a rule on different slides, that show the same content and effects. Membership
// is the list of member identifiers that every member holds; the master is whichever member just changed.

#include "SVAuthoringSlideshowController.h"

#include "controllers/SVVisualObjectsController.h"
#include "document/SVAbsoluteFileRef.h"
#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "effects/SVEffectKindRow.h"
#include "effects/SVEffectObject.h"
#include "layers/SVImageObject.h"
#include "layers/SVMapObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVVideoObject.h"
#include "model/SVColor.h"
#include "model/SVEnvelope.h"
#include "model/SVPoint.h"
#include "model/SVTint.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/LogCategories.h"
#include "platform/foundation/VariantConverter.h"

#include <QSet>

#include <algorithm>
#include <typeinfo>

namespace {

// What a member of a smart group keeps of its own effects: its strength curves, its mask, the background
// removal's mask of its own picture, the drawing looks' variant and an action bubble's spikes. It takes
// every other value of its master's effects.
bool memberKeeps(const SVEffectKindRow &row, const platform::PropertyTable::Property &property)
{
    static const QStringList kept{QStringLiteral("amount"), QStringLiteral("fileRef"), QStringLiteral("algorithm"),
                                  QStringLiteral("spikeLength"), QStringLiteral("spikeJitter")};
    // Nothing is copied for a mask effect at all. For other kinds, read-only properties, the
    // listed keys and any key found in the property table of the common effect base class are left
    // alone.
    return row.type == SVEffectType::mask || property.isReadOnly() || kept.contains(property.key()) ||
           SVEffectObject::staticPropertyTable().find(property.key());
}

// A child of the master's effect of class T goes to the member as a copy of its own, so that a later edit
// of one member does not reach into the other; a child of equal values stays.
template <class T>
bool takeChild(SVEffectObject &member, const QString &key, const platform::ObjectPointer &source,
               const platform::ObjectPointer &target)
{
    const auto from = std::dynamic_pointer_cast<T>(source);
    // False means that the child is of another class, which lets the caller go on to the next one.
    if (!from)
        return false;
    const auto to = std::dynamic_pointer_cast<T>(target);
    // A member child that is missing or of another class is replaced as well. Comparing the values
    // first avoids writing a copy that would change nothing.
    if (!to || to->values() != from->values())
        member.setValue(platform::VariantConverter<std::shared_ptr<T>>::toVariant(from->template deepCopyAs<T>()), key);
    // True says the class matched, even when the values were equal and nothing was written.
    return true;
}

// One value of the master's effect, written to the member's through its property: a colour ("color",
// "tint") component by component into the member's own colour (a member without one gets a copy), any
// other child as above, a plain value as it is.
void takeValue(SVEffectObject &member, const SVEffectObject &master, const platform::PropertyTable::Property &property)
{
    const QString &key = property.key();
    if (!property.isObject()) {
        member.setValue(master.value(key), key);
        return;
    }
    const platform::ObjectPointer source = property.child(master);
    const platform::ObjectPointer target = property.child(member);
    // A child the master lacks does not clear the member's; the member keeps what it has.
    if (!source)
        return;
    if (key == QLatin1String("color") || key == QLatin1String("tint")) {
        const auto from = std::dynamic_pointer_cast<SVColor>(source);
        // Copying needs an SVColor on both sides. If the member has none, or the value under this
        // key is of another class, control falls through to the chain below.
        if (const auto to = std::dynamic_pointer_cast<SVColor>(target); from && to) {
            SVAuthoringSlideshowController::copyColor(from.get(), to.get());
            return;
        }
    }
    // The chain stops at the first class that fits the master's child. A child of none of the four
    // classes is not carried over.
    takeChild<SVTint>(member, key, source, target) || takeChild<SVColor>(member, key, source, target) ||
        takeChild<SVPoint>(member, key, source, target) || takeChild<SVEnvelope>(member, key, source, target);
}

QStringList sortedStrings(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

// Tells how a set of layers relates to smart groups: none if no layer is in one, full if each
// layer's member list names exactly these layers, partial otherwise. Two layers picked from a
// group of three are therefore partial, because their lists hold a third identifier.
SVAuthoringSlideshowController::SmartGroupStatus
SVAuthoringSlideshowController::smartGroupStatus(const std::vector<std::shared_ptr<SVVisualObject>> &layers) const
{
    if (layers.empty())
        return SmartGroupStatus::none;
    if (std::none_of(layers.begin(), layers.end(), [](const auto &layer) { return layer && layer->isInSmartGroup(); }))
        return SmartGroupStatus::none;
    QStringList identifiers;
    for (const auto &layer : layers) {
        if (layer)
            identifiers.append(layer->uuid());
    }
    // Both sides are sorted before they are compared, so the order in which layers were selected
    // or grouped does not matter.
    identifiers = sortedStrings(identifiers);
    qsizetype matching = 0;
    for (const auto &layer : layers) {
        if (layer && sortedStrings(layer->smartGroupUUIDs()) == identifiers)
            ++matching;
    }
    // The count is held against the whole input, so a null entry among the layers rules out a full
    // match.
    return matching == static_cast<qsizetype>(layers.size()) ? SmartGroupStatus::full : SmartGroupStatus::partial;
}

// Accepts layers that all share one exact class, other than videos and maps. Comparing each with
// the one before is enough, since equality carries along the list. An empty list is accepted.
bool SVAuthoringSlideshowController::canCreateSmartGroup(
    const std::vector<std::shared_ptr<SVVisualObject>> &layers) const
{
    const std::type_info *previous = nullptr;
    for (const auto &layer : layers) {
        if (!layer || dynamic_cast<const SVVideoObject *>(layer.get()) ||
            dynamic_cast<const SVMapObject *>(layer.get()))
            return false;
        const SVVisualObject &object = *layer;
        // Applied to a reference, typeid gives the class of the actual object. The type_info lives
        // as long as the program, so keeping its address across iterations is fine.
        const std::type_info &type = typeid(object);
        if (previous && *previous != type)
            return false;
        previous = &type;
    }
    return true;
}

void SVAuthoringSlideshowController::toggleSmartGroup(const std::shared_ptr<SVVisualObject> &layer)
{
    if (!layer)
        return;
    // The given layer only decides the direction; both branches then act on the whole selection.
    if (layer->isInSmartGroup())
        removeSmartGroup(layer);
    else
        createSmartGroup(layer);
}

// Makes one group of the selected layers and then spreads the master's content over its group. The
// master is not added here, so it belongs to the new group only if it is selected.
void SVAuthoringSlideshowController::createSmartGroup(const std::shared_ptr<SVVisualObject> &master)
{
    std::vector<std::shared_ptr<SVVisualObject>> layers;
    for (const auto &object : visualObjectsController()->selectedObjects()) {
        if (auto layer = std::dynamic_pointer_cast<SVVisualObject>(object))
            layers.push_back(std::move(layer));
    }
    QStringList identifiers;
    for (const auto &layer : layers)
        identifiers.append(layer->uuid());
    // A second loop is needed because every member must hold the complete list, its own identifier
    // included.
    for (const auto &layer : layers)
        layer->setSmartGroupUUIDs(identifiers);
    // With a null master the layers are grouped but keep their differing contents.
    if (master)
        updateSmartGroupContentWithMasterVisualObject(master, false);
}

void SVAuthoringSlideshowController::removeSmartGroup(const std::shared_ptr<SVVisualObject> &layer)
{
    Q_UNUSED(layer);
    // Membership is cleared on the selected layers alone; the lists held by layers outside the
    // selection are not touched.
    for (const auto &object : visualObjectsController()->selectedObjects()) {
        if (auto selected = std::dynamic_pointer_cast<SVVisualObject>(object))
            selected->setSmartGroupUUIDs({});
    }
}

// Brings the members of the master's group in line with it, content first and effects second, and
// returns the group. Text and image members are updated; other kinds are passed over.
std::vector<std::shared_ptr<SVVisualObject>>
SVAuthoringSlideshowController::updateSmartGroupContentWithMasterVisualObject(
    const std::shared_ptr<SVVisualObject> &master, bool adjustTransforms)
{
    if (!master)
        return {};
    const std::vector<std::shared_ptr<SVVisualObject>> group = master->smartGroupVisualObjects();
    for (const std::shared_ptr<SVVisualObject> &member : group) {
        if (!member)
            continue;
        bool updated = false;
        if (auto text = std::dynamic_pointer_cast<SVTextObject>(member)) {
            // Leaves before the lock override is opened, so a text master needs no closing call.
            // An image master does go on, because its transforms may need adjusting.
            if (member == master)
                continue;
            updateSmartGroupContent(*text, *master, adjustTransforms);
            updated = true;
        } else if (auto image = std::dynamic_pointer_cast<SVImageObject>(member)) {
            updateSmartGroupContent(*image, *master, adjustTransforms);
            updated = true;
        }
        if (!updated)
            continue;
        if (member->isPlaceholder())
            member->setPlaceholderReplaceCount(member->placeholderReplaceCount() + 1);
        updateSmartGroupEffects(*member, *master);
        // Closes the override that updateSmartGroupContent opened on this member. Both branches
        // that set updated open exactly one, and members that were not updated never get here.
        member->overrideLockedEnd();
    }
    return group;
}

bool SVAuthoringSlideshowController::updateSmartGroupContent(SVTextObject &member, const SVVisualObject &master,
                                                             bool adjustTransforms)
{
    Q_UNUSED(adjustTransforms);
    // Opened here and closed by the caller, so that the effects can be written under the same
    // override. Any new caller has to make the matching overrideLockedEnd call.
    member.overrideLockedBegin();
    const auto *text = dynamic_cast<const SVTextObject *>(&master);
    // A master that is not a text layer, or that has no text, leaves the member's text and width
    // as they are.
    if (text && text->text()) {
        member.setText(text->text());
        member.setWidth(text->width());
    }
    return &member != &master;
}

bool SVAuthoringSlideshowController::updateSmartGroupContent(SVImageObject &member, const SVVisualObject &master,
                                                             bool adjustTransforms)
{
    member.overrideLockedBegin();
    if (&member != &master) {
        // Must run while the member still refers to its old file; the matching increment follows
        // once the references and the identifier of the new file are in place.
        decrementUseCount(member, true);
        // The member gets deep copies, so the two layers do not share a reference object. A
        // reference the master lacks leaves the member's own in place.
        if (const auto &working = master.workingFileRef()) {
            if (auto copy = working->deepCopyAs<SVMediaFileRef>())
                member.setWorkingFileRef(copy);
        }
        if (const auto &original = master.originalFileRef()) {
            if (auto copy = original->deepCopyAs<SVAbsoluteFileRef>())
                member.setOriginalFileRef(copy);
        }
        member.setMediaFileIdentifier(master.mediaFileIdentifier());
        incrementUseCount(member, true);
    }
    // Outside the check above, so it applies to the master as well when the caller asks for it.
    if (adjustTransforms)
        adjustTransformsWithFileReplaceBehavior(std::dynamic_pointer_cast<SVVisualObject>(member.shared_from_this()));
    return true;
}

void SVAuthoringSlideshowController::updateSmartGroupEffects(const std::shared_ptr<SVVisualObject> &master)
{
    if (!master)
        return;
    for (const std::shared_ptr<SVVisualObject> &member : master->smartGroupVisualObjects()) {
        // The master is filtered out here and again in the overload, which can also be called
        // directly.
        if (member && member != master)
            updateSmartGroupEffects(*member, *master);
    }
}

void SVAuthoringSlideshowController::updateSmartGroupEffects(SVVisualObject &member, const SVVisualObject &master)
{
    if (&member == &master)
        return;
    // Has its own begin and end pair, so it works alone as well as nested inside the override of a
    // content update.
    member.overrideLockedBegin();

    // Slot by slot in the table's order, value by value in the kind's property table; nothing for a slot
    // either layer lacks.
    for (std::size_t index = 0; index < SVEffectKindRow::count; ++index) {
        const SVEffectKindRow &row = SVEffectKindRow::all()[index];
        const std::shared_ptr<SVEffectObject> &from = master.effectSlots().at(index);
        const std::shared_ptr<SVEffectObject> &to = member.effectSlots().at(index);
        // The last test covers both layers holding the same effect object, where there is nothing
        // to copy.
        if (!from || !to || from == to)
            continue;
        for (const auto &property : row.propertyTable().properties()) {
            if (!memberKeeps(row, *property))
                takeValue(*to, *from, *property);
        }
    }

    // Asked for after the last slot, when the effects hold their final values, and before the
    // override closes.
    member.update({SVModelObject::UpdateOptions::thumbnailImage, SVModelObject::UpdateOptions::thumbnailFile,
                   SVModelObject::UpdateOptions::previewImage, SVModelObject::UpdateOptions::previewFile});
    member.overrideLockedEnd();
}

void SVAuthoringSlideshowController::convertSmartGroupUUIDs(const std::vector<std::shared_ptr<SVSlideObject>> &slides,
                                                            bool performSanityCheck)
{
    for (const std::shared_ptr<SVSlideObject> &slide : slides) {
        if (!slide)
            continue;
        for (const std::shared_ptr<SVVisualObject> &layer : slide->visualObjects()) {
            if (!layer)
                continue;
            const bool locked = layer->locked();
            // The lock is lifted for the conversion and put back on both ways out, so a failed
            // check does not leave the layer unlocked.
            layer->setLocked(false);
            try {
                convertSmartGroupUUIDs(*layer, performSanityCheck);
            } catch (...) {
                layer->setLocked(locked);
                throw;
            }
            layer->setLocked(locked);
        }
    }
    // Waits until the last slide is done, because members of one group may sit on different slides
    // and each needs the same map.
    SVModelObject::clearUUIDMap();
}

void SVAuthoringSlideshowController::convertSmartGroupUUIDs(SVVisualObject &layer, bool performSanityCheck)
{
    const QStringList source = layer.smartGroupUUIDs();
    if (source.isEmpty())
        return;
    // One read section of the table's lock for the layer; the lock is not re-entrant, so the layer's
    // setter runs outside it.
    const QHash<QString, QString> map = SVModelObject::uuidMap();
    QStringList converted;
    for (const QString &uuid : source) {
        const auto found = map.constFind(uuid);
        // Identifiers without an entry are dropped. A list of A, B, C with a map that knows only A
        // and C comes out with two names in the same order.
        if (found != map.constEnd())
            converted.append(*found);
    }
    // In that example 2 differs from 3, so the check logs and throws before the setter runs, and
    // the layer keeps its old list. Without the check the shorter list is stored.
    if (performSanityCheck && converted.size() != source.size()) {
        platform::logAuthoring().error(QStringLiteral("Error in ") + instanceIdentifier() +
                                       QStringLiteral(".convertSmartGroupUUIDs(in:performSanityCheck:) "
                                                      "srcUUIDs.count doesn't match dstUUIDs.count"));
        throw SVModelObject::Error(SVModelObject::Errors::inconsistentState,
                                   QStringLiteral("a smart group names a layer that was not copied"));
    }
    layer.setSmartGroupUUIDs(converted);
}
