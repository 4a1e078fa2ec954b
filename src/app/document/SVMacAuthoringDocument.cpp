#include "SVMacAuthoringDocument.h"

#include "bottombar/SVMacBottomBarViewController.h"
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

#include "platform/widgets/HVPopover.h"

SVMacAuthoringDocument::SVMacAuthoringDocument() = default;

SVMacAuthoringDocument::~SVMacAuthoringDocument()
{
    for (const auto &watcher : m_routerWatchers)
        delete watcher.data();
}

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

std::shared_ptr<SVMacDocumentRootViewController> SVMacAuthoringDocument::rootViewController() const
{
    return controllerNamed<SVMacDocumentRootViewController>(QStringLiteral("SVMacDocumentRootViewController"));
}

std::shared_ptr<SVMacSidebarSplitViewController> SVMacAuthoringDocument::sidebarSplitViewController() const
{
    return controllerNamed<SVMacSidebarSplitViewController>(QStringLiteral("SVMacSidebarSplitViewController"));
}

std::shared_ptr<SVMacSidebarViewController> SVMacAuthoringDocument::sidebarViewController() const
{
    return controllerNamed<SVMacSidebarViewController>(QStringLiteral("SVMacSidebarViewController"));
}

std::shared_ptr<SVMacToolbarViewController> SVMacAuthoringDocument::toolbarViewController() const
{
    return controllerNamed<SVMacToolbarViewController>(QStringLiteral("SVMacToolbarViewController"));
}

std::shared_ptr<SVMacBottomBarViewController> SVMacAuthoringDocument::bottomBarViewController() const
{
    return controllerNamed<SVMacBottomBarViewController>(QStringLiteral("SVMacBottomBarViewController"));
}

std::shared_ptr<SVMacAuthoringStageContainerViewController>
SVMacAuthoringDocument::authoringStageContainerViewController() const
{
    return controllerNamed<SVMacAuthoringStageContainerViewController>(
        QStringLiteral("SVMacAuthoringStageContainerViewController"));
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
    return controllerNamed<SVMacPlaybackStageViewController>(QStringLiteral("SVMacPlaybackStageViewController"));
}

std::shared_ptr<SVMacScrubbingStageViewController> SVMacAuthoringDocument::scrubbingStageViewController() const
{
    return controllerNamed<SVMacScrubbingStageViewController>(QStringLiteral("SVMacScrubbingStageViewController"));
}

std::shared_ptr<SVMacRecordNarrationController> SVMacAuthoringDocument::recordNarrationController() const
{
    return controllerNamed<SVMacRecordNarrationController>(QStringLiteral("SVMacRecordNarrationController"));
}

std::shared_ptr<SVMacStoryboardViewController> SVMacAuthoringDocument::storyboardViewController() const
{
    return controllerNamed<SVMacStoryboardViewController>(QStringLiteral("SVMacStoryboardViewController"));
}

std::shared_ptr<SVMacTeleprompterViewController> SVMacAuthoringDocument::teleprompterViewController() const
{
    return controllerNamed<SVMacTeleprompterViewController>(QStringLiteral("SVMacTeleprompterViewController"));
}
