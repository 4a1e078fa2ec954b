/*
 * Builds the context menu of a slide tile and supplies the undo and clipboard helpers of
 * SVStoryboardItemMenus. The gesture first recognizes the click, moving playhead and selection to
 * the clicked slide if it is not current, and then creates the menu, so titles, check marks and
 * enabled states come from the model at that moment. Commands that go through performStep() run at
 * once inside a named undo guard. The clipboard entries look up the storyboard's selection again
 * when chosen.
 */
#include "SVMacStoryboardSlideView.h"
#include "SVMacStoryboardViewController.h"
#include "SVStoryboardEditCommands.h"
#include "SVStoryboardGestureEvents.h"
#include "SVStoryboardItemMenus.h"
#include "document/SVDocument.h"
#include "pane/SVMacAuthoringDocument.h"
#include "platform/foundation/UndoGroupGuard.h"
#include "stage/SVMacStageMenu.h"

#include "SVAuthoringSlideshowController.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/UndoManager.h"

#include <QMenu>
#include <QPointer>

namespace {

// Each text must be asked for in the table that holds it: the chapter, lock and clipboard texts
// use this one, the slide and animation texts the next.
const QString storyboardTable = QStringLiteral("SVMacStoryboardViewController");
const QString slideOptionsTable = QStringLiteral("SVMacSlideOptionsView");

using State = HVMenuItemHandler::State;

State checked(bool on)
{
    return on ? State::on : State::off;
}

} // namespace

// Gives no gesture unless the document is an authoring document, its controller is the one
// authoringSlideshowController() finds for it, and the tile has a slide.
std::optional<SVMacGesture> SVMacStoryboardSlideView::contextMenu()
{
    const auto document = std::dynamic_pointer_cast<SVMacAuthoringDocument>(this->document());
    const auto controller = document ? document->authoringController() : nullptr;
    const auto slide = slideObject();
    if (!controller || controller != authoringSlideshowController(document) || !slide)
        return std::nullopt;
    const QPointer<SVMacStoryboardSlideView> self = this;
    // Document and storyboard are held weakly, so a waiting gesture does not keep them alive,
    // while slide and controller are captured as they are. The closures check the weak ones at
    // each use.
    const std::weak_ptr<SVMacAuthoringDocument> weakDocument = document;
    const std::weak_ptr<SVMacStoryboardViewController> weakStoryboard = storyboardViewController();
    SVMacGesture gesture(QStringLiteral("contextMenu()"));
    gesture.recognize = [self, weakDocument, slide, controller](const QSinglePointEvent &event) {
        if (!self || weakDocument.expired() || !SVStoryboardGestureEvents::isContextMenu(event))
            return false;
        // The menu acts on the clicked slide, unless it is already the current one (a selection that
        // includes it stays).
        const qint64 index = slide->index().value_or(0);
        if (index != controller->playhead()) {
            // Playhead and selection change within one makeSelectionChanges() call, which takes
            // them as a single change.
            controller->makeSelectionChanges([&] {
                controller->setPlayhead(index, false, true);
                controller->select({slide}, {}, {}, true);
            });
        }
        return self->boundingRect().contains(self->mapFromParent(event.position()));
    };
    gesture.contextMenu = [self, weakDocument, weakStoryboard, slide,
                           controller](const QSinglePointEvent &) -> QMenu * {
        // The storyboard may have closed between building the gesture and this click; without it
        // no menu is made.
        const auto storyboard = weakStoryboard.lock();
        if (!self || weakDocument.expired() || !storyboard)
            return nullptr;
        const std::weak_ptr<SVDocument> document = weakDocument;
        // Menu actions run long after this closure has returned, so step copies the weak document
        // instead of referring to a local variable.
        const auto step = [document](const QString &name, const std::function<void()> &change) {
            SVStoryboardItemMenus::performStep(document, name, change);
        };
        // The keys are read as UTF-8 because some of them contain the ellipsis character.
        const auto local = [](const char *key) { return platform::localized(QString::fromUtf8(key), storyboardTable); };
        const auto slideLocal = [](const char *key) {
            return platform::localized(QString::fromUtf8(key), slideOptionsTable);
        };
        QMenu *menu = SVMacStageMenu::makeMenu();
        menu->setObjectName(QStringLiteral("SVMacStoryboardSlideView.contextMenu"));

        QMenu *chapterMenu = SVMacStageMenu::addSubMenu(*menu, local("Chapter"));
        if (const auto chapter = slide->chapterObject()) {
            SVMacStageMenu::addItem(*chapterMenu, {local("Options…"), {}, State::off, true, [self, chapter] {
                                                       if (self)
                                                           self->showChapterOptions(chapter);
                                                   }});
            // The state is captured while the menu is built, so the action does what its title
            // says: an entry titled "Collapse" sets false even if the chapter changed meanwhile.
            // It runs outside step().
            const bool expanded = chapter->expanded();
            SVMacStageMenu::addItem(
                *chapterMenu,
                {expanded ? local("Collapse") : local("Expand"), {}, State::off, true, [chapter, expanded] {
                     chapter->setExpanded(!expanded);
                 }});
            // The inner closure may capture by reference because performStep() calls it before
            // returning.
            SVMacStageMenu::addItem(*chapterMenu,
                                    {local("Remove"), {}, State::off, true, [step, local, controller, slide] {
                                         step(local("Remove Chapter"), [&] { controller->removeChapterObject(slide); });
                                     }});
        } else {
            SVMacStageMenu::addItem(
                *chapterMenu,
                {local("Add…"), {}, State::off, true, [self, weakDocument, step, local, controller, slide] {
                     if (weakDocument.expired())
                         return;
                     step(local("Add Chapter"), [&] { controller->addChapterObject(slide); });
                     // The options open after the step has closed, so what is changed there does
                     // not fall into "Add Chapter". The chapter is read anew from the slide, and
                     // nothing opens if none was added.
                     if (self && slide->chapterObject())
                         self->showChapterOptions(slide->chapterObject());
                 }});
        }

        QMenu *slideMenu = SVMacStageMenu::addSubMenu(*menu, slideLocal("Slide"));
        SVMacStageMenu::addItem(*slideMenu, {slideLocal("Options…"), {}, State::off, true, [self, slide] {
                                                 if (self)
                                                     self->showSlideOptions(slide);
                                             }});

        QMenu *animationMenu = SVMacStageMenu::addSubMenu(*menu, slideLocal("Animation"));
        SVMacStageMenu::addItem(
            *animationMenu, {slideLocal("Enabled"), {}, checked(slide->animated()), true, [step, slideLocal, slide] {
                                 // The new value is taken from the slide when the entry is chosen,
                                 // not from the check mark drawn earlier. "Locked" below works the
                                 // same way.
                                 step(slideLocal("Animated"), [&] { slide->setAnimated(!slide->animated()); });
                             }});

        menu->addSeparator();
        SVStoryboardItemMenus::addClipboardItems(*menu, weakStoryboard, weakDocument);
        menu->addSeparator();
        SVMacStageMenu::addItem(*menu, {local("Locked"), {}, checked(slide->locked()), true, [step, local, slide] {
                                            step(local("Locked"), [&] { slide->setLocked(!slide->locked()); });
                                        }});
        return menu;
    };
    return gesture;
}

// Runs change synchronously while the guard is alive. Callers rely on this: their closures refer
// to local variables that are gone once the caller returns.
void SVStoryboardItemMenus::performStep(platform::UndoManager *undoManager, const QString &name,
                                        const std::function<void()> &change)
{
    // The guard needs a name: an unnamed temporary would be destroyed at the end of this
    // statement, before change() runs.
    const platform::UndoGroupGuard step(undoManager, name, platform::UndoGroupGuard::Placement::ownStep);
    change();
}

void SVStoryboardItemMenus::performStep(const std::weak_ptr<SVDocument> &document, const QString &name,
                                        const std::function<void()> &change)
{
    // The lock keeps the document, and with it the undo manager, alive until the change is done.
    // If the document is already gone, the change still runs and the guard receives a null
    // manager.
    const auto owner = document.lock();
    performStep(owner ? owner->undoManager() : nullptr, name, change);
}

// Appends the clipboard commands to a menu owned by the caller. Nothing is added if the storyboard
// is gone.
void SVStoryboardItemMenus::addClipboardItems(QMenu &menu,
                                              const std::weak_ptr<SVMacStoryboardViewController> &storyboard,
                                              const std::weak_ptr<SVDocument> &document, bool offerPasteOnTop)
{
    const auto current = storyboard.lock();
    if (!current)
        return;
    // These commands serve only to decide what is enabled while the menu is built; the actions
    // fetch their own.
    const SVStoryboardEditCommands commands = current->selection().editCommands();
    const auto local = [](const char *key) { return platform::localized(QString::fromUtf8(key), storyboardTable); };
    // Wraps a command into a menu action. It asks the storyboard for its selection when the entry
    // is chosen, so the command works on what is selected then, and it does nothing if the
    // storyboard has closed.
    const auto edit = [storyboard, document](const QString &name,
                                             const std::function<void(SVStoryboardEditCommands &)> &run) {
        return [storyboard, document, name, run] {
            const auto owner = storyboard.lock();
            if (!owner)
                return;
            SVStoryboardEditCommands commands = owner->selection().editCommands();
            performStep(document, name, [&] { run(commands); });
        };
    };
    SVMacStageMenu::addItem(
        menu, {local("Cut"), {}, State::off, commands.canCut(), edit(local("Cut"), [](SVStoryboardEditCommands &c) {
                   c.cut();
               })});
    SVMacStageMenu::addItem(
        menu, {local("Copy"), {}, State::off, commands.canCopy(), edit(QString(), [](SVStoryboardEditCommands &c) {
                   c.copy();
               })});
    // Whether pasting is possible is a static question, answered without the selection, unlike the
    // other entries.
    SVMacStageMenu::addItem(menu, {local("Paste"),
                                   {},
                                   State::off,
                                   SVStoryboardEditCommands::canPaste(),
                                   edit(local("Paste"), [](SVStoryboardEditCommands &c) { c.paste(); })});
    // This entry is left out when it does not apply, whereas the others stay in the menu and are
    // disabled.
    if (offerPasteOnTop && commands.canPasteOnTop())
        SVMacStageMenu::addItem(
            menu,
            {local("Paste on Top"), {}, State::off, true, edit(local("Paste on Top"), [](SVStoryboardEditCommands &c) {
                 c.pasteOnTop();
             })});
    SVMacStageMenu::addItem(
        menu,
        {local("Delete"), {}, State::off, commands.canDelete(), edit(local("Delete"), [](SVStoryboardEditCommands &c) {
             c.remove();
         })});
}
