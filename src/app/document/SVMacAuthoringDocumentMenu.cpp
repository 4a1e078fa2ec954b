#include "SVMacAuthoringDocument.h"

#include "SVAuthoringSlideshowController.h"
#include "SVUndoManager.h"
#include "assistants/SVMacAnimationAssistantViewController.h"
#include "assistants/SVMacAudiomarkerAssistantViewController.h"
#include "assistants/SVMacMapAssistantViewController.h"
#include "assistants/SVMacMissingFilesAssistantViewController.h"
#include "assistants/SVMacPlaybackAssistantViewController.h"
#include "assistants/SVMacSaveSnippetViewController.h"
#include "assistants/SVMacSettingsViewController.h"
#include "debug/SVDebugMenuItemHandlers.h"
#include "engine/SVEnginePublicAPI.h"
#include "layers/SVMediaObject.h"
#include "layers/SVVisualObject.h"
#include "menu/SVMacMainMenu.h"
#include "options/SVOptionsMenuItemHandlers.h"
#include "pane/SVPaneContext.h"
#include "playback/SVDocumentTransport.h"
#include "playback/SVMacRecordNarrationController.h"
#include "playback/SVPlaybackMenuItemHandlers.h"
#include "preferences/SVPrefs.h"
#include "sharing/SVSharingMenuItemHandlers.h"
#include "sheets/SVSheetsMenuItemHandlers.h"
#include "shell/SVMacAppDelegate.h"
#include "shell/SVMacDocumentController.h"
#include "sidebar/SVMacSidebarSplitViewController.h"
#include "sidebar/SVMediaFileMenuItemHandlers.h"
#include "sidebar/SVSidebarMenuItemHandlers.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "stage/SVMacAuthoringStageContainerViewController.h"
#include "stage/SVMacAuthoringStageViewController.h"
#include "stage/SVMacAuthoringTextView.h"
#include "stage/SVStageMenuItemHandlers.h"
#include "storyboard/SVMacStoryboardViewController.h"
#include "storyboard/SVStoryboardInsertMenuItemHandlers.h"
#include "storyboard/SVStoryboardMenuItemHandlers.h"
#include "text/SVLocalizedStringParser.h"
#include "toolbar/SVMacToolbarViewController.h"
#include "window/SVMacDocumentWindowController.h"
#include "window/SVWindowMenuItemHandlers.h"
#include "window/SVWindowMenuTable.h"

#include "controllers/SVVisualObjectsController.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UndoManagerError.h"
#include "platform/widgets/HVMenuItemHandlerMixin.h"

#include <QMenu>
#include <QMenuBar>
#include <QTextEdit>

namespace {

using Weak = std::weak_ptr<SVMacAuthoringDocument>;

const QString chapterMenuIdentifier = QStringLiteral("slideshow.chapter");
const QString gotoMenuIdentifier = QStringLiteral("play.goto");

void removeGeneratedItems(QMenu &menu)
{
    for (auto *action : menu.actions()) {
        if (action->data().toInt() >= 0) {
            menu.removeAction(action);
            if (action->parent() == &menu)
                delete action;
        }
    }
}

} // namespace

std::weak_ptr<SVMacAuthoringDocument> SVMacAuthoringDocument::weakSelf() const
{
    return std::static_pointer_cast<SVMacAuthoringDocument>(
        std::const_pointer_cast<platform::Object>(shared_from_this()));
}

void SVMacAuthoringDocument::endUndoGrouping()
{
    auto *undo = undoManager();
    if (!undo || undo->groupingLevel() == 0)
        return;
    try {
        undo->endUndoGrouping();
    } catch (const platform::UndoManagerError &error) {
        platform::logGeneral().error(QStringLiteral("No undo group to end: %1").arg(QString::fromUtf8(error.what())));
    }
}

void SVMacAuthoringDocument::menuNeedsUpdate(QMenu &menu)
{
    if (menu.objectName() == chapterMenuIdentifier || menu.objectName() == gotoMenuIdentifier)
        addChapterItems(menu);
}

void SVMacAuthoringDocument::addChapterItems(QMenu &menu)
{
    const auto controller = authoringController();
    if (!controller)
        return;
    removeGeneratedItems(menu);
    // Both chapter menus list the same chapters with the same shortcuts; only the menu shown last keeps
    // its items, so that no shortcut is ambiguous.
    if (m_windowController && m_windowController->window()) {
        const QString other = menu.objectName() == chapterMenuIdentifier ? gotoMenuIdentifier : chapterMenuIdentifier;
        if (auto *otherMenu = SVMacMainMenu::menu(*m_windowController->window()->menuBar(), other);
            otherMenu && otherMenu != &menu)
            removeGeneratedItems(*otherMenu);
    }
    const auto chapters = controller->allChapterObjects();
    if (chapters.empty())
        return;
    auto *separator = menu.addSeparator();
    separator->setData(0);
    separator->setProperty(SVMacMainMenu::generatedItemProperty, true);

    qint64 currentIndex = controller->playhead();
    if (const auto engine = m_windowController ? m_windowController->transport().runningEngine() : nullptr)
        currentIndex = engine->currentValues().currentSlideIndex;
    const auto currentSlide = controller->objectInSlideObjectsAtIndex(currentIndex);
    const auto currentChapter = currentSlide ? currentSlide->currentChapter() : nullptr;

    const Weak weak = weakSelf();
    int position = 1;
    for (const auto &chapter : chapters) {
        auto *item = new QAction(SVLocalizedStringParser::localize(chapter->name()), &menu);
        item->setObjectName(QStringLiteral("play.goto.chapter"));
        item->setData(0);
        item->setProperty(SVMacMainMenu::generatedItemProperty, true);
        item->setCheckable(chapter == currentChapter);
        item->setChecked(chapter == currentChapter);
        if (position <= 9)
            item->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + position)));
        const std::weak_ptr<SVChapterObject> weakChapter = chapter;
        QObject::connect(item, &QAction::triggered, item, [weak, weakChapter] {
            const auto document = weak.lock();
            const auto target = weakChapter.lock();
            if (document && target && document->windowController())
                document->windowController()->transport().jumpToSlide(target->startIndex().value_or(0));
        });
        menu.addAction(item);
        ++position;
    }
}
