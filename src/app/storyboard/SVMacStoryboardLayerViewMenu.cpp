/*
 * Builds the context menu of a storyboard cell and the gesture that opens it. contextMenu() first
 * gathers the controller, storyboard, slide, layer and stage, and gives up if one is absent; a
 * cell without a layer uses the menu of its slide's tile instead. The gesture then works in two
 * steps whose order matters: recognize brings the clicked cell into the selection, and the menu
 * handler copies that selection into the targets of its commands. The menu itself is put together
 * from the stage's sections, the clipboard items and a lock switch.
 */
#include "SVMacStoryboardLayerView.h"
#include "SVMacStoryboardSlideView.h"
#include "SVMacStoryboardViewController.h"
#include "SVStoryboardGestureEvents.h"
#include "SVStoryboardItemMenus.h"
#include "pane/SVMacAuthoringDocument.h"
#include "stage/SVMacAuthoringStageContainerViewController.h"
#include "stage/SVMacAuthoringStageViewController.h"
#include "stage/SVMacStageMenu.h"

#include "SVAuthoringSlideshowController.h"
#include "controllers/SVSlideObjectsController.h"
#include "controllers/SVVisualObjectsController.h"
#include "layers/SVMapObject.h"
#include "layers/SVVisualObject.h"
#include "model/SVTransform.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/Localization.h"

#include <QMenu>
#include <QPointer>

namespace {

const QString menuTable = QStringLiteral("SVMacGesture+ContextMenu");

// Keeps the selection's order and drops objects that are not of the wanted type. A null selection
// gives an empty list. The shared pointers keep the objects alive for as long as a menu command
// holds them.
template <typename Object, typename Selection> std::vector<std::shared_ptr<Object>> selected(const Selection &selection)
{
    std::vector<std::shared_ptr<Object>> objects;
    if (selection)
        for (const auto &object : selection->selectedObjects())
            if (auto each = std::dynamic_pointer_cast<Object>(object))
                objects.push_back(std::move(each));
    return objects;
}

// The menu's commands act on the selection as it was when the menu was built.
SVLayerMenuTargets selectionTargets(const SVAuthoringSlideshowController &controller)
{
    return {selected<SVSlideObject>(controller.slideObjectsController()),
            selected<SVVisualObject>(controller.visualObjectsController()), true};
}

} // namespace

std::optional<SVMacGesture> SVMacStoryboardLayerView::contextMenu()
{
    const auto document = std::dynamic_pointer_cast<SVMacAuthoringDocument>(this->document());
    const auto controller = document ? document->authoringController() : nullptr;
    const auto storyboard = storyboardViewController();
    const auto slide = slideObject();
    const auto layer = visualObject();
    // The gesture is offered only while the document's own authoring controller is also the one
    // that authoringSlideshowController() finds for it, so that the selection and the stage's
    // commands concern the same slideshow.
    if (!controller || controller != authoringSlideshowController(document) || !storyboard || !slide)
        return std::nullopt;
    if (!layer) {
        SVMacStoryboardSlideView *tile = storyboard->slideView(slide);
        return tile ? tile->contextMenu() : std::nullopt;
    }
    // Each link on the way to the stage may be absent, including the function that supplies the
    // container. Without a stage there are no sections to build the menu from.
    const auto &stages = storyboard->context().stageContainer;
    const auto container = stages ? stages() : nullptr;
    const auto stage = container ? container->leftStageViewController() : nullptr;
    if (!stage)
        return std::nullopt;
    // One weak reference that both handlers share.
    const auto cellRef = std::make_shared<QPointer<SVMacStoryboardLayerView>>(this);
    // These three are held weakly, so an installed gesture does not prolong their lives. The
    // controller, slide and layer are held strongly and stay the ones found when the gesture was
    // built, even if the cell changes later.
    const std::weak_ptr<SVDocument> weakDocument = document;
    const std::weak_ptr<SVMacStoryboardViewController> weakStoryboard = storyboard;
    const std::weak_ptr<SVMacAuthoringStageViewController> weakStage = stage;
    SVMacGesture gesture(QStringLiteral("contextMenu()"));
    gesture.recognize = [cellRef, controller, slide, layer](const QSinglePointEvent &event) {
        SVMacStoryboardLayerView *self = *cellRef;
        // A slide without visual objects gets no menu from here, nor does a point outside the
        // cell's bounds.
        if (!self || !SVStoryboardGestureEvents::isContextMenu(event) || slide->visualObjects().empty() ||
            !self->boundingRect().contains(self->mapFromParent(event.position())))
            return false;
        // The menu acts on the selection: an unselected cell becomes it, a selected one keeps the others.
        if (!self->isSelected()) {
            // The playhead and the selection move inside one group of changes. A slide without an
            // index sends the playhead to 0. The closure captures by reference, so it must not be
            // kept beyond this call.
            controller->makeSelectionChanges([&] {
                controller->setPlayhead(slide->index().value_or(0), false, true);
                controller->select({slide}, {layer}, {}, true);
            });
        }
        return true;
    };
    gesture.contextMenu = [cellRef, weakDocument, weakStoryboard, weakStage, controller, slide,
                           layer](const QSinglePointEvent &) -> QMenu * {
        const SVMacStoryboardLayerView *self = *cellRef;
        const auto stage = weakStage.lock();
        // The menu may be asked for after the document, storyboard or stage has gone; null then
        // means no menu.
        if (!self || weakDocument.expired() || weakStoryboard.expired() || !stage)
            return nullptr;
        // Read after recognize has settled the selection, so an unselected cell that was clicked
        // is already among the targets.
        const SVLayerMenuTargets targets = selectionTargets(*controller);
        const auto &layers = targets.layers;
        QMenu *menu = SVMacStageMenu::makeMenu();
        menu->setObjectName(QStringLiteral("SVMacStoryboardLayerView.contextMenu"));
        // The stage's own sections over the selection, with a neutral transform where they ask for one.
        const auto transform = SVModelObject::make<SVTransform>(0.0, 0.0, 1.0, 0.0);
        // The map section needs exactly one selected layer: two selected maps do not get it.
        if (layers.size() == 1 && std::dynamic_pointer_cast<SVMapObject>(layers.front()))
            stage->addMapMenu(*menu, slide, layers.front(), transform);
        // The calls run in the order in which the sections are to appear. The mask section is
        // given the clicked layer alone, the others here also the whole set of targets.
        stage->addAnimationMenu(*menu, slide, layer, transform, targets);
        stage->addLayerMenu(*menu, slide, layer, transform, targets);
        stage->addMaskMenu(*menu, slide, layer, transform);
        stage->addFileMenu(*menu, slide, layer, transform, targets);
        menu->addSeparator();
        SVStoryboardItemMenus::addClipboardItems(*menu, weakStoryboard, weakDocument);
        menu->addSeparator();
        // Serves both as the item's title and as the name of the step it performs.
        const QString locked = platform::localized(QStringLiteral("Locked"), menuTable);
        // The check mark shows the clicked layer's lock at the time the menu is built. The command
        // captures layers by value, which copies the list behind the reference, so it can run
        // after this handler has returned.
        SVMacStageMenu::addItem(*menu, {locked,
                                        {},
                                        layer->locked() ? HVMenuItemHandler::State::on : HVMenuItemHandler::State::off,
                                        true,
                                        [weakDocument, layers, locked] {
                                            SVStoryboardItemMenus::performStep(weakDocument, locked, [&] {
                                                // Each layer is switched by its own state, all
                                                // within one step: a locked and an unlocked layer
                                                // end up unlocked and locked.
                                                for (const auto &each : layers)
                                                    each->setLocked(!each->locked());
                                            });
                                        }});
        return menu;
    };
    return gesture;
}
