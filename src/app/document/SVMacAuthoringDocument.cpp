#include "SVMacAuthoringDocument.h"

#include "bottombar/SVMacBottomBarViewController.h"
#include "pane/SVPaneContext.h"
#include "playback/SVMacPlaybackStageViewController.h"
#include "playback/SVMacRecordNarrationController.h"
#include "playback/SVMacScrubbingStageViewController.h"
#include "playback/SVMacTeleprompterViewController.h"
#include "sidebar/SVMacSidebarSplitViewController.h"
#include "sidebar/SVMacSidebarViewController.h"
#include "stage/SVMacAuthoringStageContainerViewController.h"
#include "stage/SVMacAuthoringStageViewController.h"
#include "storyboard/SVMacStoryboardViewController.h"
#include "toolbar/SVMacToolbarViewController.h"
#include "window/SVMacDocumentRootViewController.h"
#include "window/SVMacDocumentWindowController.h"
#include "window/SVWindowMenuTable.h"

#include "platform/widgets/HVPopover.h"

SVMacAuthoringDocument::SVMacAuthoringDocument() : m_menuTable(std::make_unique<SVWindowMenuTable>(*this)) {}

SVMacAuthoringDocument::~SVMacAuthoringDocument() = default;

void SVMacAuthoringDocument::makeWindowControllers()
{
    if (m_windowController)
        return;
    m_windowController = std::make_unique<SVMacDocumentWindowController>();
    auto self = std::static_pointer_cast<SVMacAuthoringDocument>(shared_from_this());
    m_windowController->setDocument(self);
    makeRouters();
    installMenuItemHandlers();
    installMediaFileHandlers();
    windowControllerDidLoad();
    std::weak_ptr<SVMacAuthoringDocument> weak = self;
    if (auto *window = m_windowController->window()) {
        window->shouldClose = [weak] {
            auto document = weak.lock();
            return !document || document->windowShouldClose();
        };
        window->didClose = [weak] {
            if (auto document = weak.lock())
                document->close();
        };
    }
}

QWidget *SVMacAuthoringDocument::window() const
{
    const auto root = rootViewController();
    return root ? root->window() : nullptr;
}

void SVMacAuthoringDocument::showWindows()
{
    if (!m_windowController)
        makeWindowControllers();
    if (auto *window = m_windowController->window()) {
        window->show();
        window->raise();
        window->activateWindow();
    }
}

SVPaneContext SVMacAuthoringDocument::paneContext()
{
    if (m_windowController && m_windowController->document())
        return m_windowController->paneContext();
    // Before the window there is no menu table to run a command from.
    SVPaneContext context;
    context.document = std::static_pointer_cast<SVMacAuthoringDocument>(shared_from_this());
    context.perform = [](const QString &) { return false; };
    return context;
}

std::shared_ptr<SVMacDocumentRootViewController> SVMacAuthoringDocument::rootViewController() const
{
    return m_windowController ? servingPane(this, m_windowController->rootViewController()) : nullptr;
}

std::shared_ptr<SVMacSidebarSplitViewController> SVMacAuthoringDocument::sidebarSplitViewController() const
{
    return m_windowController ? servingPane(this, m_windowController->sidebarSplitViewController()) : nullptr;
}

std::shared_ptr<SVMacSidebarViewController> SVMacAuthoringDocument::sidebarViewController() const
{
    return m_windowController ? servingPane(this, m_windowController->sidebarViewController()) : nullptr;
}

std::shared_ptr<SVMacToolbarViewController> SVMacAuthoringDocument::toolbarViewController() const
{
    return m_windowController ? servingPane(this, m_windowController->toolbarViewController()) : nullptr;
}

std::shared_ptr<SVMacBottomBarViewController> SVMacAuthoringDocument::bottomBarViewController() const
{
    return m_windowController ? servingPane(this, m_windowController->bottomBarViewController()) : nullptr;
}

std::shared_ptr<SVMacAuthoringStageContainerViewController>
SVMacAuthoringDocument::authoringStageContainerViewController() const
{
    return m_windowController ? servingPane(this, m_windowController->authoringStageContainerViewController())
                              : nullptr;
}

std::shared_ptr<SVMacAuthoringStageViewController> SVMacAuthoringDocument::leftStageViewController() const
{
    const auto container = authoringStageContainerViewController();
    return container ? container->leftStageViewController() : nullptr;
}

std::shared_ptr<SVMacAuthoringStageViewController> SVMacAuthoringDocument::rightStageViewController() const
{
    const auto container = authoringStageContainerViewController();
    return container ? container->rightStageViewController() : nullptr;
}

std::shared_ptr<SVMacPlaybackStageViewController> SVMacAuthoringDocument::playbackStageViewController() const
{
    return m_windowController ? servingPane(this, m_windowController->playbackStageViewController()) : nullptr;
}

std::shared_ptr<SVMacScrubbingStageViewController> SVMacAuthoringDocument::scrubbingStageViewController() const
{
    return m_windowController ? servingPane(this, m_windowController->scrubbingStageViewController()) : nullptr;
}

std::shared_ptr<SVMacRecordNarrationController> SVMacAuthoringDocument::recordNarrationController() const
{
    return m_windowController ? servingPane(this, m_windowController->recordNarrationController()) : nullptr;
}

std::shared_ptr<SVMacStoryboardViewController> SVMacAuthoringDocument::storyboardViewController() const
{
    return m_windowController ? servingPane(this, m_windowController->storyboardViewController()) : nullptr;
}

std::shared_ptr<SVMacTeleprompterViewController> SVMacAuthoringDocument::teleprompterViewController() const
{
    return m_windowController ? servingPane(this, m_windowController->teleprompterViewController()) : nullptr;
}

std::vector<SVDocument::ControllerPointer> SVMacAuthoringDocument::viewControllers() const
{
    return m_windowController ? m_windowController->panesServing(*this) : std::vector<ControllerPointer>();
}
