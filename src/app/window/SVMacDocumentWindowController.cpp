/*
 * Builds the document window with its panes, binds them to a document, and turns drops, keys,
 * frame changes and save progress into calls on panes, playback and sheets. The constructor makes
 * the panes and a playback without a document; setDocument then gives the panes a context, makes
 * playback and commands for the new document and lets the root controller pass it down.
 * makeRouters connects the buttons to that playback and so has to follow setDocument. Closures
 * handed out for a document mostly hold it weakly and find the window through it at the time of
 * the call.
 */
#include "SVMacDocumentWindowController.h"

#include "SVMacDocumentRootViewController.h"
#include "animationassistant/SVMacAnimationAssistantViewController.h"
#include "assistants/SVMacMissingFilesAssistantViewController.h"
#include "bottombar/SVMacBottomBarViewController.h"
#include "debug/SVDebugOverlays.h"
#include "importviews/SVMediaFileCommands.h"
#include "mapassistant/SVMacMapAssistantViewController.h"
#include "pane/SVMacAuthoringDocument.h"
#include "pane/SVTextViews.h"
#include "playback/SVDocumentPlayback.h"
#include "playback/SVDocumentTransport.h"
#include "playback/SVMacPlaybackStageViewController.h"
#include "playback/SVMacRecordNarrationController.h"
#include "playback/SVMacScrubbingStageViewController.h"
#include "playback/SVMacTeleprompterViewController.h"
#include "preferences/SVPrefs.h"
#include "printing/SVPrintCommands.h"
#include "remote/SVRemoteWebServer.h"
#include "sheets/SVDocumentAlerts.h"
#include "sheets/SVSaveProgressSheet.h"
#include "sidebar/SVMacSidebarSplitViewController.h"
#include "sidebar/SVMacSidebarViewController.h"
#include "sidebar/SVSidebarMenuItemHandlers.h"
#include "stage/SVMacAuthoringStageContainerViewController.h"
#include "stage/SVMacAuthoringStageViewController.h"
#include "stage/SVStageSelectionCommands.h"
#include "storyboard/SVMacStoryboardPlayheadView.h"
#include "storyboard/SVMacStoryboardRootView.h"
#include "storyboard/SVMacStoryboardViewController.h"
#include "storyboard/SVStoryboardInsertCommands.h"
#include "theme/SVColorTheme.h"
#include "toolbar/SVMacToolbarViewController.h"
#include "window/SVBottomBarRouting.h"
#include "window/SVToolbarRouting.h"
#include "window/SVWindowFileDrop.h"
#include "window/SVWindowMenuTable.h"

#include "SVAppearance.h"
#include "SVAuthoringSlideshowController.h"
#include "SVUndoManager.h"
#include "controllers/SVSlideshowController.h"
#include "document/SVDocument.h"
#include "document/SVProgress.h"
#include "import/SVMediaImporter.h"
#include "slideshow/SVSettings.h"
#include "snippets/SVSnippetsController.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/widgets/HVMenuItemHandlerMixin.h"
#include "platform/widgets/HVModifierKeys.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPalette>
#include <QPushButton>
#include <QThread>
#include <algorithm>
#include <chrono>

SVMacDocumentWindow::SVMacDocumentWindow(SVMacDocumentWindowController *controller) : m_controller(controller)
{
    setAcceptDrops(true);
    // Closing just hides the window. The controller owns it and deletes it in its destructor, so
    // it can still be asked for its frame or shown again after a close.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void SVMacDocumentWindow::keyPressEvent(QKeyEvent *event)
{
    if (m_controller)
        m_controller->keyDown(event);
    // Accepted whether or not the controller had a use for the key, so it travels no further.
    event->accept();
}

void SVMacDocumentWindow::keyReleaseEvent(QKeyEvent *event)
{
    // Released keys do nothing and are not passed on.
    event->accept();
}

void SVMacDocumentWindow::closeEvent(QCloseEvent *event)
{
    // A refusal leaves the window open: its frame is not stored and didClose is not called.
    if (shouldClose && !shouldClose()) {
        event->ignore();
        return;
    }
    // Stored while the window is still on screen with its final frame.
    if (m_controller)
        m_controller->saveWindowFrame();
    event->accept();
    // Runs last; nothing of the window is touched after it.
    if (didClose)
        didClose();
}

void SVMacDocumentWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    // Positions taken while the window is hidden are not stored, so setting it up does not replace
    // the frame the user left. resizeEvent keeps the same rule.
    if (m_controller && isVisible())
        m_controller->saveWindowFrame();
}

void SVMacDocumentWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (m_controller && isVisible())
        m_controller->saveWindowFrame();
}

bool SVMacDocumentWindow::isLeftToAnother(const QPointF &position) const
{
    // The position is in the window's coordinates and is mapped into each widget before the test.
    // Widgets that were destroyed (their QPointer is null) or are hidden do not claim the drop.
    return std::any_of(m_dropsLeftTo.begin(), m_dropsLeftTo.end(), [&](const QPointer<QWidget> &widget) {
        return widget && widget->isVisible() && widget->rect().contains(widget->mapFrom(this, position.toPoint()));
    });
}

void SVMacDocumentWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // Ignored here, so the window does not offer to take what the area under the pointer has
    // refused.
    if (isLeftToAnother(event->position()))
        return event->ignore();
    if (event->mimeData() && canAcceptDrop && canAcceptDrop(*event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void SVMacDocumentWindow::dragMoveEvent(QDragMoveEvent *event)
{
    // Asked again at each move, since one drag can pass from an area left to another widget into
    // the window's own and back.
    if (isLeftToAnother(event->position()))
        return event->ignore();
    if (event->mimeData() && canAcceptDrop && canAcceptDrop(*event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void SVMacDocumentWindow::dropEvent(QDropEvent *event)
{
    // The drop is tested once more with its final position and data; when it fails, performDrop is
    // not called and the source is told that nothing was taken.
    if (isLeftToAnother(event->position()) || !event->mimeData() || !performDrop ||
        (canAcceptDrop && !canAcceptDrop(*event->mimeData()))) {
        event->ignore();
        return;
    }
    performDrop(*event->mimeData(), event->position());
    event->acceptProposedAction();
}

SVMacDocumentWindowController::SVMacDocumentWindowController() : m_menuTable(std::make_unique<SVWindowMenuTable>(*this))
{
    m_window = new SVMacDocumentWindow(this);
    m_window->setObjectName(QStringLiteral("SVMacDocumentWindow"));
    m_window->resize(1280, 800);
    // The panes are made from the inside out, because each container takes the ones it holds:
    // stage container and sidebar go into the sidebar split, and that goes with the bars and the
    // storyboard into the root.
    m_stageContainer = SVMacAuthoringStageContainerViewController::make();
    m_sidebar = std::make_shared<SVMacSidebarViewController>();
    m_sidebarSplit = SVMacSidebarSplitViewController::make(m_stageContainer, m_sidebar);
    m_toolbar = std::make_shared<SVMacToolbarViewController>();
    m_storyboard = std::make_shared<SVMacStoryboardViewController>();
    m_bottomBar = std::make_shared<SVMacBottomBarViewController>();
    m_root = SVMacDocumentRootViewController::make(m_sidebarSplit, m_toolbar, m_storyboard, m_bottomBar);
    // Asking the root for its view runs its loadView, which loads the views of the four panes too.
    // The drop areas below are therefore there to be named.
    m_window->setCentralWidget(m_root->view());
    m_window->leaveDropsTo(m_storyboard->scrollView());
    // What the stage refuses (several files, anything while the show plays) is refused, not made slides of.
    m_window->leaveDropsTo(m_stageContainer->view());
    connectSidebarItems();
    // An empty context, so that playback and transport exist before there is a document. The
    // getters and key handlers dereference them without a check; setDocument replaces both.
    makePlayback({});
    // The sheet's parent is looked up whenever the sheet asks, because the document comes later
    // and may go again; without one the answer is null.
    m_saveProgress = std::make_shared<SVSaveProgressSheet>([this]() -> QWidget * {
        const auto document = m_document.lock();
        const auto root = document ? servingPane(document.get(), m_root) : nullptr;
        return root ? root->window() : nullptr;
    });
    windowDidLoad();
}

namespace {

// Hands a command's problem to the window's reportCommandProblem; false when the document, its window or that
// report is gone.
bool reportThroughWindow(const std::weak_ptr<SVMacAuthoringDocument> &weak, const QString &message)
{
    const auto owner = weak.lock();
    auto *window = owner ? owner->windowController() : nullptr;
    // False lets the caller show the message by itself, as the insert commands do with a message
    // box.
    if (!window || !window->reportCommandProblem)
        return false;
    window->reportCommandProblem(message);
    return true;
}

// What the stages ask of the window's other areas, for the document (held weakly; once it is gone each does
// nothing).
SVStageWindowActions stageWindowActions(const std::shared_ptr<SVMacAuthoringDocument> &document)
{
    // A null document is fine here: the weak pointer stays empty, and the actions then do nothing
    // or return null or false. setDocument relies on this when the document is taken away.
    const std::weak_ptr<SVMacAuthoringDocument> weak = document;
    SVStageWindowActions actions;
    actions.showOptionsSidebar = [weak] {
        if (const auto owner = weak.lock(); owner && owner->windowController())
            owner->windowController()->showOptionsSidebar();
    };
    actions.showAnimationAssistant = [weak] {
        if (const auto owner = weak.lock())
            SVMacAnimationAssistantViewController::showSheet(owner);
    };
    actions.showMapAssistant = [weak](const std::shared_ptr<SVMapObject> &map) {
        if (const auto owner = weak.lock())
            SVMacMapAssistantViewController::showSheet(map, owner);
    };
    actions.mediaFileCommands = [weak]() -> std::shared_ptr<SVMediaFileCommands> {
        const auto owner = weak.lock();
        return owner && owner->windowController() ? owner->windowController()->mediaFileCommands() : nullptr;
    };
    actions.reportProblem = [weak](const QString &message) { return reportThroughWindow(weak, message); };
    return actions;
}

// The pane while it serves a document that is not closing, else none.
template <class Pane> std::shared_ptr<Pane> servingItsDocument(const std::weak_ptr<Pane> &weak)
{
    // The strong pointer is what is returned, so the pane cannot go away between this test and the
    // caller's use of it.
    auto pane = weak.lock();
    const auto document = pane ? pane->document() : nullptr;
    return document && paneServes(*pane, *document) ? pane : nullptr;
}

} // namespace

void SVMacDocumentWindowController::connectSidebarItems()
{
    // The closures below are stored in shared objects that others may hold longer than the window,
    // so they refer to the panes weakly and test them again at each call.
    const std::weak_ptr<SVMacToolbarViewController> toolbar = m_toolbar;
    const std::weak_ptr<SVMacSidebarSplitViewController> sidebarSplit = m_sidebarSplit;
    const std::weak_ptr<SVMacStoryboardViewController> storyboard = m_storyboard;
    using Tab = SVMacToolbarViewController::SidebarTab;
    m_sidebarTabs = std::make_shared<SVSidebarTabs>();
    // The tab crosses this interface as a plain int, converted back in setSelectedTab; an empty
    // optional stands for no selected tab in both directions.
    m_sidebarTabs->selectedTab = [toolbar]() -> std::optional<int> {
        const auto pane = servingItsDocument(toolbar);
        const auto tab = pane ? pane->selectedSidebarTab() : std::nullopt;
        return tab ? std::optional<int>(static_cast<int>(*tab)) : std::nullopt;
    };
    m_sidebarTabs->setSelectedTab = [toolbar](std::optional<int> tab) {
        if (const auto pane = servingItsDocument(toolbar))
            pane->setSelectedSidebarTab(tab ? std::optional<Tab>(static_cast<Tab>(*tab)) : std::nullopt);
    };
    m_sidebarTabs->expand = [sidebarSplit] {
        if (const auto pane = servingItsDocument(sidebarSplit))
            pane->sidebarSplitViewItem().setCollapsed(false);
    };
    m_mediaFileSelection = std::make_shared<SVMediaFileSelection>();
    m_mediaFileSelection->selectedMediaObjects = [storyboard] {
        const auto pane = servingItsDocument(storyboard);
        return pane ? pane->selectedMediaObjects() : std::vector<std::shared_ptr<SVMediaObject>>();
    };
    m_mediaFileSelection->toggleQuicklookPanel = [storyboard] {
        if (const auto pane = servingItsDocument(storyboard))
            pane->toggleQuicklookPanel();
    };
    // Goes through the document to the window's media file commands instead of capturing them:
    // they do not exist yet when the constructor runs this, and setDocument makes new ones for an
    // authoring document.
    m_mediaFileSelection->showInfo = [storyboard](const std::shared_ptr<SVMediaObject> &object) {
        const auto pane = storyboard.lock();
        const auto document = pane ? pane->authoringDocument() : nullptr;
        if (const auto *window = document ? document->windowController() : nullptr;
            window && window->mediaFileCommands())
            window->mediaFileCommands()->showInfo(object, nullptr);
    };
}

void SVMacDocumentWindowController::makePlayback(const SVPaneContext &context)
{
    m_playback = std::make_shared<SVDocumentPlayback>(context);
    // The remote control follows the show that plays full screen, and hears its engine while it runs.
    // The panes are reached through the document, which the playback may outlive.
    const auto windowOf = [weak = m_document] {
        const auto document = std::dynamic_pointer_cast<SVMacAuthoringDocument>(weak.lock());
        return document ? document->windowController() : nullptr;
    };
    // Asked at each use, and false once the document or its window is gone.
    m_playback->windowPanes.storyboardServes = [windowOf] {
        const auto *window = windowOf();
        return window && servingPane(window->document().get(), window->storyboardViewController());
    };
    SVPlaybackListener &remote = m_playback->listener;
    // The document is handed to the server whether or not it runs; the three reports below reach
    // it just while it is running.
    remote.willPlayFullscreen = [](const std::shared_ptr<SVMacAuthoringDocument> &document) {
        SVRemoteWebServer::shared().setCurrentDocument(document);
    };
    remote.displayProgress = [](const std::shared_ptr<SVEngineProtocol> &engine, const SVTime &time) {
        if (SVRemoteWebServer::shared().isRunning())
            SVRemoteWebServer::shared().displayProgress(engine, time);
    };
    remote.didChangeState = [](const std::shared_ptr<SVEngineProtocol> &engine, SVEngineState state) {
        if (SVRemoteWebServer::shared().isRunning())
            SVRemoteWebServer::shared().didChangeState(engine, state);
    };
    remote.didAdvance = [](const std::shared_ptr<SVEngineProtocol> &engine, int slideIndex) {
        if (SVRemoteWebServer::shared().isRunning())
            SVRemoteWebServer::shared().didAdvance(engine, slideIndex);
    };
    // The transport gets a way to ask for the engine, not the engine itself, since one exists only
    // at times during playback. The weak pointer keeps the transport from holding a playback that
    // has been replaced.
    m_transport = std::make_shared<SVDocumentTransport>(
        context, [playback = std::weak_ptr<SVDocumentPlayback>(m_playback)]() -> std::shared_ptr<SVEnginePublicAPI> {
            const auto running = playback.lock();
            return running ? running->playbackEngine() : nullptr;
        });
    // Scrolls the storyboard after the playhead, but not once the pane has lost its document or
    // that document is closing.
    m_transport->playheadDidMove = [storyboard = std::weak_ptr<SVMacStoryboardViewController>(m_storyboard)] {
        if (const auto pane = servingItsDocument(storyboard))
            pane->scrollPlayheadToVisible();
    };
}

SVMacDocumentWindowController::~SVMacDocumentWindowController()
{
    // The watchers go first, while the widgets they may watch still exist; deleting the window
    // then takes its child widgets along. Both are QPointers, so whatever is already gone is
    // skipped.
    for (const auto &watcher : m_routerWatchers)
        delete watcher.data();
    delete m_window.data();
}

void SVMacDocumentWindowController::makeRouters()
{
    // Without an authoring document nothing is connected. The routes take the playback and
    // transport of this moment, and setDocument replaces both, so calling this before it would
    // bind the buttons to the pair without a document.
    const auto document = std::dynamic_pointer_cast<SVMacAuthoringDocument>(m_document.lock());
    if (!document)
        return;
    const auto toolbar = servingPane(document.get(), m_toolbar);
    const auto storyboard = servingPane(document.get(), m_storyboard);
    toolbarrouting::routeStoryboardButtons(document, toolbar, storyboard);
    toolbarrouting::routePlaybackButtons(document, *m_playback, *m_transport, toolbar,
                                         servingPane(document.get(), m_stageContainer), m_routerObservers,
                                         m_routerWatchers);
    // The observers of the sidebar, playback and bottom bar routes share one list, so these
    // connections last as long as its entries do.
    toolbarrouting::routeSidebarButtons(servingPane(document.get(), m_sidebarSplit),
                                        servingPane(document.get(), m_sidebar), toolbar, m_routerObservers);
    routeBottomBar(*m_playback, servingPane(document.get(), m_bottomBar), storyboard, m_routerObservers);
    // Closing the document stops a running playback at once.
    document->stopRunningPlayback = [playback = std::weak_ptr<SVDocumentPlayback>(m_playback)] {
        // The document stores this closure. Held strongly, the playback would live as long as the
        // document, even after the window had let go of it.
        if (const auto running = playback.lock())
            running->stopPlayback();
    };
    // The remote pages' volume slider follows the bottom bar's master volume.
    SVMacBottomBarViewController::setRemoteMasterVolumeHandler(
        [](double volume) { SVRemoteWebServer::shared().updateMasterVolumeSlider(volume); });
}

std::shared_ptr<SVMacAuthoringStageViewController> SVMacDocumentWindowController::leftStageViewController() const
{
    return m_stageContainer ? m_stageContainer->leftStageViewController() : nullptr;
}

std::shared_ptr<SVMacAuthoringStageViewController> SVMacDocumentWindowController::rightStageViewController() const
{
    return m_stageContainer ? m_stageContainer->rightStageViewController() : nullptr;
}

const std::shared_ptr<SVMacPlaybackStageViewController> &
SVMacDocumentWindowController::playbackStageViewController() const
{
    return m_playback->playbackStageViewController();
}

const std::shared_ptr<SVMacScrubbingStageViewController> &
SVMacDocumentWindowController::scrubbingStageViewController() const
{
    return m_playback->scrubbingStageViewController();
}

const std::shared_ptr<SVMacRecordNarrationController> &SVMacDocumentWindowController::recordNarrationController() const
{
    return m_playback->recordNarrationController();
}

const std::shared_ptr<SVMacTeleprompterViewController> &
SVMacDocumentWindowController::teleprompterViewController() const
{
    return m_playback->teleprompterViewController();
}

void SVMacDocumentWindowController::releasePlaybackPanes()
{
    m_playback->releasePanes();
}

std::vector<std::shared_ptr<SVControllerProtocol>>
SVMacDocumentWindowController::panesServing(const SVDocument &document) const
{
    std::vector<std::shared_ptr<SVControllerProtocol>> panes;
    // Compared by address with the document the pane holds itself. Panes that do not exist, have
    // no document or hold another one are left out, so the list can be empty.
    const auto add = [&](const std::shared_ptr<SVControllerProtocol> &pane) {
        if (pane && pane->document().get() == &document)
            panes.push_back(pane);
    };
    add(m_stageContainer);
    add(leftStageViewController());
    add(rightStageViewController());
    add(m_bottomBar);
    add(m_root);
    add(playbackStageViewController());
    add(recordNarrationController());
    add(scrubbingStageViewController());
    add(m_sidebarSplit);
    add(m_sidebar);
    add(m_storyboard);
    add(teleprompterViewController());
    add(m_toolbar);
    return panes;
}

void SVMacDocumentWindowController::setDocument(const std::shared_ptr<SVDocument> &document)
{
    // Needed for the comparison below, and gone once the member is overwritten.
    const auto old = m_document.lock();
    m_document = document;
    // Setting the same document again restores the window's frame and does nothing else; panes,
    // playback and commands stay as they are.
    if (document != old && m_root) {
        // paneContext reads m_document, so the member has to be set by now. With no authoring
        // document the context is empty, and handing it out clears what the panes had.
        const SVPaneContext context = paneContext();
        for (SVMacDocumentViewController *pane : std::initializer_list<SVMacDocumentViewController *>{
                 m_root.get(), m_sidebarSplit.get(), m_stageContainer.get(), leftStageViewController().get(),
                 rightStageViewController().get(), m_sidebar.get(), m_toolbar.get(), m_storyboard.get(),
                 m_bottomBar.get()})
            if (pane)
                pane->setContext(context);
        if (m_stageContainer)
            m_stageContainer->setWindowActions(
                stageWindowActions(std::dynamic_pointer_cast<SVMacAuthoringDocument>(document)));
        if (document) {
            // Made before the document goes down to the panes, because their context answers with
            // m_playback and m_transport of the moment: a pane asking while it takes the document
            // must not get the previous pair.
            makePlayback(context);
            const std::weak_ptr<SVMacAuthoringStageContainerViewController> container = m_stageContainer;
            m_debugOverlays = std::make_shared<SVDebugOverlays>(context, [container]() -> QWidget * {
                const auto pane = servingItsDocument(container);
                return pane ? pane->containerView() : nullptr;
            });
            m_printCommands = std::make_shared<SVPrintCommands>(context);
            if (const auto authoring = std::dynamic_pointer_cast<SVMacAuthoringDocument>(document)) {
                m_mediaFileCommands =
                    SVMediaFileCommands::make(context, [weak = std::weak_ptr<SVMacAuthoringDocument>(authoring)] {
                        // Tells the commands that the document is no longer there to work on,
                        // either closed or already destroyed.
                        const auto owner = weak.lock();
                        return !owner || owner->isClosed();
                    });
                m_mediaFileCommands->observeShowInfo();
            }
        }
        // Comes after the contexts, actions and commands are in place. The root takes the document
        // and propagates it to its children, whose prepare hooks may use any of these.
        m_root->setDocument(document);
    }
    // Not done for null: the name under which the frame is stored contains the document's settings
    // identifier.
    if (document)
        restoreWindowFrame();
}

std::shared_ptr<SVStoryboardInsertCommands> SVMacDocumentWindowController::insertCommands()
{
    const auto document = std::dynamic_pointer_cast<SVMacAuthoringDocument>(m_document.lock());
    // Made at the first call that finds an authoring document and reused afterwards; until then
    // callers get null.
    if (!m_insertCommands && document) {
        const std::weak_ptr<SVMacAuthoringDocument> weak = document;
        m_insertCommands = std::make_shared<SVStoryboardInsertCommands>(
            paneContext(), mediaImporter(), servingPane(document.get(), m_storyboard), [weak](const QString &message) {
                // Logged in every case. The message box is the fallback for a window without a
                // reportCommandProblem, or for a document that is already gone, in which case it
                // has no parent.
                platform::logStoryboard().warning(message);
                if (reportThroughWindow(weak, message))
                    return;
                const auto owner = weak.lock();
                QMessageBox::information(owner ? documentWindow(*owner) : nullptr, QString(), message);
            });
    }
    return m_insertCommands;
}

void SVMacDocumentWindowController::showOptionsSidebar()
{
    const auto document = m_document.lock();
    // Both panes must serve the document, since opening the options expands the one and selects a
    // tab in the other. The leading :: picks the free function; the bare name would find this
    // method, which takes no argument.
    if (document && servingPane(document.get(), m_sidebarSplit) && servingPane(document.get(), m_toolbar))
        ::showOptionsSidebar(*m_sidebarTabs);
}

void SVMacDocumentWindowController::endTextEditing(SVStageTextEditingEnd how)
{
    const auto document = m_document.lock();
    // Both stages are handed over because either may hold the open editor.
    endStageTextEditing(paneContext(), servingPane(document.get(), leftStageViewController()),
                        servingPane(document.get(), rightStageViewController()), how);
}

SVPaneContext SVMacDocumentWindowController::paneContext() const
{
    const auto document = std::dynamic_pointer_cast<SVMacAuthoringDocument>(m_document.lock());
    // Panes therefore have to expect a context whose functions are not set.
    if (!document)
        return {};
    SVPaneContext context;
    context.document = document;
    context.window = m_window.data();
    context.modifierKeys = &HVModifierKeys::shared();
    // Performs a menu command by its identifier without the menu. The result is true only when a
    // handler was found, allowed the command and ran; it says nothing about what the command
    // achieved.
    context.perform = [weak = std::weak_ptr<SVMacAuthoringDocument>(document)](const QString &identifier) {
        const auto document = weak.lock();
        if (!document)
            return false;
        const auto *window = document->windowController();
        const auto *found =
            window ? HVMenuItemHandlerMixin::handler(window->menuTable().handlers(), identifier) : nullptr;
        if (!found)
            return false;
        // A copy: the handler may change the table it came from.
        const HVMenuItemHandler handler = *found;
        QAction item;
        item.setObjectName(identifier);
        // Handlers shared by several items tell them apart by the item's tag (the sidebar's tabs): the item
        // performed carries the tag of the window's own menu item of that identifier.
        if (const QWidget *widget = window ? window->window() : nullptr)
            if (const auto *menuItem = widget->findChild<QAction *>(identifier))
                item.setData(menuItem->data());
        // The same question a menu asks before enabling an item, so a command that is disabled
        // there cannot be performed here.
        if (!HVMenuItemHandlerMixin::validate(item, handler))
            return false;
        HVMenuItemHandlerMixin::execute(item, handler);
        return true;
    };
    // Panes keep their context for a long time. Looking the window up through the weak document at
    // each call keeps neither of them alive and yields the playback, importer or commands of that
    // moment, not those from when the context was made.
    const auto windowOf = [weak = std::weak_ptr<SVMacAuthoringDocument>(document)] {
        const auto document = weak.lock();
        return document ? document->windowController() : nullptr;
    };
    context.playback = [windowOf]() -> std::shared_ptr<SVDocumentPlayback> {
        const auto *window = windowOf();
        return window ? window->m_playback : nullptr;
    };
    context.transport = [windowOf]() -> std::shared_ptr<SVDocumentTransport> {
        const auto *window = windowOf();
        return window ? window->m_transport : nullptr;
    };
    context.stageContainer = [windowOf]() -> std::shared_ptr<SVMacAuthoringStageContainerViewController> {
        const auto *window = windowOf();
        return window ? window->m_stageContainer : nullptr;
    };
    context.showOptionsSidebar = [windowOf] {
        if (auto *window = windowOf())
            window->showOptionsSidebar();
    };
    context.selectedSidebarTab = [windowOf]() -> std::optional<int> {
        const auto *window = windowOf();
        // An empty optional means no tab is selected, but also that there is no window to ask.
        const auto tab = window && window->m_toolbar ? window->m_toolbar->selectedSidebarTab() : std::nullopt;
        return tab ? std::optional<int>(int(*tab)) : std::nullopt;
    };
    context.setSelectedSidebarTab = [windowOf](int tab) {
        using Tab = SVMacToolbarViewController::SidebarTab;
        const auto *window = windowOf();
        // The number comes from outside, so it is checked before the cast; a value beyond the
        // first or last tab is dropped and the selection stays.
        if (window && window->m_toolbar && tab >= int(Tab::images) && tab <= int(Tab::options))
            window->m_toolbar->setSelectedSidebarTab(Tab(tab));
    };
    context.mediaFileCommands = [windowOf]() -> std::shared_ptr<SVMediaFileCommands> {
        const auto *window = windowOf();
        return window ? window->m_mediaFileCommands : nullptr;
    };
    context.mediaImporter = [windowOf]() -> std::shared_ptr<SVMediaImporter> {
        auto *window = windowOf();
        return window ? window->mediaImporter() : nullptr;
    };
    // Takes the document, not the window, so a failure is still reported while the document lives,
    // whatever became of its window.
    context.reportImportFailure = [weak = std::weak_ptr<SVMacAuthoringDocument>(document)](std::exception_ptr error) {
        if (const auto document = weak.lock())
            SVWindowFileDrop::reportImportFailure(*document, error);
    };
    context.reportCommandProblem = [weak = std::weak_ptr<SVMacAuthoringDocument>(document)](const QString &message) {
        return reportThroughWindow(weak, message);
    };
    context.endTextEditing = [windowOf](const SVStageTextEditingEnd &how) {
        if (auto *window = windowOf())
            window->endTextEditing(how);
    };
    context.setMasterVolume = [windowOf](double volume) {
        const auto *window = windowOf();
        if (const auto bottomBar = window ? window->m_bottomBar : nullptr)
            bottomBar->setMasterVolume(volume);
    };
    // Gives a popover or the like something to point at: the widget returned, plus the playhead's
    // handle within it. On null the rect is left untouched and must not be used.
    context.playheadAnchor = [windowOf](QRect &handle) -> QWidget * {
        const auto *window = windowOf();
        const auto storyboard = window ? window->m_storyboard : nullptr;
        SVMacStoryboardPlayheadView *playhead = storyboard ? storyboard->playheadView() : nullptr;
        SVMacStoryboardPlayheadTriangleView *triangle = playhead ? playhead->triangleView.data() : nullptr;
        QGraphicsView *view = storyboard ? storyboard->scrollView() : nullptr;
        if (!triangle || !view || !view->viewport())
            return nullptr;
        // Two steps, from the triangle's own coordinates to the scene and from there to the
        // viewport. Each gives a polygon, whose bounding rect is the result. It is relative to the
        // viewport, which is why the viewport is returned and not the view.
        handle = view->mapFromScene(triangle->mapToScene(triangle->boundingRect())).boundingRect();
        return view->viewport();
    };
    context.markAudioTrack = [windowOf](std::optional<int> track) {
        const auto *window = windowOf();
        if (const auto storyboard = window ? window->m_storyboard : nullptr)
            storyboard->markAudioTrack(track);
    };
    return context;
}

void SVMacDocumentWindowController::windowDidLoad()
{
    if (!m_window)
        return;
    m_observers.push_back(SVAppearance::shared().objectWillChange().sink([this] {
        // The publisher announces before the change: read the new theme on the next turn.
        QPointer<SVMacDocumentWindow> window = m_window;
        // The destructor deletes the window, so a null pointer here means the controller may be
        // gone as well. The test has to come before anything uses this.
        platform::DispatchQueue::main().async([this, window] {
            if (window)
                updateAppearance();
        });
    }));
    // The subscription reports changes only, so the current theme is applied once by hand.
    updateAppearance();
}

void SVMacDocumentWindowController::restoreWindowFrame()
{
    if (!m_window)
        return;
    // The class name, a hyphen and the identifier from the document's settings: each slideshow
    // gets its window back where it was. Without settings the bare class name is used and shared.
    QString name = instanceClassName();
    if (const auto document = m_document.lock(); document && document->settings())
        name += u'-' + document->settings()->uuid();
    // saveWindowFrame stores nothing while this is empty, so the window's default size is not
    // written before the saved frame has been read.
    m_autosaveName = name;
    auto &defaults = platform::prefs();
    const bool shouldZoom = defaults.boolValue(SVAppPreferences::shared().windowShouldZoom);
    const auto saved = defaults.stringValue(frameKey(name));
    // A request to zoom outranks a saved frame. With neither a request nor a frame to go by, the
    // window opens maximized too.
    if (saved && !shouldZoom) {
        m_window->restoreGeometry(QByteArray::fromBase64(saved->toLatin1()));
        return;
    }
    // Added to the present state, so other flags such as full screen are kept.
    m_window->setWindowState(m_window->windowState() | Qt::WindowMaximized);
    // The request counts once; left in place, it would override the saved frame at each later
    // opening.
    defaults.removeObject(SVAppPreferences::shared().windowShouldZoom);
}

void SVMacDocumentWindowController::saveWindowFrame()
{
    // An empty name means that no document has been set yet.
    if (!m_window || m_autosaveName.isEmpty())
        return;
    // Qt's geometry is a block of bytes and the preference is a string, hence the base64;
    // restoreWindowFrame undoes it the same way.
    platform::prefs().setValue(frameKey(m_autosaveName), QString::fromLatin1(m_window->saveGeometry().toBase64()));
}

void SVMacDocumentWindowController::updateAppearance()
{
    if (!m_window)
        return;
    const bool dark = SVAppearance::shared().userInterfaceTheme() == SVAppearance::UserInterfaceTheme::dark;
    m_backgroundColor = QColor::fromRgbF(dark ? 0.1f : 0.7f, dark ? 0.1f : 0.7f, dark ? 0.1f : 0.7f, 1.0f);
    const float divider = dark ? 0.0f : 0.45f;
    m_dividerColor = QColor::fromRgbF(divider, divider, divider, 1.0f);
    // The theme gives the painted views their colours; the window's own background is set over it.
    SVColorTheme::apply(m_window);
    // Taken after the theme has been applied, so the theme's other colours stay and just the
    // window role is replaced.
    QPalette palette = m_window->palette();
    palette.setColor(QPalette::Window, m_backgroundColor);
    m_window->setPalette(palette);
    m_window->setAutoFillBackground(true);
    // The divider view is optional; its colour is kept in m_dividerColor either way.
    if (m_dividerView) {
        QPalette dividerPalette = m_dividerView->palette();
        dividerPalette.setColor(QPalette::Window, m_dividerColor);
        m_dividerView->setPalette(dividerPalette);
        m_dividerView->setAutoFillBackground(true);
    }
}

QRectF SVMacDocumentWindowController::sheetPosition(const QWidget *, const QRectF &rect)
{
    return rect;
}

void SVMacDocumentWindowController::keyDown(QKeyEvent *event)
{
    const auto document = std::dynamic_pointer_cast<SVMacAuthoringDocument>(m_document.lock());
    // Reached from the window's keyPressEvent, that is, for keys no focused widget has used.
    // Outside authoring they do nothing. The result can be dropped because the window accepts the
    // key anyway.
    if (document && document->mode() == SVControllerMode::authoring)
        stepOrTogglePlaceholder(*event);
}

// Returns whether the key is used up. The arrows are used up even when there is no slide to go to;
// otherwise Left on the first slide would fall through to a list or strip and scroll it.
bool SVMacDocumentWindowController::stepOrTogglePlaceholder(const QKeyEvent &event)
{
    switch (event.key()) {
    case Qt::Key_Up:
        m_transport->selectLayer(+1);
        return true;
    case Qt::Key_Down:
        m_transport->selectLayer(-1);
        return true;
    case Qt::Key_Left:
        if (m_transport->canJumpToPrevSlide())
            m_transport->jumpToPrevSlide();
        return true;
    case Qt::Key_Right:
        if (m_transport->canJumpToSuccSlide())
            m_transport->jumpToSuccSlide();
        return true;
    default:
        break;
    }
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    // Other modifiers held at the same time do not matter. On macOS Qt reports the Command key as
    // ControlModifier.
    if (event.key() == Qt::Key_P && (modifiers & Qt::ShiftModifier) && (modifiers & Qt::ControlModifier)) {
        stagecommands::toggleIsPlaceholder(paneContext());
        return true;
    }
    return false;
}

SVMacAuthoringTextView *SVMacDocumentWindowController::stageTextEditor() const
{
    // The left stage is asked first; the first open editor found is returned, null when neither
    // stage is editing.
    for (const auto &stage : {leftStageViewController(), rightStageViewController()})
        if (SVMacAuthoringTextView *editor = stage ? stage->editingTextView() : nullptr)
            return editor;
    return nullptr;
}

// Decides about a key before the focused widget gets it; true means it was used, false lets it go
// its usual way. The order matters: dialogs and text fields are ruled out first, then come
// playback, slide steps, text editing and deleting.
bool SVMacDocumentWindowController::onKeyDown(QKeyEvent &event)
{
    const auto document = std::dynamic_pointer_cast<SVMacAuthoringDocument>(m_document.lock());
    if (!document)
        return false;
    // The :: is needed because the local variable has the same name as the free function and hides
    // it.
    QWidget *documentWindow = ::documentWindow(*document);
    // Keys meant for a dialog (Escape closes it) are not the document's.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return false;
    // The comparison asks for both bits of Qt::Dialog (0x3). A plain window is 0x1, and 0x1 & 0x3
    // gives 0x1, so it does not count; a tool window (0xb) gives 0x3 and keeps its keys like a
    // dialog.
    if (QWidget *active = QApplication::activeWindow();
        active && active != documentWindow && (active->windowType() & Qt::Dialog) == Qt::Dialog)
        return false;
    // A text field types the keys, and so does a text's editor on a stage, which is a window of its own
    // above the stage whose focus the document window's does not show.
    QWidget *firstResponder = documentWindow ? documentWindow->focusWidget() : nullptr;
    // Outside authoring the keys are left alone too, so a running show gets them itself.
    if (document->mode() != SVControllerMode::authoring || panes::isTextView(firstResponder) ||
        panes::isTextView(QApplication::focusWidget()) || stageTextEditor())
        return false;
    const int key = event.key();
    // The list is recognized by its object name; renaming the widget would silently change what
    // Space and Delete do in it.
    const bool inMediaBrowsersList =
        firstResponder && firstResponder->objectName() == QLatin1String("HVMediaBrowser.ObjectCollectionView");
    if (key == Qt::Key_Escape || key == Qt::Key_F5) {
        const auto controller = document->slideshowController();
        // The condition covers both tests: the show starts at 0 when the preference says so or
        // when there is no controller to ask, otherwise at the playhead.
        const qint64 start = SVPrefs::shared().playFromBeginning() || !controller ? 0 : controller->playhead();
        m_playback->requestFullscreenPlayback(start);
        return true;
    }
    // Space starts the preview, as in other programs of its kind, wherever the focus is but in the media
    // browser's list, which previews its item with it; the preview's own keys pause and stop it again.
    if (key == Qt::Key_Space && !inMediaBrowsersList &&
        !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        // While a playback starts or runs, and for a slideshow without slides, Space is not used
        // up but passed on.
        const auto controller = document->slideshowController();
        if (m_playback->isStartingPlayback() || m_playback->isPlaybackRunning() || !controller ||
            controller->countOfSlideObjects() == 0)
            return false;
        m_playback->requestPreviewPlayback(false);
        return true;
    }
    // Unlike the arrows, Page Up and Page Down are used up only when there is a slide to go to; at
    // either end the key stays free for the focused widget.
    if (key == Qt::Key_PageUp && m_transport->canJumpToPrevSlide()) {
        m_transport->jumpToPrevSlide();
        return true;
    }
    if (key == Qt::Key_PageDown && m_transport->canJumpToSuccSlide()) {
        m_transport->jumpToSuccSlide();
        return true;
    }
    // The arrows step through the slides and layers wherever the focus is: a list or a scrolling strip
    // does not take them.
    if (stepOrTogglePlaceholder(event))
        return true;
    // Return edits the selected text, also when the stage does not have the keyboard.
    if (const auto container = servingPane(document.get(), m_stageContainer);
        container && SVMacAuthoringStageViewController::isEditTextKey(event) && container->beginEditingTargetText())
        return true;
    // Delete in the media browser's list removes the storyboard's selection.
    const auto storyboard = servingPane(document.get(), m_storyboard);
    // Limited to that list: elsewhere both keys return false here and are left to the focused
    // widget. With nothing to delete in the storyboard they pass on as well.
    if (inMediaBrowsersList && (key == Qt::Key_Delete || key == Qt::Key_Backspace) && storyboard &&
        storyboard->canDelete()) {
        storyboard->deleteSelection();
        return true;
    }
    return false;
}

void SVMacDocumentWindowController::blockMainThread(double delay)
{
    const auto document = std::dynamic_pointer_cast<SVMacAuthoringDocument>(m_document.lock());
    if (!document)
        return;
    // The delay is in seconds and usleep takes microseconds: 0.25 becomes 250000. A negative delay
    // is raised to 0, since converting it to an unsigned number would not give a usable time.
    const auto sleep = [delay] { QThread::usleep(static_cast<unsigned long>(std::max(0.0, delay) * 1e6)); };
    // With a playback stage the sleep runs inside its synchronizedWithEngine; without one the
    // thread just sleeps.
    if (const auto playback = servingPane(document.get(), playbackStageViewController()))
        playback->synchronizedWithEngine(sleep);
    else
        sleep();
}

void SVMacDocumentWindowController::showSaveProgress(const std::shared_ptr<SVProgress> &progress)
{
    // Ends the previous save's sheet and its observations first, so that two saves in a row do not
    // both feed the sheet.
    hideSaveProgress();
    const auto document = std::dynamic_pointer_cast<SVMacAuthoringDocument>(m_document.lock());
    const auto root = document ? servingPane(document.get(), m_root) : nullptr;
    // No sheet over a hidden window: a document saved without its window on screen is written
    // without showing progress.
    if (!root || !root->window() || !root->window()->isVisible())
        return;
    const std::optional<QUrl> package = document->fileURL();
    // Both texts come from the same string table and are looked up when the sheet is shown.
    const auto text = [](const char *key) {
        return platform::localized(QString::fromUtf8(key), QStringLiteral("SVMacAuthoringDocument"),
                                   QStringLiteral("-custom"));
    };
    // The subscriptions go into this controller's list, where hideSaveProgress ends them. The
    // title drops the last suffix only, so a package named My.Show.abc is shown as My.Show; an
    // unsaved document gets the text without a name.
    m_saveProgress->show(progress, m_saveProgressObservers,
                         package ? text("Saving “%1”…").arg(QFileInfo(package->toLocalFile()).completeBaseName())
                                 : text("Saving…"));
}

void SVMacDocumentWindowController::hideSaveProgress()
{
    // The observations end before the sheet is hidden, so a late progress report does not reach a
    // sheet already put away. Calling this with nothing shown is normal: showSaveProgress begins
    // with it.
    m_saveProgressObservers.clear();
    m_saveProgress->hide();
}

void SVMacDocumentWindowController::showMissingMediaAlert()
{
    const auto document = std::dynamic_pointer_cast<SVMacAuthoringDocument>(m_document.lock());
    const auto root = document ? servingPane(document.get(), m_root) : nullptr;
    // The call is queued when the document is read, so by now the document may have been closed or
    // the root may no longer serve it.
    if (!root || !root->window() || document->isClosed())
        return;
    // The assistant opens only if the user agrees to look for the files; declining changes
    // nothing.
    if (documentalerts::askToLocateMissingMedia(root->window()))
        SVMacMissingFilesAssistantViewController::showSheet(document);
}

void SVMacDocumentWindowController::windowDidBecomeMain()
{
    // Left to the next turn of the main queue, so activating the window is not held up. The
    // document may close in between, hence the weak pointer and the second look.
    platform::DispatchQueue::main().async([weak = std::weak_ptr<SVDocument>(m_document)] {
        const auto document = std::dynamic_pointer_cast<SVMacAuthoringDocument>(weak.lock());
        if (!document || document->isClosed())
            return;
        if (const auto controller = document->authoringController())
            controller->updateUseCounts();
        // The snippet browser offers what fits this slideshow's stage.
        SVSnippetsController::shared().reloadSnippetBrowser();
    });
}

std::shared_ptr<SVMediaImporter> SVMacDocumentWindowController::mediaImporter()
{
    const auto document = std::dynamic_pointer_cast<SVMacAuthoringDocument>(m_document.lock());
    // One importer is made at first use and shared by the insert commands and the panes' context.
    // Without an authoring document none is made and the result is null.
    if (!m_mediaImporter && document) {
        const std::weak_ptr<SVMacAuthoringDocument> weak = document;
        // Lets the importer notice that its document has been closed or destroyed while an import
        // is still under way.
        m_mediaImporter = SVMediaImporter::make(document, [weak] {
            const auto owner = weak.lock();
            return !owner || owner->isClosed();
        });
        // The storyboard lays its row out again for the new slides.
        m_mediaImporter->didInsertLayers = [weak](qsizetype index) {
            const auto owner = weak.lock();
            // The storyboard is looked up at the time of the insertion, since an import can
            // outlast the window; with no pane to be had, the layout step is skipped.
            if (const auto storyboard =
                    owner ? windowPane(*owner, &SVMacDocumentWindowController::storyboardViewController) : nullptr)
                storyboard->invalidateHorizontalLayout(index);
        };
    }
    return m_mediaImporter;
}
