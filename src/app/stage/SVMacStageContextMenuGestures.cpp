/*
 * Gives stage layers, the background and the foreground their context menus. Each factory fills an
 * SVMacGesture whose recognizer refuses the press and whose contextMenu closure does the work: it
 * locks the stage and the renderer, tests the point, moves the selection and the target keyframe
 * to what was clicked, and builds a QMenu. A null menu means that the click lies elsewhere or that
 * something needed is gone. The hit test comes before any change to the selection, so a refused
 * click alters nothing.
 */
#include "SVMacAuthoringStageContainerViewController.h"
#include "SVMacAuthoringStageViewController.h"
#include "SVMacStageGesture.h"
#include "SVMacStageMenu.h"

#include "SVAuthoringDocument.h"
#include "SVSlideshowSelectionCommands.h"
#include "editingrenderers/SVAuthoringLayerRendererMixin.h"
#include "effects/SVMaskEffectObject.h"
#include "engine/SVLayerRendererProtocol.h"
#include "layers/SVVisualObject.h"
#include "model/SVTransform.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/Localization.h"

#include <QAction>
#include <QMenu>

namespace SVMacStageLayerGestures {

namespace {

// A context gesture never takes a press: its only part is the menu.
bool neverRecognizes(const QSinglePointEvent &)
{
    return false;
}

// Inside the layer's rectangle and, where its mask is on, inside the mask's: the masked-off part of a layer
// is not the layer's. A mask without a transform for the stage's keyframe cannot hide anything.
bool isInsideLayer(const SVMacAuthoringStageViewController &stage, const QSinglePointEvent &event,
                   const SVLayerRendererProtocol &renderer, const SVVisualObject &layer, const SVTransform &transform)
{
    const std::optional<QPointF> point = stagePoint(event, stage);
    if (!point)
        return false;
    // The layer's size is divided by the media scale, so 400 by 200 at a scale of 2 is tested as
    // 200 by 100. A scale of zero or less counts as 1, which keeps the division defined.
    const double scale = renderer.mediaContentScale() > 0 ? renderer.mediaContentScale() : 1.0;
    const QSizeF logicalSize = layer.size() / scale;
    if (!SVAuthoringLayerRendererMixin::hitTestRect(*point, logicalSize, transform.values(), QPointF()))
        return false;
    // A mask can take away from the layer's area but not add to it, as the layer's own rectangle
    // has already been hit here.
    const auto mask = layer.effectMask();
    if (!mask || !mask->enabled())
        return true;
    const auto maskTransform = mask->objectInTransformsAtIndex(stage.keyframeIndex());
    return !maskTransform ||
           SVAuthoringLayerRendererMixin::hitTestRect(*point, mask->size(), maskTransform->values(), QPointF());
}

} // namespace

std::optional<SVMacGesture> layerContextMenuGesture(const std::shared_ptr<SVMacAuthoringStageViewController> &stage,
                                                    const std::shared_ptr<SVLayerRendererProtocol> &renderer,
                                                    const std::shared_ptr<SVVisualObject> &layer,
                                                    const std::shared_ptr<SVTransform> &transform)
{
    SVMacGesture gesture;
    gesture.name = QStringLiteral("layerContextMenuGesture(for:visualObject:transform:)");
    gesture.recognize = neverRecognizes;
    // Held weakly so that a stored gesture does not keep the stage or the renderer alive; the
    // layer and the transform are shared and live as long as the closure.
    const std::weak_ptr<SVMacAuthoringStageViewController> weakStage = stage;
    const std::weak_ptr<SVLayerRendererProtocol> weakRenderer = renderer;
    gesture.contextMenu = [weakStage, weakRenderer, layer, transform](const QSinglePointEvent &event) -> QMenu * {
        const auto stage = weakStage.lock();
        const auto renderer = weakRenderer.lock();
        if (!stage || !renderer || !layer || !transform)
            return nullptr;
        const auto document = stage->context().lockedDocument();
        const auto selection = stage->context().selectionCommands();
        // Needed just for the check below; the later steps ask the stage for its container again.
        const auto container = servingPane(document.get(), stage->containerViewController());
        const auto slide = std::dynamic_pointer_cast<SVSlideObject>(layer->parent());
        if (!selection || !container || !slide)
            return nullptr;
        if (!isInsideLayer(*stage, event, *renderer, *layer, *transform))
            return nullptr;
        // A click on a layer already selected leaves the selection alone, so several selected
        // layers stay selected under the menu.
        if (!selection->isSelected(layer)) {
            selection->select({slide}, {layer}, {}, true);
            if (const auto owner = stage->containerViewController())
                owner->selectLayerRenderer(renderer);
        }
        // The container may be aimed at another keyframe. Its target objects are synced at once
        // because targetTransform() is read below, while the menu is being built.
        if (const auto owner = stage->containerViewController();
            owner && owner->targetKeyframeIndex() != stage->keyframeIndex()) {
            owner->setTargetKeyframeIndex(stage->keyframeIndex());
            owner->syncTargetObjectsNow();
        }
        QMenu *menu = SVMacStageMenu::makeMenu();
        QMenu &m = *menu;
        // The clicked slide and layer alone, whatever else is selected.
        const SVLayerMenuTargets clicked{{slide}, {layer}};
        stage->addMapMenu(m, slide, layer, transform);
        stage->addAnimationMenu(m, slide, layer, transform, clicked);
        stage->addZoomMenu(m, slide, layer, transform);
        stage->addLayerMenu(m, slide, layer, transform, clicked);
        stage->addMaskMenu(m, slide, layer, transform);
        stage->addFileMenu(m, slide, layer, transform, clicked);
        // Geometry items get the container's target transform, not the captured one, and are left
        // out when there is none.
        if (const auto owner = stage->containerViewController(); owner && owner->targetTransform())
            stage->addGeometryItems(m, slide, layer, owner->targetTransform());
        stage->addCopyPasteItems(m, slide, layer, transform);
        stage->addMiscItems(m, slide, layer, transform);
        return menu;
    };
    return gesture;
}

// Serves both background and foreground; the flag picks the gesture's name, the settings read and
// the slots called. The size is tested as the caller gives it, without a mask or a media scale.
std::optional<SVMacGesture>
backgroundLayerContextMenuGesture(const std::shared_ptr<SVMacAuthoringStageViewController> &stage,
                                  const std::shared_ptr<SVLayerRendererProtocol> &renderer,
                                  const std::shared_ptr<SVTransform> &transform, const QSizeF &logicalSize,
                                  bool foreground)
{
    SVMacGesture gesture;
    gesture.name = foreground ? QStringLiteral("foregroundLayerContextMenuGesture(for:transform:logicalSize:)")
                              : QStringLiteral("backgroundLayerContextMenuGesture(for:transform:logicalSize:)");
    gesture.recognize = neverRecognizes;
    const std::weak_ptr<SVMacAuthoringStageViewController> weakStage = stage;
    const std::weak_ptr<SVLayerRendererProtocol> weakRenderer = renderer;
    gesture.contextMenu = [weakStage, weakRenderer, transform, logicalSize,
                           foreground](const QSinglePointEvent &event) -> QMenu * {
        const auto stage = weakStage.lock();
        const auto renderer = weakRenderer.lock();
        // Casting a null pointer gives null, so a renderer that has gone, or is not an authoring
        // one, ends up without settings and is caught by the check below.
        const auto *mixin = dynamic_cast<const SVAuthoringLayerRendererMixin *>(renderer.get());
        const auto settings = mixin ? mixin->settings() : nullptr;
        if (!stage || !settings || !transform)
            return nullptr;
        const std::optional<QPointF> point = stage->stagePoint(event.position());
        if (!point || !SVAuthoringLayerRendererMixin::hitTestRect(*point, logicalSize, transform->values(), QPointF()))
            return nullptr;
        // Optional here: without a container the menu still opens.
        if (const auto container = stage->containerViewController()) {
            // Written even when it is already this stage's: the renderer's selection follows it.
            container->setTargetKeyframeIndex(stage->keyframeIndex());
            container->selectLayerRenderer(renderer);
        }
        const QString table = QStringLiteral("SVMacGesture+ContextMenu");
        QMenu *menu = SVMacStageMenu::makeMenu();
        const std::weak_ptr<SVMacAuthoringStageViewController> target = stage;
        // Capturing by reference works because this lambda is called before the closure returns;
        // the slot connected inside it runs later and so takes copies.
        const auto add = [&](const QString &title, bool on,
                             void (SVMacAuthoringStageViewController::*toggle)(QAction *)) {
            QAction *item = menu->addAction(platform::localized(title, table));
            item->setCheckable(true);
            item->setChecked(on);
            // The toggle receives nothing but the action, so the settings travel in its data.
            item->setData(QVariant::fromValue(settings));
            // The item is also the connection's context, so the connection ends with it and the
            // captured pointer is not used afterwards. Qt flips the check mark before it emits
            // triggered, so the toggle sees the new state.
            QObject::connect(item, &QAction::triggered, item, [target, toggle, item] {
                if (const auto owner = target.lock())
                    ((*owner).*toggle)(item);
            });
        };
        using Stage = SVMacAuthoringStageViewController;
        if (foreground) {
            add(QStringLiteral("Locked"), settings->foregroundLocked(), &Stage::toggleForegroundLayerLocked);
            add(QStringLiteral("Hidden"), settings->foregroundHidden(), &Stage::toggleForegroundLayerHidden);
        } else {
            add(QStringLiteral("Locked"), settings->backgroundLocked(), &Stage::toggleBackgroundLayerLocked);
            add(QStringLiteral("Hidden"), settings->backgroundHidden(), &Stage::toggleBackgroundLayerHidden);
        }
        return menu;
    };
    return gesture;
}

} // namespace SVMacStageLayerGestures
