/*
 * Carries out the commands that select everything, select nothing or flip the placeholder flag,
 * starting from the document the pane context refers to. Selecting and deselecting share one
 * routine that fills or empties the selection of each object controller and then moves the
 * playhead. The placeholder command works on the visual objects selected at that moment and names
 * the undo step afterwards.
 */
#include "SVStageSelectionCommands.h"

#include "pane/SVPaneContext.h"

#include "SVAuthoringDocument.h"
#include "SVSlideshowSelectionCommands.h"
#include "controllers/SVAudioObjectsController.h"
#include "controllers/SVImageObjectsController.h"
#include "controllers/SVSlideObjectsController.h"
#include "controllers/SVSlideshowController.h"
#include "controllers/SVTextObjectsController.h"
#include "controllers/SVTransitionObjectsController.h"
#include "controllers/SVVideoObjectsController.h"
#include "controllers/SVVisualObjectsController.h"
#include "layers/SVImageObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVVideoObject.h"
#include "layers/SVVisualObject.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/UndoManager.h"

namespace {

// Converts a vector of one object type into the common list type that the setSelectedObjects()
// calls share.
template <class Object> platform::ObjectList objectList(const std::vector<std::shared_ptr<Object>> &objects)
{
    return platform::ObjectList(objects.begin(), objects.end());
}

// Every selection of the show set to its list (all, or none with `all` false), the playhead on the first
// slide, as one selection step.
void selectEverything(const SVPaneContext &context, bool all)
{
    const auto document = context.lockedDocument();
    const auto controller = document ? document->slideshowController() : nullptr;
    if (!controller)
        return;
    // Both branches yield an ObjectList, so one generic lambda serves each object type, and an
    // empty list clears the selection.
    const auto list = [all](const auto &objects) { return all ? objectList(objects) : platform::ObjectList(); };
    // Captures locals by reference, so it must run before this function returns. The playhead
    // moves inside it to belong to the same step as the selections.
    const auto changes = [&] {
        controller->slideObjectsController()->setSelectedObjects(list(controller->slideObjects()), true);
        controller->transitionObjectsController()->setSelectedObjects(list(controller->transitionObjects()), true);
        controller->visualObjectsController()->setSelectedObjects(list(controller->visualObjects()), true);
        controller->imageObjectsController()->setSelectedObjects(list(controller->imageObjects()), true);
        controller->videoObjectsController()->setSelectedObjects(list(controller->videoObjects()), true);
        controller->textObjectsController()->setSelectedObjects(list(controller->textObjects()), true);
        controller->audioObjectsController()->setSelectedObjects(list(controller->audioObjects()), true);
        controller->setPlayhead(0);
    };
    // Without selection commands the changes are still made, just not wrapped as one selection
    // step.
    if (const auto selection = context.selectionCommands())
        selection->makeSelectionChanges(changes);
    else
        changes();
}

} // namespace

void stagecommands::selectAll(const SVPaneContext &context)
{
    selectEverything(context, true);
}

void stagecommands::deselectAll(const SVPaneContext &context)
{
    selectEverything(context, false);
}

void stagecommands::toggleIsPlaceholder(const SVPaneContext &context)
{
    const auto document = context.lockedDocument();
    const auto controller = document ? document->slideshowController() : nullptr;
    if (!controller)
        return;
    // Each layer flips on its own: a mixed selection stays mixed, inverted.
    for (const auto &object : controller->visualObjectsController()->selectedObjects()) {
        // The selection holds objects of a general type; the cast passes over those that are not
        // visual objects.
        if (const auto layer = std::dynamic_pointer_cast<SVVisualObject>(object))
            layer->setIsPlaceholder(!layer->isPlaceholder());
    }
    // Named after the flips, so the name goes to the step they belong to; without an undo manager
    // the flags change all the same.
    if (auto *undo = context.undoManager())
        undo->setActionName(platform::Localization::shared().localized(
            QStringLiteral("Is Placeholder"), QStringLiteral("SVMacGesture+ContextMenu"), QStringLiteral("-custom")));
}
