/*
 * Implements the editing commands of the stage container: the values behind the zoom and rotation
 * controls, the jog wheels, the zoom commands, keyframe switching, pinning and the menu items.
 * They look up the target's transform at each use, so they follow a change of target. Most edits
 * pass through asUndoStep, which drops them for a locked target and otherwise groups them under
 * one name. A jog wheel instead brackets its changes: beginning opens an undo gesture and changes
 * the mask's opacity for display, ending puts the opacity back and commits the gesture.
 */
#include "SVMacAuthoringStageContainerViewController.h"

#include "SVMacAuthoringStageViewController.h"

#include "SVAuthoringSlideshowController.h"
#include "editingrenderers/SVAuthoringLayerRendererMixin.h"
#include "renderers/SVMetalLayerRenderer.h"

#include "animation/SVSlideshowAnimationController.h"
#include "document/SVDocument.h"
#include "effects/SVMaskEffectObject.h"
#include "layers/SVVisualObject.h"
#include "model/SVTransform.h"

#include "platform/foundation/UndoManager.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <cmath>

const QString SVMacAuthoringStageContainerViewController::didChangeZoom =
    QStringLiteral("SVMacAuthoringStageContainerViewController.didChangeZoom");
const QString SVMacAuthoringStageContainerViewController::didChangeRotation =
    QStringLiteral("SVMacAuthoringStageContainerViewController.didChangeRotation");

namespace {

const QString placeholderPrefix = QStringLiteral("edit.insert-placeholder.");
const QString imageCreditsIdentifier = QStringLiteral("edit.insert.image-credits");

// Reaches only the menus that exist at the time of the call.
void hideMainMenuItems(const QString &identifier)
{
    // Every window carries its own copy of the main menu.
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *menu = qobject_cast<QMenu *>(widget))
            for (QAction *item : menu->actions())
                if (item->objectName() == identifier)
                    item->setVisible(false);
}

} // namespace

// The renderer and the layer each have a lock, and either is enough to refuse. Without a target
// the answer is false, so callers must check for a transform themselves.
bool SVMacAuthoringStageContainerViewController::refusesEdits() const
{
    const auto renderer = targetLayerRenderer();
    const auto *mixin = dynamic_cast<const SVAuthoringLayerRendererMixin *>(renderer.get());
    if (mixin && mixin->isLocked())
        return true;
    const auto layer = targetVisualObject();
    return layer && layer->locked();
}

// Runs the changes before it returns, so the closures passed in may capture locals by reference.
// For a locked target they are dropped silently.
void SVMacAuthoringStageContainerViewController::asUndoStep(const char *actionName,
                                                            const std::function<void()> &changes) const
{
    if (refusesEdits())
        return;
    const auto document = this->document();
    platform::UndoManager *undo = document ? document->undoManager() : nullptr;
    // Without an undo manager the edit still takes place; it is just not recorded.
    if (!undo) {
        changes();
        return;
    }
    undo->withLocalUndoGroup([&] {
        changes();
        // Set last and inside the group, so that it prevails over a name the changes may have set
        // themselves.
        undo->setActionName(localizedStageString(actionName));
    });
}

// ---- Control-bar values ----

platform::Binding<double> SVMacAuthoringStageContainerViewController::logarithmicZoomBinding()
{
    // Both closures hold a strong pointer, so the controller lives at least as long as the
    // binding.
    const auto self = std::static_pointer_cast<SVMacAuthoringStageContainerViewController>(shared_from_this());
    return platform::Binding<double>(
        [self] {
            // The control works in powers of two: a zoom of 4 reads as 2, a zoom of 0.5 as -1, and
            // writing 1 sets a zoom of 2. No target reads as 0, the value of zoom 1.
            const auto transform = self->targetTransform();
            // A zoom below the minimum (an old show's) reads as the minimum, never as minus infinity.
            return transform ? std::log2(std::max(transform->zoom(), SVTransform::minimumZoom())) : 0.0;
        },
        [self](const double &value) {
            // A finite value can still overflow in exp2 (from 1024 on it gives infinity);
            // setTargetZoom ignores that result.
            if (std::isfinite(value))
                self->asUndoStep("Zoom", [&] { self->setTargetZoom(std::exp2(value)); });
        });
}

platform::Binding<double> SVMacAuthoringStageContainerViewController::linearZoomBinding()
{
    const auto self = std::static_pointer_cast<SVMacAuthoringStageContainerViewController>(shared_from_this());
    return platform::Binding<double>(
        [self] {
            const auto transform = self->targetTransform();
            return transform ? transform->zoom() : 1.0;
        },
        [self](const double &value) { self->asUndoStep("Zoom", [&] { self->setTargetZoom(value); }); });
}

platform::Binding<double> SVMacAuthoringStageContainerViewController::rotationBinding()
{
    const auto self = std::static_pointer_cast<SVMacAuthoringStageContainerViewController>(shared_from_this());
    return platform::Binding<double>(
        [self] {
            const auto transform = self->targetTransform();
            // The control turns the opposite way to the stored rotation: 30 reads as -30, and
            // writing -30 stores 30.
            return transform ? -transform->rotation() : 0.0;
        },
        [self](const double &value) {
            const auto transform = self->targetTransform();
            if (transform && std::isfinite(value))
                self->asUndoStep("Rotation", [&] { transform->setRotation(-value); });
        });
}

platform::Binding<double> SVMacAuthoringStageContainerViewController::fastRotationBinding()
{
    const auto self = std::static_pointer_cast<SVMacAuthoringStageContainerViewController>(shared_from_this());
    return platform::Binding<double>(
        [self] {
            const auto transform = self->targetTransform();
            // One unit of this control is 50 of the stored rotation, the other way round: a stored
            // 100 reads as -2, and writing 0.5 stores -25.
            return transform ? transform->rotation() / -50.0 : 0.0;
        },
        [self](const double &value) {
            const auto transform = self->targetTransform();
            // The product is tested, not the value, because a huge finite value can overflow when
            // multiplied.
            if (transform && std::isfinite(value * -50.0))
                self->asUndoStep("Rotation", [&] { transform->setRotation(value * -50.0); });
        });
}

// Keeps the minimum zoom for the commands that write through it. It opens no undo step, so callers
// wrap it in asUndoStep.
void SVMacAuthoringStageContainerViewController::setTargetZoom(double zoom) const
{
    const auto transform = targetTransform();
    if (transform && std::isfinite(zoom))
        transform->setZoom(std::max(zoom, SVTransform::minimumZoom()));
}

// ---- Jog wheels ----

void SVMacAuthoringStageContainerViewController::showGrid() const
{
    for (const auto &stage : {m_left, m_right})
        if (stage)
            stage->guides().showGrid();
}

void SVMacAuthoringStageContainerViewController::hideGrid() const
{
    // Both stages show the same slide and follow its notifications.
    if (m_left) {
        m_left->guides().sendSnapGuidesEndNotification();
        m_left->guides().sendUpdateGuidesNotification();
    }
}

void SVMacAuthoringStageContainerViewController::beginUsingJogwheel()
{
    showGrid();
    // A second begin keeps the opacity saved by the first, which the mask shows again at the end.
    if (m_isUsingJogwheel)
        return;
    m_isUsingJogwheel = true;
    const auto document = this->document();
    platform::UndoManager *undo = document ? document->undoManager() : nullptr;
    // Opened before the wheel makes its first change, so that everything up to endUsingJogwheel
    // belongs to one gesture.
    if (undo) {
        m_jogwheelGesture.emplace(document->sharedUndoManager());
        m_jogwheelGesture->begin();
    }
    const auto layer = targetVisualObject();
    const auto mask = layer ? layer->effectMask() : nullptr;
    // The 1.0 is only a filler for a target without a mask.
    m_targetMaskOpacity = mask ? mask->opacity() : 1.0;
    // A display aid while the wheel turns, not an edit of the show.
    if (mask) {
        if (undo)
            undo->makeChangesWithoutUndoRegistration([&] { mask->setOpacity(0.5); });
        else
            mask->setOpacity(0.5);
    }
}

void SVMacAuthoringStageContainerViewController::endUsingJogwheel()
{
    std::optional<platform::UndoGesture> gesture = std::move(m_jogwheelGesture);
    // Moving from an optional leaves it holding a moved-from value, so it has to be emptied
    // explicitly.
    m_jogwheelGesture.reset();
    platform::UndoManager *undo = gesture ? gesture->manager() : nullptr;
    const auto layer = targetVisualObject();
    const auto mask = layer ? layer->effectMask() : nullptr;
    // An end without a begin must not touch the mask, since the saved opacity would belong to an
    // earlier use or to none.
    if (mask && m_isUsingJogwheel) {
        if (undo)
            undo->makeChangesWithoutUndoRegistration([&] { mask->setOpacity(m_targetMaskOpacity); });
        else
            mask->setOpacity(m_targetMaskOpacity);
    }
    // The step keeps the name the wheel's changes gave it.
    if (gesture && m_isUsingJogwheel)
        gesture->commit();
    // Cleared only now, because both checks above depend on it.
    m_isUsingJogwheel = false;
    hideGrid();
}

void SVMacAuthoringStageContainerViewController::constrainZoom() const
{
    // Of the three flags the last asks for zoom, as the middle one does for rotation in
    // constrainRotation.
    if (const auto stage = targetStageViewController())
        stage->snapToGuides(false, false, true);
}

void SVMacAuthoringStageContainerViewController::constrainRotation() const
{
    const auto transform = targetTransform();
    // The rotation is written directly rather than through asUndoStep, so the lock has to be
    // checked here. It is rounded to tenths: 12.34 becomes 12.3 and -0.25 becomes -0.3.
    if (!transform || refusesEdits())
        return;
    // std::round takes halves away from zero.
    transform->setRotation(std::round(transform->rotation() * 10.0) / 10.0);
    // Snapping follows the rounding; the other way round, a guide's angle that is no multiple of a
    // tenth would be rounded off again.
    if (const auto stage = targetStageViewController())
        stage->snapToGuides(false, true, false);
}

// ---- Zoom commands ----

void SVMacAuthoringStageContainerViewController::zoomToStage(bool fill)
{
    const auto document = this->document();
    const auto controller = document ? authoringSlideshowController(document) : nullptr;
    const auto layer = targetVisualObject();
    const auto transform = targetTransform();
    // Everything needed is checked before the undo step opens, so that a command that cannot act
    // leaves no empty step behind.
    if (!controller || !controller->animationController() || !layer || !transform)
        return;
    asUndoStep("Zoom", [&] {
        if (fill)
            controller->animationController()->zoomToFillStage(*layer, *transform);
        else
            controller->animationController()->zoomToFitStage(*layer, *transform);
        // Writes the computed zoom once more to raise it to the minimum, which a very large layer
        // could fall below when fitted. It is inside the same group, so one undo takes both writes
        // back.
        setTargetZoom(transform->zoom());
    });
}

void SVMacAuthoringStageContainerViewController::zoomToFillStage()
{
    zoomToStage(true);
}

void SVMacAuthoringStageContainerViewController::zoomToFitStage()
{
    zoomToStage(false);
}

void SVMacAuthoringStageContainerViewController::incrementZoom()
{
    // The step is linear, from 1.0 to 1.01. A zoom far below the minimum jumps up to it, because
    // setTargetZoom applies the limit.
    if (const auto transform = targetTransform())
        asUndoStep("Zoom", [&] { setTargetZoom(transform->zoom() + 0.01); });
}

void SVMacAuthoringStageContainerViewController::decrementZoom()
{
    const auto transform = targetTransform();
    if (!transform)
        return;
    // A zoom already below the minimum (an old show's) stays where it is rather than grow.
    const double zoom = transform->zoom();
    const double minimumZoom = SVTransform::minimumZoom();
    // Three cases: 1.0 becomes 0.99, a zoom less than 0.01 above the minimum stops at the minimum,
    // and one below it keeps its value.
    const double smaller = zoom - 0.01 < minimumZoom ? std::min(zoom, minimumZoom) : zoom - 0.01;
    // Calls setZoom itself, since setTargetZoom would lift a zoom below the minimum up to it.
    asUndoStep("Zoom", [&] { transform->setZoom(smaller); });
}

// ---- Keyframe and pinning ----

void SVMacAuthoringStageContainerViewController::toggleTargetKeyframeIndex()
{
    // Swaps the two indices: 1 - 0 is 1 and 1 - 1 is 0. The target objects are synchronized
    // afterwards, so that they match the new index.
    setTargetKeyframeIndex(1 - m_targetKeyframeIndex);
    syncTargetObjects();
}

void SVMacAuthoringStageContainerViewController::togglePinnedVisualObject()
{
    // Pinning without a target leaves nothing pinned, and the warning then stays hidden.
    m_pinnedVisualObject = m_pinnedVisualObject ? nullptr : targetVisualObject();
    if (m_pinnedLayerSelectionWarning)
        m_pinnedLayerSelectionWarning->setHidden(!m_pinnedVisualObject);
}

// ---- Menu items ----

HVMenuItemHandlers SVMacAuthoringStageContainerViewController::menuItemHandlers() const
{
    // A side effect of each call, although the method is const: the image credits item disappears
    // from the existing menus.
    hideMainMenuItems(imageCreditsIdentifier);
    // Unlike the bindings, the handlers hold the controller weakly: they do not keep it alive, and
    // once it is gone their tests answer false and their actions do nothing.
    const std::weak_ptr<const platform::ViewController> weakSelf = weak_from_this();
    const auto container = [weakSelf] {
        return std::static_pointer_cast<const SVMacAuthoringStageContainerViewController>(weakSelf.lock());
    };
    const auto hasTarget = [container](QAction &) {
        const auto self = container();
        return self && self->targetTransform();
    };
    const auto move = [container, hasTarget](const char *identifier, double dx, double dy) {
        return HVMenuItemHandler{
            QString::fromLatin1(identifier), {}, {}, {}, hasTarget, [container, dx, dy](QAction &) {
                const auto self = container();
                const auto transform = self ? self->targetTransform() : nullptr;
                // Looked up again when the item is triggered, as the target may have gone since
                // the item was tested.
                if (!transform)
                    return;
                self->asUndoStep("Position", [&] {
                    // An axis with no movement is not written at all, so that a sideways move
                    // leaves y untouched. The positive step of move-up shows that y grows upwards.
                    if (dx != 0.0)
                        transform->setX(transform->x() + dx);
                    if (dy != 0.0)
                        transform->setY(transform->y() + dy);
                });
            }};
    };
    const auto canInsert = [container](QAction &) {
        const auto self = container();
        const auto stage = self ? self->targetStageViewController() : nullptr;
        return stage && stage->canInsertPlaceholder();
    };
    HVMenuItemHandlers handlers{
        move("slideshow.layer.move-left", -1.0, 0.0),
        move("slideshow.layer.move-right", 1.0, 0.0),
        move("slideshow.layer.move-up", 0.0, 1.0),
        move("slideshow.layer.move-down", 0.0, -1.0),
        HVMenuItemHandler{placeholderPrefix + u'*',
                          {},
                          {},
                          {},
                          canInsert,
                          [container](QAction &item) {
                              const auto self = container();
                              const auto stage = self ? self->targetStageViewController() : nullptr;
                              // One handler serves all the placeholder items through the star in
                              // its identifier; what follows the prefix in the item's name says
                              // which one to insert, so a name that ends in ".x" passes "x".
                              if (stage && item.objectName().startsWith(placeholderPrefix))
                                  stage->insertPlaceholder(item.objectName().mid(placeholderPrefix.size()));
                          }},
        HVMenuItemHandler{imageCreditsIdentifier,
                          {},
                          {},
                          {},
                          canInsert,
                          [container](QAction &) {
                              const auto self = container();
                              if (const auto stage = self ? self->targetStageViewController() : nullptr)
                                  stage->insertImageCredits();
                          }},
    };
    return handlers;
}
