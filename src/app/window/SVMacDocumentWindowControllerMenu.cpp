/*
 * Builds a document window's menu bar and fills the table that answers its items. The menu bar
 * reaches the table through closures that hold the document weakly and look the table up on each
 * call, so the bar can be wired before the table has entries. Handlers are then gathered from the
 * panes, the assistants and the free handler functions, and appended to the table in one go.
 * Chapter entries and the visibility of one layer item are set last, since both need the finished
 * menu bar. Later menu updates come back through the same weak route to refresh the chapter menus.
 */
#include "SVMacDocumentWindowController.h"

#include "animationassistant/SVMacAnimationAssistantViewController.h"
#include "assistants/SVMacMissingFilesAssistantViewController.h"
#include "assistants/SVMacPlaybackAssistantViewController.h"
#include "debug/SVDebugMenuItemHandlers.h"
#include "mapassistant/SVMacMapAssistantViewController.h"
#include "markerassistant/SVMacAudiomarkerAssistantViewController.h"
#include "menu/SVMacMainMenu.h"
#include "options/SVOptionsMenuItemHandlers.h"
#include "pane/SVMacAuthoringDocument.h"
#include "playback/SVMacRecordNarrationController.h"
#include "playback/SVPlaybackMenuItemHandlers.h"
#include "preferences/SVPrefs.h"
#include "printing/SVPrintCommands.h"
#include "settingssheet/SVMacSettingsViewController.h"
#include "sharing/SVSharingMenuItemHandlers.h"
#include "sheets/SVSheetsMenuItemHandlers.h"
#include "sidebar/SVMediaFileMenuItemHandlers.h"
#include "sidebar/SVSidebarMenuItemHandlers.h"
#include "snippets/SVMacSaveSnippetViewController.h"
#include "stage/SVMacAuthoringStageContainerViewController.h"
#include "stage/SVMacAuthoringStageViewController.h"
#include "stage/SVStageMenuItemHandlers.h"
#include "storyboard/SVChapterMenus.h"
#include "storyboard/SVMacStoryboardViewController.h"
#include "storyboard/SVStoryboardInsertMenuItemHandlers.h"
#include "storyboard/SVStoryboardMenuItemHandlers.h"
#include "window/SVWindowMenuItemHandlers.h"
#include "window/SVWindowMenuTable.h"

#include "platform/widgets/HVMenuItemHandlerMixin.h"

#include <QMenu>
#include <QMenuBar>

namespace {

using Weak = std::weak_ptr<SVMacAuthoringDocument>;

// Takes the handlers by value so that a temporary list can be moved entry by entry onto the end of
// the table. Earlier entries keep their order, and an empty list changes nothing.
void appendAll(HVMenuItemHandlers &table, HVMenuItemHandlers handlers)
{
    table.insert(table.end(), std::make_move_iterator(handlers.begin()), std::make_move_iterator(handlers.end()));
}

// The menu table of the document's window; none once the document is gone.
SVWindowMenuTable *menuTableOf(const Weak &weak)
{
    // The lock on the document ends when this function returns, so the bare pointer is meant for
    // immediate use and must not be stored.
    const auto document = weak.lock();
    auto *window = document ? document->windowController() : nullptr;
    return window ? &window->menuTable() : nullptr;
}

} // namespace

// Needs m_menuTable to exist already, as it is dereferenced without a check. Without a window the
// handlers are still collected, but every step that touches a menu bar is skipped.
void SVMacDocumentWindowController::installMenuItemHandlers()
{
    // The cast gives null both when the document is gone and when it is of another type; in either
    // case not even a menu bar is made.
    const auto document = std::dynamic_pointer_cast<SVMacAuthoringDocument>(m_document.lock());
    if (!document)
        return;
    const Weak weak = document;
    QMenuBar *menuBar = nullptr;
    if (m_window) {
        menuBar = SVMacMainMenu::makeMenuBar(m_window);
        m_window->setMenuBar(menuBar);
    }
    if (menuBar) {
        SVMacMainMenu::Target target;
        // With the document or its window gone this answers false, and the matching perform does
        // nothing.
        target.validate = [weak](QAction &item) {
            auto *table = menuTableOf(weak);
            return table && table->validate(item);
        };
        target.perform = [weak](QAction &item) {
            if (auto *table = menuTableOf(weak))
                table->perform(item);
        };
        target.menuNeedsUpdate = [weak](QMenu &menu) {
            // The owner stays locked for the whole call here, because the update runs on the
            // window controller itself and not on the table.
            const auto owner = weak.lock();
            if (auto *window = owner ? owner->windowController() : nullptr)
                window->menuNeedsUpdate(menu);
        };
        SVMacMainMenu::install(*menuBar, std::move(target));
    }

    const auto stageContainer = servingPane(document.get(), m_stageContainer);
    const auto storyboard = servingPane(document.get(), m_storyboard);
    // The stage container and the storyboard are asked for handlers as live objects, so both must
    // be there, along with the left stage. Returning here leaves the menu bar installed, but adds
    // no handlers and no chapter items.
    if (!stageContainer || !stageContainer->leftStageViewController() || !storyboard)
        return;
    const SVPaneContext context = paneContext();
    // Collected locally first, so m_menuTable receives the complete set in a single append.
    HVMenuItemHandlers table;
    appendAll(table, SVMacSaveSnippetViewController::menuItemHandlers(context));
    appendAll(table, stageContainer->menuItemHandlers());
    appendAll(table, stageContainer->leftStageViewController()->menuItemHandlers());
    appendAll(table, storyboard->menuItemHandlers());
    // The assistants and the settings are asked through static functions that get the context, so
    // none of their controllers has to be at hand at this point.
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
    appendAll(table, SVMacPlaybackAssistantViewController::menuItemHandlers(context, playback()));
    appendAll(table, sharingMenuItemHandlers(context));
    appendAll(table, windowViewMenuItemHandlers(context, toolbarViewController()));
    appendAll(table, windowMenuItemHandlers(context));
    appendAll(table, storyboardMenuItemHandlers(context, storyboard));
    appendAll(table, sidebarMenuItemHandlers(context, sidebarTabs(), mediaFileSelection()));
    appendAll(table, sheetsMenuItemHandlers(context));
    // Print commands are optional; without them the table simply has no entries from that source.
    if (m_printCommands)
        appendAll(table, m_printCommands->menuItemHandlers());
    appendAll(table, debugMenuItemHandlers(context, debugOverlays()));
    appendAll(table, stageMenuItemHandlers(context, stageContainer));
    appendAll(table, storyboardInsertMenuItemHandlers(context, insertCommands()));
    appendAll(table, mediaFileMenuItemHandlers(context));
    appendAll(table, playbackMenuItemHandlers(context, playback(), transport()));
    m_menuTable->append(std::move(table));

    // Read once: a later change of the preference shows in the next window.
    if (menuBar) {
        // The chapter shortcuts work before a chapter menu was ever opened.
        if (auto *gotoMenu = SVMacMainMenu::menu(*menuBar, QStringLiteral("play.goto")))
            addChapterItems(context, transport(), *gotoMenu, menuBar);
        const bool showPseudo3D = SVPrefs::shared().showPseudo3D();
        // Several items may carry this identifier, so the setting is applied to each match; no
        // match leaves the menu as it is.
        for (auto *item : hvMenuItems(*menuBar, QStringLiteral("slideshow.layer.pseudo3D")))
            item->setVisible(showPseudo3D);
    }
}

void SVMacDocumentWindowController::menuNeedsUpdate(QMenu &menu)
{
    // Any menu about to open may arrive here, so the menu itself is passed on for the callee to
    // tell which one it is. The menu bar is null when there is no window.
    chapterMenuNeedsUpdate(paneContext(), transport(), menu, m_window ? m_window->menuBar() : nullptr);
}
