#include "SVMacAuthoringDocument.h"

#include "assistants/SVMacMapAssistantViewController.h"
#include "assistants/SVMacPlaybackAssistantViewController.h"
#include "bottombar/SVMacBottomBarRouting.h"
#include "bottombar/SVMacBottomBarViewController.h"
#include "import/SVMediaPreviewWindow.h"
#include "playback/SVMacPlaybackStageViewController.h"
#include "playback/SVPlaybackScreen.h"
#include "remote/SVRemoteWebServer.h"
#include "sidebar/SVMacSidebarSplitViewController.h"
#include "sidebar/SVMacSidebarViewController.h"
#include "stage/SVMacAuthoringStageContainerViewController.h"
#include "stage/SVMacAuthoringStageViewController.h"
#include "storyboard/SVMacStoryboardViewController.h"
#include "toolbar/SVMacToolbarProgressSource.h"
#include "toolbar/SVMacToolbarViewController.h"

#include "SVAuthoringSlideshowController.h"
#include "controllers/SVSlideObjectsController.h"

#include "platform/widgets/FrameWatcher.h"
#include "platform/widgets/HVModifierKeys.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

using ToolbarMode = SVMacToolbarViewController::StoryboardViewMode;
using StoryboardMode = SVMacStoryboardViewController::ViewMode;
using ToolbarTab = SVMacToolbarViewController::SidebarTab;
using SidebarTab = SVMacSidebarViewController::Tab;

// The three view-mode enumerations and the two tab enumerations list their cases in the same order.
template <class To, class From> To sameCase(From value)
{
    return static_cast<To>(static_cast<int>(value));
}

template <class To, class From> std::optional<To> sameCase(std::optional<From> value)
{
    return value ? std::optional<To>(sameCase<To>(*value)) : std::nullopt;
}


std::optional<SVMediaObject::MediaValues::Tag> mediaTag(qint64 raw)
{
    using Tag = SVMediaObject::MediaValues::Tag;
    for (const Tag tag : {Tag::music, Tag::effects, Tag::video, Tag::narration})
        if (static_cast<qint64>(tag) == raw)
            return tag;
    return std::nullopt;
}

} // namespace

void SVMacAuthoringDocument::makeRouters()
{
    makeToolbarStoryboardButtonRouters();
    makeToolbarPlaybackButtonRouters();
    makeToolbarSidebarButtonRouters();
    makeBottomBarRouters();
    makeMenuConnections();
    // The remote pages' volume slider follows the bottom bar's master volume.
    SVMacBottomBarViewController::setRemoteMasterVolumeHandler(
        [](double volume) { SVRemoteWebServer::shared().updateMasterVolumeSlider(volume); });
}

void SVMacAuthoringDocument::makeToolbarStoryboardButtonRouters()
{
    const auto toolbar = toolbarViewController();
    const auto storyboard = storyboardViewController();
    const auto controller = std::dynamic_pointer_cast<SVAuthoringSlideshowController>(slideshowController());
    if (!toolbar || !storyboard || !controller)
        return;
    std::weak_ptr<SVMacAuthoringDocument> weak = std::static_pointer_cast<SVMacAuthoringDocument>(shared_from_this());
    auto &mode = toolbar->storyboardViewModeValue();
    mode.get = [storyboard] { return sameCase<ToolbarMode>(storyboard->viewMode()); };
    mode.set = [storyboard](const ToolbarMode &value) { storyboard->setViewMode(sameCase<StoryboardMode>(value)); };
    toolbar->canInsertBlankSlide.get = [] { return true; };
    toolbar->insertBlankSlideAction = [weak] {
        if (auto document = weak.lock())
            document->insertBlankSlide();
    };
    toolbar->canAddText.get = [controller] {
        return controller->slideObjectsController() && controller->slideObjectsController()->selectedObjectCount() == 1;
    };
    toolbar->addTextAction = [weak] {
        if (auto document = weak.lock())
            document->addText();
    };
    toolbar->canInsertMap.get = [] { return true; };
    toolbar->insertMapAction = [weak] {
        if (auto document = weak.lock())
            SVMacMapAssistantViewController::mapAssistant(document);
    };
}

void SVMacAuthoringDocument::makeToolbarPlaybackButtonRouters()
{
    const auto toolbar = toolbarViewController();
    const auto container = authoringStageContainerViewController();
    const auto controller = std::dynamic_pointer_cast<SVAuthoringSlideshowController>(slideshowController());
    if (!toolbar || !container || !controller)
        return;
    std::weak_ptr<SVMacAuthoringDocument> weak = std::static_pointer_cast<SVMacAuthoringDocument>(shared_from_this());
    const auto stage = [weak] {
        auto document = weak.lock();
        return document ? document->playbackStageViewController() : nullptr;
    };
    toolbar->canJumpToFirstSlide.get = [controller] { return controller->playhead() > 0; };
    toolbar->jumpToFirstSlideAction = [weak] {
        if (auto document = weak.lock())
            document->jumpToFirstSlide();
    };
    toolbar->canJumpToPrevSlide.get = [stage] {
        const auto playback = stage();
        return playback && playback->canJumpToPrevSlide();
    };
    toolbar->jumpToPrevSlideAction = [stage] {
        if (const auto playback = stage())
            playback->jumpToPrevSlide();
    };
    toolbar->canPlay.get = [weak, controller] {
        const auto document = weak.lock();
        return document && controller->countOfSlideObjects() > 0 && !document->isStartingPlayback() &&
               document->mode() != SVControllerMode::playback;
    };
    toolbar->playAction = [weak] {
        auto document = weak.lock();
        if (!document)
            return;
        // With Alt held, the playback assistant sheet instead of the preview.
        if (HVModifierKeys::shared().modifierFlags().testFlag(Qt::AltModifier)) {
            if (SVPlaybackScreen::checkMediaFiles(document))
                SVMacPlaybackAssistantViewController::showSheet(document);
            return;
        }
        document->preparePreviewPlayback(false);
    };
    toolbar->canPause.get = [stage] {
        const auto playback = stage();
        return playback && playback->canPause();
    };
    toolbar->pauseAction = [stage] {
        if (const auto playback = stage())
            playback->pause();
    };
    toolbar->canStop.get = [stage] {
        const auto playback = stage();
        return playback && playback->canStop();
    };
    toolbar->stopAction = [stage] {
        if (const auto playback = stage())
            playback->stop();
    };
    toolbar->canJumpToSuccSlide.get = [stage] {
        const auto playback = stage();
        return playback && playback->canJumpToSuccSlide();
    };
    toolbar->jumpToSuccSlideAction = [stage] {
        if (const auto playback = stage())
            playback->jumpToSuccSlide();
    };
    toolbar->canJumpToLastSlide.get = [controller] { return controller->playhead() < controller->countOfSlideObjects(); };
    toolbar->jumpToLastSlideAction = [weak] {
        if (auto document = weak.lock())
            document->jumpToLastSlide();
    };
    toolbar->playbackProgressSource = [stage]() -> std::optional<SVMacToolbarProgressSource> {
        const auto playback = stage();
        if (!playback)
            return std::nullopt;
        return SVMacToolbarProgressSource::forPlaybackStage(playback);
    };

    // The stage's width centres the playback controls under it: now, after the window's first layout,
    // and on every change of the stage container's frame.
    std::weak_ptr<SVMacToolbarViewController> weakToolbar = toolbar;
    std::weak_ptr<SVMacAuthoringStageContainerViewController> weakContainer = container;
    const auto updateWidth = [weakToolbar, weakContainer] {
        const auto toolbarController = weakToolbar.lock();
        const auto containerController = weakContainer.lock();
        QWidget *view = containerController ? containerController->containerView() : nullptr;
        if (toolbarController && view)
            toolbarController->setStageViewWidth(view->width());
    };
    platform::DispatchQueue::main().async(updateWidth);
    if (QWidget *view = container->containerView())
        m_routerWatchers.emplace_back(new platform::FrameWatcher(view, updateWidth));

    // The engine's states and advances make the toolbar read its transport flags again.
    m_routerObservers.push_back(playbackStatePublisher().sink([weakToolbar, weak](SVEngineState state) {
        const auto toolbarController = weakToolbar.lock();
        const auto document = weak.lock();
        if (!toolbarController || !document)
            return;
        toolbarController->setState(state);
        toolbarController->setIsPaused(document->isPlaybackPaused());
    }));
    m_routerObservers.push_back(playbackDidAdvancePublisher().sink([weakToolbar](int) {
        if (const auto toolbarController = weakToolbar.lock())
            toolbarController->publishObjectWillChange();
    }));
    // Quitting during playback stops it first.
    auto *quitWatcher = new QObject;
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, quitWatcher, [stage] {
        if (const auto playback = stage())
            playback->stop();
    });
    m_routerWatchers.emplace_back(quitWatcher);
}

void SVMacAuthoringDocument::makeToolbarSidebarButtonRouters()
{
    const auto split = sidebarSplitViewController();
    const auto sidebar = sidebarViewController();
    const auto toolbar = toolbarViewController();
    if (!split || !sidebar || !toolbar)
        return;
    auto &tab = toolbar->selectedSidebarTabValue();
    tab.get = [split, sidebar]() -> std::optional<ToolbarTab> {
        if (split->sidebarSplitViewItem().isCollapsed())
            return std::nullopt;
        return sameCase<ToolbarTab>(sidebar->selectedTab());
    };
    tab.set = [split, sidebar](const std::optional<ToolbarTab> &chosen) {
        const std::optional<SidebarTab> wanted = sameCase<SidebarTab>(chosen);
        auto &item = split->sidebarSplitViewItem();
        if (wanted == sidebar->selectedTab()) {
            item.setCollapsed(!item.isCollapsed());
            return;
        }
        item.setCollapsed(false);
        sidebar->setSelectedTab(wanted);
    };
    std::weak_ptr<SVMacToolbarViewController> weakToolbar = toolbar;
    m_routerObservers.push_back(sidebar->selectedTabPublisher().sink([weakToolbar](const std::optional<SidebarTab> &) {
        if (const auto toolbarController = weakToolbar.lock())
            toolbarController->publishObjectWillChange();
    }));
}

void SVMacAuthoringDocument::makeBottomBarRouters()
{
    const auto bottomBar = bottomBarViewController();
    const auto storyboard = storyboardViewController();
    if (!bottomBar || !storyboard)
        return;
    connectBottomBarToStoryboard(bottomBar, storyboard);
    // While playing, the storyboard's playhead follows the engine.
    std::weak_ptr<SVMacStoryboardViewController> weakStoryboard = storyboard;
    m_routerObservers.push_back(playbackPositionPublisher().sink([weakStoryboard](int slideIndex, double fraction) {
        if (const auto board = weakStoryboard.lock())
            board->movePlayheadToPlaybackPosition(slideIndex, fraction);
    }));
}

void SVMacAuthoringDocument::makeMenuConnections()
{
    std::weak_ptr<SVMacAuthoringDocument> weak = std::static_pointer_cast<SVMacAuthoringDocument>(shared_from_this());
    // Closing the document stops a running playback at once.
    stopRunningPlayback = [weak] {
        if (auto document = weak.lock())
            document->stopPlayback();
    };
    auto &menus = menuConnections;
    menus.preparePreviewPlayback = [weak](bool forRecordingNarration) {
        if (auto document = weak.lock())
            document->preparePreviewPlayback(forRecordingNarration);
    };
    menus.startFullscreenPlayback = [weak](qint64 slideIndex) {
        if (auto document = weak.lock())
            document->startFullscreenPlayback(static_cast<int>(slideIndex));
    };
    menus.isStartingPlayback = [weak] {
        const auto document = weak.lock();
        return document && document->isStartingPlayback();
    };
    menus.isAudioMuted = [weak](qint64 raw) {
        const auto document = weak.lock();
        const auto tag = mediaTag(raw);
        return document && tag && document->muteAudioState(*tag);
    };
    menus.toggleMuteAudio = [weak](qint64 raw) {
        const auto document = weak.lock();
        if (const auto tag = mediaTag(raw); document && tag)
            document->toggleMuteAudio(*tag);
    };
    if (const auto storyboard = storyboardViewController()) {
        std::weak_ptr<SVMacStoryboardViewController> weakStoryboard = storyboard;
        menus.storyboardViewMode = [weakStoryboard] {
            const auto board = weakStoryboard.lock();
            return board ? static_cast<int>(board->viewMode()) : 0;
        };
        menus.setStoryboardViewMode = [weakStoryboard](int mode) {
            if (const auto board = weakStoryboard.lock(); board && (mode == 0 || mode == 1))
                board->setViewMode(static_cast<StoryboardMode>(mode));
        };
        menus.selectedMediaObjects = [weakStoryboard] {
            const auto board = weakStoryboard.lock();
            return board ? board->selectedMediaObjects() : std::vector<std::shared_ptr<SVMediaObject>>{};
        };
        menus.rebuildStoryboard = [weakStoryboard] {
            if (const auto board = weakStoryboard.lock())
                board->didChangeSlideshow();
        };
        menus.scrollPlayheadToVisible = [weakStoryboard] {
            if (const auto board = weakStoryboard.lock())
                board->scrollPlayheadToVisible();
        };
        menus.canDeleteInStoryboard = [weakStoryboard] {
            const auto board = weakStoryboard.lock();
            return board && board->canDelete();
        };
        menus.deleteInStoryboard = [weakStoryboard] {
            if (const auto board = weakStoryboard.lock())
                board->deleteSelection();
        };
    }
    if (const auto split = sidebarSplitViewController(); split && sidebarViewController()) {
        std::weak_ptr<SVMacSidebarSplitViewController> weakSplit = split;
        std::weak_ptr<SVMacSidebarViewController> weakSidebar = sidebarViewController();
        menus.selectedSidebarTab = [weakSplit, weakSidebar]() -> std::optional<int> {
            const auto splitController = weakSplit.lock();
            const auto sidebar = weakSidebar.lock();
            if (!splitController || !sidebar || splitController->sidebarSplitViewItem().isCollapsed() ||
                !sidebar->selectedTab())
                return std::nullopt;
            return static_cast<int>(*sidebar->selectedTab());
        };
        menus.setSelectedSidebarTab = [weakSplit, weakSidebar](std::optional<int> tab) {
            const auto splitController = weakSplit.lock();
            const auto sidebar = weakSidebar.lock();
            if (!splitController || !sidebar || (tab && (*tab < 0 || *tab > 4)))
                return;
            splitController->sidebarSplitViewItem().setCollapsed(false);
            sidebar->setSelectedTab(tab ? std::optional<SidebarTab>(static_cast<SidebarTab>(*tab)) : std::nullopt);
        };
        menus.expandSidebar = [weakSplit] {
            if (const auto splitController = weakSplit.lock())
                splitController->sidebarSplitViewItem().setCollapsed(false);
        };
    }
    menus.showInfo = [weak](const std::shared_ptr<SVMediaObject> &object) {
        if (auto document = weak.lock())
            document->showInfo(object);
    };
    menus.toggleQuicklookPanel = [weak] {
        const auto document = weak.lock();
        const auto board = document ? document->storyboardViewController() : nullptr;
        if (board)
            board->toggleQuicklookPanel();
    };
    menus.reloadStage = [weak] {
        const auto document = weak.lock();
        if (!document)
            return;
        for (const auto &stage : {document->leftStageViewController(), document->rightStageViewController()})
            if (stage)
                stage->reload();
    };
}
