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

void appendAll(HVMenuItemHandlers &table, HVMenuItemHandlers handlers)
{
    table.insert(table.end(), std::make_move_iterator(handlers.begin()), std::make_move_iterator(handlers.end()));
}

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

void SVMacAuthoringDocument::installMenuItemHandlers()
{
    const Weak weak = weakSelf();
    QMenuBar *menuBar = nullptr;
    if (auto *documentWindow = m_windowController ? m_windowController->window() : nullptr) {
        menuBar = SVMacMainMenu::makeMenuBar(documentWindow);
        documentWindow->setMenuBar(menuBar);
    }
    if (menuBar) {
        SVMacMainMenu::Target target;
        target.validate = [weak](QAction &item) {
            const auto document = weak.lock();
            return document && document->validateMenuItem(item);
        };
        target.perform = [weak](QAction &item) {
            if (const auto document = weak.lock())
                document->performMenuItem(item);
        };
        target.menuNeedsUpdate = [weak](QMenu &menu) {
            if (const auto document = weak.lock())
                document->menuNeedsUpdate(menu);
        };
        SVMacMainMenu::install(*menuBar, std::move(target));
    }

    const auto stageContainer =
        windowPane(*this, &SVMacDocumentWindowController::authoringStageContainerViewController);
    const auto storyboard = windowPane(*this, &SVMacDocumentWindowController::storyboardViewController);
    if (!stageContainer || !stageContainer->leftStageViewController() || !storyboard)
        return;
    const SVPaneContext context = m_windowController->paneContext();
    HVMenuItemHandlers table;
    appendAll(table, SVMacSaveSnippetViewController::menuItemHandlers(context));
    appendAll(table, stageContainer->menuItemHandlers());
    appendAll(table, stageContainer->leftStageViewController()->menuItemHandlers());
    appendAll(table, storyboard->menuItemHandlers());
    appendAll(table, SVMacSettingsViewController::menuItemHandlers(context));
    appendAll(table, SVMacAnimationAssistantViewController::menuItemHandlers(context));
    appendAll(table, SVMacAudiomarkerAssistantViewController::menuItemHandlers(context));
    appendAll(table, SVMacRecordNarrationController::menuItemHandlers(context));
    appendAll(table, SVMacMapAssistantViewController::menuItemHandlers(context));
    appendAll(table, SVMacMissingFilesAssistantViewController::menuItemHandlers(context));
    appendAll(table, storyboardChapterMenuItemHandlers(context, storyboard, stageContainer));
    appendAll(table, stageAnimationMenuItemHandlers(context));
    appendAll(table, stageZoomMenuItemHandlers(context, stageContainer));
    appendAll(table, optionsTransitionMenuItemHandlers(context));
    appendAll(table, stageMatchMenuItemHandlers(context));
    appendAll(table, SVMacPlaybackAssistantViewController::menuItemHandlers(context, m_windowController->playback()));
    appendAll(table, sharingMenuItemHandlers(context));
    appendAll(table, windowViewMenuItemHandlers(context, m_windowController->toolbarViewController()));
    appendAll(table, windowMenuItemHandlers(context));
    appendAll(table, storyboardMenuItemHandlers(context, storyboard));
    appendAll(table, sidebarMenuItemHandlers(context, m_windowController->sidebarTabs(),
                                             m_windowController->mediaFileSelection()));
    appendAll(table, sheetsMenuItemHandlers(context));
    appendAll(table, debugMenuItemHandlers(context, m_windowController->debugOverlays()));
    appendAll(table, stageMenuItemHandlers(context, stageContainer));
    appendAll(table, storyboardInsertMenuItemHandlers(context, m_windowController->insertCommands()));
    appendAll(table, mediaFileMenuItemHandlers(context));
    appendAll(table,
              playbackMenuItemHandlers(context, m_windowController->playback(), m_windowController->transport()));
    m_menuTable->append(std::move(table));

    // Read once: a later change of the preference shows in the next window.
    if (menuBar) {
        // The chapter shortcuts work before a chapter menu was ever opened.
        if (auto *gotoMenu = SVMacMainMenu::menu(*menuBar, gotoMenuIdentifier))
            addChapterItems(*gotoMenu);
        const bool showPseudo3D = SVPrefs::shared().showPseudo3D();
        for (auto *item : hvMenuItems(*menuBar, QStringLiteral("slideshow.layer.pseudo3D")))
            item->setVisible(showPseudo3D);
    }
}

bool SVMacAuthoringDocument::validateMenuItem(QAction &item)
{
    return m_menuTable->validate(item);
}

void SVMacAuthoringDocument::executeMenuItem(QAction *item)
{
    m_menuTable->execute(item);
}

void SVMacAuthoringDocument::performMenuItem(QAction &item)
{
    m_menuTable->perform(item);
}

void SVMacAuthoringDocument::cut(QAction *item)
{
    m_menuTable->cut(item);
}

void SVMacAuthoringDocument::copy(QAction *item)
{
    m_menuTable->copy(item);
}

void SVMacAuthoringDocument::paste(QAction *item)
{
    m_menuTable->paste(item);
}

void SVMacAuthoringDocument::deleteItems(QAction *item)
{
    m_menuTable->deleteItems(item);
}

void SVMacAuthoringDocument::showFontPanel()
{
    m_menuTable->showFontPanel();
}

void SVMacAuthoringDocument::showColorPanel()
{
    m_menuTable->showColorPanel();
}

QTextEdit *SVMacAuthoringDocument::formattingTextView() const
{
    return m_menuTable->formattingTextView();
}

const HVMenuItemHandlers &SVMacAuthoringDocument::menuItemHandlers() const
{
    return m_menuTable->handlers();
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
