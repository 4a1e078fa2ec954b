/*
 * Resolves what a pane asks for from the weakly held document. The document is locked anew at each
 * call and its authoring controller looked up from it, so nothing is remembered between calls.
 * Each command group is that same controller returned as one of its base classes, while the
 * animation, selection, slide and layer controllers are fetched from it by one shared template.
 * The modifier keys alone do not depend on the document.
 */
#include "SVPaneContext.h"

#include "SVAuthoringDocument.h"
#include "SVAuthoringSlideshowController.h"

#include "controllers/SVSlideObjectsController.h"
#include "controllers/SVVisualObjectsController.h"
#include "platform/foundation/UndoManager.h"
#include "platform/widgets/HVModifierKeys.h"

namespace {

// One of the authoring controller's helper controllers, or none without the authoring controller. (Some
// are the slideshow controller's, which it derives from.)
template <class Owner, class Helper>
std::shared_ptr<Helper> ofAuthoringController(const SVPaneContext &context,
                                              const std::shared_ptr<Helper> &(Owner::*helper)() const)
{
    // The local pointer keeps the controller alive for the call. The accessor yields a reference
    // into the controller, but it is returned as a copy, which then owns the helper by itself.
    // Owner is deduced because a pointer to an inherited method has the base class's type.
    const auto controller = context.authoringController();
    return controller ? ((*controller).*helper)() : nullptr;
}

} // namespace

// The lock ends on return, so the plain pointer keeps nothing alive: use it at once, and hold
// sharedUndoManager() for longer work.
platform::UndoManager *SVPaneContext::undoManager() const
{
    const auto locked = lockedDocument();
    return locked ? locked->undoManager() : nullptr;
}

std::shared_ptr<platform::UndoManager> SVPaneContext::sharedUndoManager() const
{
    const auto locked = lockedDocument();
    return locked ? locked->sharedUndoManager() : nullptr;
}

std::shared_ptr<SVAuthoringSlideshowController> SVPaneContext::authoringController() const
{
    const auto locked = lockedDocument();
    return locked ? authoringSlideshowController(*locked) : nullptr;
}

// ---- The command groups: the authoring controller implements each ----

std::shared_ptr<SVSlideshowController> SVPaneContext::slideshowController() const
{
    // The converted pointer shares the ownership of the whole controller, as with the other
    // command groups, so holding one group keeps all of them alive.
    return authoringController();
}

std::shared_ptr<SVSlideshowAnimationController> SVPaneContext::animationController() const
{
    return ofAuthoringController(*this, &SVAuthoringSlideshowController::animationController);
}

std::shared_ptr<SVSlideshowEditingCommands> SVPaneContext::editingCommands() const
{
    return authoringController();
}

std::shared_ptr<SVSlideshowInsertionCommands> SVPaneContext::insertionCommands() const
{
    return authoringController();
}

std::shared_ptr<SVSlideshowAudioCommands> SVPaneContext::audioCommands() const
{
    return authoringController();
}

std::shared_ptr<SVSlideshowMusicSnippetCommands> SVPaneContext::musicSnippetCommands() const
{
    return authoringController();
}

std::shared_ptr<SVSlideshowSelectionCommands> SVPaneContext::selectionCommands() const
{
    return authoringController();
}

std::shared_ptr<SVSlideshowChapterCommands> SVPaneContext::chapterCommands() const
{
    return authoringController();
}

std::shared_ptr<SVSlideshowSmartGroupCommands> SVPaneContext::smartGroupCommands() const
{
    return authoringController();
}

std::shared_ptr<SVSlideshowCloneCommands> SVPaneContext::cloneCommands() const
{
    return authoringController();
}

std::shared_ptr<SVSlideshowMediaCommands> SVPaneContext::mediaCommands() const
{
    return authoringController();
}

std::shared_ptr<SVSlideshowTextFormattingCommands> SVPaneContext::textFormattingCommands() const
{
    return authoringController();
}

std::shared_ptr<SVSlideshowSelectionController> SVPaneContext::selectionController() const
{
    return ofAuthoringController(*this, &SVAuthoringSlideshowController::selectionController);
}

std::shared_ptr<SVSlideObjectsController> SVPaneContext::slideSelection() const
{
    return ofAuthoringController(*this, &SVAuthoringSlideshowController::slideObjectsController);
}

std::shared_ptr<SVVisualObjectsController> SVPaneContext::layerSelection() const
{
    return ofAuthoringController(*this, &SVAuthoringSlideshowController::visualObjectsController);
}

Qt::KeyboardModifiers SVPaneContext::modifiers() const
{
    // Without a key source no modifier counts as pressed.
    return modifierKeys ? modifierKeys->modifierFlags() : Qt::KeyboardModifiers();
}
