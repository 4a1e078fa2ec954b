// Smart groups: layers, as a rule on different slides, that show the same content and effects. Membership
// is the list of member identifiers that every member holds; the master is whichever member just changed.

#include "SVAuthoringSlideshowController.h"

#include "controllers/SVVisualObjectsController.h"
#include "document/SVAbsoluteFileRef.h"
#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "effects/SVBackgroundEffectObject.h"
#include "effects/SVBackgroundRemovalEffectObject.h"
#include "effects/SVBlendModeEffectObject.h"
#include "effects/SVBlurEffectObject.h"
#include "effects/SVChromaKeyEffectObject.h"
#include "effects/SVColorCorrectionEffectObject.h"
#include "effects/SVComicEffectObject.h"
#include "effects/SVEtchingEffectObject.h"
#include "effects/SVFilmEffectObject.h"
#include "effects/SVGrayscaleEffectObject.h"
#include "effects/SVLensDistortionEffectObject.h"
#include "effects/SVSepiaEffectObject.h"
#include "effects/SVShadowEffectObject.h"
#include "effects/SVStrokeEffectObject.h"
#include "effects/SVVideoEffectObject.h"
#include "effects/SVVignetteEffectObject.h"
#include "effects/SVWatercolorEffectObject.h"
#include "effects/SVWoodcutEffectObject.h"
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

#include <QSet>

#include <algorithm>
#include <typeinfo>

namespace {

// The member's own child object takes the master's values: a copy of its own, never the master's instance,
// so that a later edit of one member does not reach into the other.
template <class T, class Setter>
void copyChild(const std::shared_ptr<T> &source, const std::shared_ptr<T> &target, Setter set)
{
    if (!source)
        return;
    if (target && target->values() == source->values())
        return;
    set(source->template deepCopyAs<T>());
}

// Colours are copied component by component into the member's own colour; a member without one gets a copy.
template <class T, class Setter>
void copyColorComponents(const std::shared_ptr<T> &source, const std::shared_ptr<T> &target, Setter set)
{
    if (!source)
        return;
    if (!target) {
        set(source->template deepCopyAs<T>());
        return;
    }
    SVAuthoringSlideshowController::copyColor(source.get(), target.get());
}

template <class Stylize> void copyStylize(const Stylize &master, Stylize &member)
{
    member.setEnabled(master.enabled());
    member.setSmoothing(master.smoothing());
    member.setDetail(master.detail());
    member.setInkStroke(master.inkStroke());
    member.setInkFill(master.inkFill());
    member.setColorSteps(master.colorSteps());
    member.setColorFill(master.colorFill());
}

// One effect slot: nothing when either layer lacks it.
template <class Effect, class Copy>
void copySlot(const std::shared_ptr<Effect> &master, const std::shared_ptr<Effect> &member, Copy copy)
{
    if (master && member && master != member)
        copy(*master, *member);
}

QStringList sortedStrings(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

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
    identifiers = sortedStrings(identifiers);
    qsizetype matching = 0;
    for (const auto &layer : layers) {
        if (layer && sortedStrings(layer->smartGroupUUIDs()) == identifiers)
            ++matching;
    }
    return matching == static_cast<qsizetype>(layers.size()) ? SmartGroupStatus::full : SmartGroupStatus::partial;
}

bool SVAuthoringSlideshowController::canCreateSmartGroup(
    const std::vector<std::shared_ptr<SVVisualObject>> &layers) const
{
    const std::type_info *previous = nullptr;
    for (const auto &layer : layers) {
        if (!layer || dynamic_cast<const SVVideoObject *>(layer.get()) ||
            dynamic_cast<const SVMapObject *>(layer.get()))
            return false;
        const SVVisualObject &object = *layer;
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
    if (layer->isInSmartGroup())
        removeSmartGroup(layer);
    else
        createSmartGroup(layer);
}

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
    for (const auto &layer : layers)
        layer->setSmartGroupUUIDs(identifiers);
    if (master)
        updateSmartGroupContentWithMasterVisualObject(master, false);
}

void SVAuthoringSlideshowController::removeSmartGroup(const std::shared_ptr<SVVisualObject> &layer)
{
    Q_UNUSED(layer);
    for (const auto &object : visualObjectsController()->selectedObjects()) {
        if (auto selected = std::dynamic_pointer_cast<SVVisualObject>(object))
            selected->setSmartGroupUUIDs({});
    }
}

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
        member->overrideLockedEnd();
    }
    return group;
}

bool SVAuthoringSlideshowController::updateSmartGroupContent(SVTextObject &member, const SVVisualObject &master,
                                                             bool adjustTransforms)
{
    Q_UNUSED(adjustTransforms);
    member.overrideLockedBegin();
    const auto *text = dynamic_cast<const SVTextObject *>(&master);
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
        decrementUseCount(member, true);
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
    if (adjustTransforms)
        adjustTransformsWithFileReplaceBehavior(std::dynamic_pointer_cast<SVVisualObject>(member.shared_from_this()));
    return true;
}

void SVAuthoringSlideshowController::updateSmartGroupEffects(const std::shared_ptr<SVVisualObject> &master)
{
    if (!master)
        return;
    for (const std::shared_ptr<SVVisualObject> &member : master->smartGroupVisualObjects()) {
        if (member && member != master)
            updateSmartGroupEffects(*member, *master);
    }
}

void SVAuthoringSlideshowController::updateSmartGroupEffects(SVVisualObject &member, const SVVisualObject &master)
{
    if (&member == &master)
        return;
    member.overrideLockedBegin();

    copySlot(master.effectBackground(), member.effectBackground(),
             [](const SVBackgroundEffectObject &from, SVBackgroundEffectObject &to) {
                 to.setEnabled(from.enabled());
                 to.setShape(from.shape());
                 copyColorComponents(from.color(), to.color(), [&](auto color) { to.setColor(color); });
                 to.setPaddingX(from.paddingX());
                 to.setPaddingY(from.paddingY());
                 to.setCornerRadius(from.cornerRadius());
                 copyChild(from.arrowVector(), to.arrowVector(), [&](auto point) { to.setArrowVector(point); });
                 to.setArrowWidth(from.arrowWidth());
                 to.setArrowBend(from.arrowBend());
             });
    copySlot(master.effectStroke(), member.effectStroke(),
             [](const SVStrokeEffectObject &from, SVStrokeEffectObject &to) {
                 to.setEnabled(from.enabled());
                 copyColorComponents(from.color(), to.color(), [&](auto color) { to.setColor(color); });
                 to.setWidth(from.width());
                 to.setPlacement(from.placement());
             });
    copySlot(master.effectShadow(), member.effectShadow(),
             [](const SVShadowEffectObject &from, SVShadowEffectObject &to) {
                 to.setEnabled(from.enabled());
                 copyColorComponents(from.color(), to.color(), [&](auto color) { to.setColor(color); });
                 to.setBlurRadius(from.blurRadius());
                 copyChild(from.offset(), to.offset(), [&](auto point) { to.setOffset(point); });
             });
    copySlot(master.effectColorCorrection(), member.effectColorCorrection(),
             [](const SVColorCorrectionEffectObject &from, SVColorCorrectionEffectObject &to) {
                 to.setEnabled(from.enabled());
                 copyColorComponents(from.tint(), to.tint(), [&](auto tint) { to.setTint(tint); });
                 to.setSaturation(from.saturation());
                 to.setContrast(from.contrast());
                 to.setGamma(from.gamma());
             });
    copySlot(master.effectGrayscale(), member.effectGrayscale(),
             [](const SVGrayscaleEffectObject &from, SVGrayscaleEffectObject &to) {
                 to.setEnabled(from.enabled());
                 to.setRed(from.red());
                 to.setGreen(from.green());
                 to.setBlue(from.blue());
             });
    copySlot(master.effectSepia(), member.effectSepia(), [](const SVSepiaEffectObject &from, SVSepiaEffectObject &to) {
        to.setEnabled(from.enabled());
        to.setTone(from.tone());
    });
    copySlot(master.effectVignette(), member.effectVignette(),
             [](const SVVignetteEffectObject &from, SVVignetteEffectObject &to) {
                 to.setEnabled(from.enabled());
                 to.setFactor(from.factor());
                 to.setRadius(from.radius());
                 to.setFeather(from.feather());
             });
    copySlot(master.effectBlur(), member.effectBlur(), [](const SVBlurEffectObject &from, SVBlurEffectObject &to) {
        to.setEnabled(from.enabled());
        to.setRadius(from.radius());
    });
    copySlot(master.effectComic(), member.effectComic(), copyStylize<SVComicEffectObject>);
    copySlot(master.effectWatercolor(), member.effectWatercolor(), copyStylize<SVWatercolorEffectObject>);
    copySlot(master.effectEtching(), member.effectEtching(), copyStylize<SVEtchingEffectObject>);
    copySlot(master.effectWoodcut(), member.effectWoodcut(), copyStylize<SVWoodcutEffectObject>);
    copySlot(master.effectFilm(), member.effectFilm(), [](const SVFilmEffectObject &from, SVFilmEffectObject &to) {
        to.setEnabled(from.enabled());
        to.setGrain(from.grain());
        to.setScratches(from.scratches());
        to.setBlotches(from.blotches());
        to.setJitter(from.jitter());
        to.setFlicker(from.flicker());
    });
    copySlot(master.effectVideo(), member.effectVideo(), [](const SVVideoEffectObject &from, SVVideoEffectObject &to) {
        to.setEnabled(from.enabled());
        to.setLineWidth(from.lineWidth());
        to.setLineContrast(from.lineContrast());
        to.setFlicker(from.flicker());
    });
    copySlot(master.effectLensDistortion(), member.effectLensDistortion(),
             [](const SVLensDistortionEffectObject &from, SVLensDistortionEffectObject &to) {
                 to.setEnabled(from.enabled());
                 copyChild(from.center(), to.center(), [&](auto point) { to.setCenter(point); });
                 to.setFactor(from.factor());
                 to.setRadius(from.radius());
             });
    copySlot(master.effectChromaKey(), member.effectChromaKey(),
             [](const SVChromaKeyEffectObject &from, SVChromaKeyEffectObject &to) {
                 to.setEnabled(from.enabled());
                 copyChild(from.maskHue(), to.maskHue(), [&](auto envelope) { to.setMaskHue(envelope); });
                 copyChild(from.maskSat(), to.maskSat(), [&](auto envelope) { to.setMaskSat(envelope); });
                 copyChild(from.maskLuma(), to.maskLuma(), [&](auto envelope) { to.setMaskLuma(envelope); });
                 copyChild(from.despillColor(), to.despillColor(), [&](auto color) { to.setDespillColor(color); });
                 to.setDespillFactor(from.despillFactor());
                 to.setDebug(from.debug());
             });
    copySlot(master.effectBlendMode(), member.effectBlendMode(),
             [](const SVBlendModeEffectObject &from, SVBlendModeEffectObject &to) {
                 to.setEnabled(from.enabled());
                 to.setMode(from.mode());
             });
    copySlot(master.effectBackgroundRemoval(), member.effectBackgroundRemoval(),
             [](const SVBackgroundRemovalEffectObject &from, SVBackgroundRemovalEffectObject &to) {
                 to.setEnabled(from.enabled());
                 to.setQuality(from.quality());
             });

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
        if (found != map.constEnd())
            converted.append(*found);
    }
    if (performSanityCheck && converted.size() != source.size()) {
        platform::logAuthoring().error(QStringLiteral("Error in ") + instanceIdentifier() +
                                       QStringLiteral(".convertSmartGroupUUIDs(in:performSanityCheck:) "
                                                      "srcUUIDs.count doesn't match dstUUIDs.count"));
        throw SVModelObject::Error(SVModelObject::Errors::inconsistentState,
                                   QStringLiteral("a smart group names a layer that was not copied"));
    }
    layer.setSmartGroupUUIDs(converted);
}
