/*
 * Connects the toolbar's buttons to the storyboard, the playback stage and the sidebar by filling
 * the toolbar's getter and action closures. Getters compute their answer from the current objects
 * whenever the toolbar asks, so no button state is stored here. Changes that the toolbar cannot
 * see by itself, such as engine states, playback advances and sidebar tab changes, reach it
 * through subscriptions that make it read the getters again. The document is held weakly in the
 * closures, while some controllers are held strongly. Subscriptions and helper objects go into
 * lists supplied by the caller, who thereby controls how long they last.
 */
#include "SVToolbarRouting.h"

#include "pane/SVMacAuthoringDocument.h"
#include "playback/SVDocumentPlayback.h"
#include "playback/SVDocumentTransport.h"

#include "assistants/SVMacPlaybackAssistantViewController.h"
#include "mapassistant/SVMacMapAssistantViewController.h"
#include "playback/SVMacPlaybackStageViewController.h"
#include "playback/SVPlaybackScreen.h"
#include "sidebar/SVMacSidebarSplitViewController.h"
#include "sidebar/SVMacSidebarViewController.h"
#include "stage/SVMacAuthoringStageContainerViewController.h"
#include "stage/SVMacAuthoringStageViewController.h"
#include "storyboard/SVMacStoryboardViewController.h"
#include "storyboard/SVStoryboardInsertCommands.h"
#include "toolbar/SVMacToolbarProgressSource.h"
#include "toolbar/SVMacToolbarViewController.h"
#include "window/SVMacDocumentWindowController.h"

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
    // Converts by numeric value, so the case numbered 1 becomes the case numbered 1 of the other
    // enumeration. A case added or moved in just one of them would still compile and silently
    // select the wrong mode or tab.
    return static_cast<To>(static_cast<int>(value));
}

template <class To, class From> std::optional<To> sameCase(std::optional<From> value)
{
    // An empty optional stays empty, so "no tab" survives the conversion. The inner call passes a
    // plain enumeration value and therefore picks the overload above, not this one again.
    return value ? std::optional<To>(sameCase<To>(*value)) : std::nullopt;
}

} // namespace

void toolbarrouting::routeStoryboardButtons(const std::shared_ptr<SVMacAuthoringDocument> &document,
                                            const std::shared_ptr<SVMacToolbarViewController> &toolbar,
                                            const std::shared_ptr<SVMacStoryboardViewController> &storyboard)
{
    const auto controller =
        document ? std::dynamic_pointer_cast<SVAuthoringSlideshowController>(document->slideshowController()) : nullptr;
    // All three must be present before anything is wired; otherwise the toolbar keeps whatever
    // closures it had.
    if (!toolbar || !storyboard || !controller)
        return;
    const std::weak_ptr<SVMacAuthoringDocument> weak = document;
    auto &mode = toolbar->storyboardViewModeValue();
    // The storyboard is captured strongly, so it lives at least as long as the toolbar keeps these
    // two closures.
    mode.get = [storyboard] { return sameCase<ToolbarMode>(storyboard->viewMode()); };
    mode.set = [storyboard](const ToolbarMode &value) { storyboard->setViewMode(sameCase<StoryboardMode>(value)); };
    toolbar->canInsertBlankSlide.get = [] { return true; };
    // The button is always enabled, so the action itself checks that the document, its window and
    // the insert commands are there, and does nothing if one is missing.
    toolbar->insertBlankSlideAction = [weak] {
        const auto document = weak.lock();
        auto *window = document ? document->windowController() : nullptr;
        if (const auto insert = window ? window->insertCommands() : nullptr)
            insert->insertBlankSlide();
    };
    toolbar->canAddText.get = [controller] {
        // Exactly one object must be selected: 0 or 2 selected objects disable the button, as does
        // a missing objects controller.
        return controller->slideObjectsController() && controller->slideObjectsController()->selectedObjectCount() == 1;
    };
    toolbar->addTextAction = [weak] {
        const auto document = weak.lock();
        auto *window = document ? document->windowController() : nullptr;
        if (const auto insert = window ? window->insertCommands() : nullptr)
            insert->addText();
    };
    toolbar->canInsertMap.get = [] { return true; };
    toolbar->insertMapAction = [weak] {
        if (auto document = weak.lock())
            SVMacMapAssistantViewController::mapAssistant(document);
    };
}

void toolbarrouting::routePlaybackButtons(const std::shared_ptr<SVMacAuthoringDocument> &document,
                                          SVDocumentPlayback &playback, SVDocumentTransport &transport,
                                          const std::shared_ptr<SVMacToolbarViewController> &toolbar,
                                          const std::shared_ptr<SVMacAuthoringStageContainerViewController> &container,
                                          std::vector<platform::Cancellable> &observers,
                                          std::vector<QPointer<QObject>> &watchers)
{
    const auto controller =
        document ? std::dynamic_pointer_cast<SVAuthoringSlideshowController>(document->slideshowController()) : nullptr;
    if (!toolbar || !container || !controller)
        return;
    const std::weak_ptr<SVMacAuthoringDocument> weak = document;
    // weak_from_this gives a usable pointer only if the object is owned by a shared_ptr. Otherwise
    // each later lock fails, and the actions relying on it quietly do nothing.
    const std::weak_ptr<SVDocumentPlayback> weakPlayback = playback.weak_from_this();
    const std::weak_ptr<SVDocumentTransport> weakTransport = transport.weak_from_this();
    // Looks the playback stage up anew on each call, so the buttons follow whatever stage the
    // window has at that moment. Gives null once the document is gone, which the closures below
    // treat as disabled or as nothing to do.
    const auto stage = [weak] {
        auto document = weak.lock();
        return document ? windowPane(*document, &SVMacDocumentWindowController::playbackStageViewController) : nullptr;
    };
    toolbar->canJumpToFirstSlide.get = [controller] { return controller->playhead() > 0; };
    toolbar->jumpToFirstSlideAction = [weakTransport] {
        if (const auto transport = weakTransport.lock())
            transport->jumpToFirstSlide();
    };
    toolbar->canJumpToPrevSlide.get = [stage] {
        // In the closures that call stage(), the local named playback is the stage controller and
        // hides the SVDocumentPlayback parameter of the same name.
        const auto playback = stage();
        return playback && playback->canJumpToPrevSlide();
    };
    toolbar->jumpToPrevSlideAction = [stage] {
        if (const auto playback = stage())
            playback->jumpToPrevSlide();
    };
    toolbar->canPlay.get = [weak, weakPlayback, controller] {
        const auto document = weak.lock();
        const auto playback = weakPlayback.lock();
        // Play needs at least one slide. The check for a start already under way keeps the button
        // disabled between the click and the change to playback mode, so a second start cannot be
        // requested in that gap.
        return document && playback && controller->countOfSlideObjects() > 0 && !playback->isStartingPlayback() &&
               document->mode() != SVControllerMode::playback;
    };
    toolbar->playAction = [weak, weakPlayback] {
        auto document = weak.lock();
        const auto playback = weakPlayback.lock();
        if (!document || !playback)
            return;
        // With Alt held, the playback assistant sheet instead of the preview.
        if (HVModifierKeys::shared().modifierFlags().testFlag(Qt::AltModifier)) {
            // The sheet opens only if the media check succeeds. The return below applies either
            // way, so an Alt click never falls through to the preview.
            if (SVPlaybackScreen::checkMediaFiles(document))
                SVMacPlaybackAssistantViewController::showSheet(document);
            return;
        }
        playback->preparePreviewPlayback(false);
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
    toolbar->canJumpToLastSlide.get = [controller] {
        // Compares with the count itself, not the last index: with 5 slides a playhead of 4 leaves
        // the button enabled and 5 disables it. An empty slideshow with the playhead at 0 disables
        // this button and the jump to the first slide.
        return controller->playhead() < controller->countOfSlideObjects();
    };
    toolbar->jumpToLastSlideAction = [weakTransport] {
        if (const auto transport = weakTransport.lock())
            transport->jumpToLastSlide();
    };
    toolbar->playbackProgressSource = [stage]() -> std::optional<SVMacToolbarProgressSource> {
        const auto playback = stage();
        // Without a stage there is no progress to show, which the toolbar receives as an empty
        // optional.
        if (!playback)
            return std::nullopt;
        return SVMacToolbarProgressSource::forPlaybackStage(playback);
    };

    // The stage's width centres the playback controls under it: now, after the window's first layout,
    // and on every change of the stage container's frame.
    std::weak_ptr<SVMacToolbarViewController> weakToolbar = toolbar;
    std::weak_ptr<SVMacAuthoringStageContainerViewController> weakContainer = container;
    // Runs later and repeatedly, so it holds both controllers weakly and skips the update if
    // either, or the container's view, has gone.
    const auto updateWidth = [weakToolbar, weakContainer] {
        const auto toolbarController = weakToolbar.lock();
        const auto containerController = weakContainer.lock();
        QWidget *view = containerController ? containerController->containerView() : nullptr;
        if (toolbarController && view)
            toolbarController->setStageViewWidth(view->width());
    };
    // Queued rather than called directly, so the width is read after the current setup has
    // returned.
    platform::DispatchQueue::main().async(updateWidth);
    if (QWidget *view = container->containerView())
        watchers.emplace_back(new platform::FrameWatcher(view, updateWidth));

    // The engine's states and advances make the toolbar read its transport flags again.
    observers.push_back(playback.playbackStatePublisher().sink([weakToolbar, weak, weakPlayback](SVEngineState state) {
        const auto toolbarController = weakToolbar.lock();
        const auto document = weak.lock();
        const auto playback = weakPlayback.lock();
        if (!toolbarController || !document || !playback)
            return;
        // The state comes from the event, while the paused flag is read from the playback object
        // at delivery, so both are passed on together.
        toolbarController->setState(state);
        toolbarController->setIsPaused(playback->isPlaybackPaused());
    }));
    // The advance value is ignored; the notification only has to make getters that depend on the
    // playhead, such as the jump buttons, be evaluated again.
    observers.push_back(playback.playbackDidAdvancePublisher().sink([weakToolbar](int) {
        if (const auto toolbarController = weakToolbar.lock())
            toolbarController->publishObjectWillChange();
    }));
    // Quitting during playback stops it first.
    auto *quitWatcher = new QObject;
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, quitWatcher, [stage] {
        if (const auto playback = stage())
            playback->stop();
    });
    watchers.emplace_back(quitWatcher);
}

void toolbarrouting::routeSidebarButtons(const std::shared_ptr<SVMacSidebarSplitViewController> &split,
                                         const std::shared_ptr<SVMacSidebarViewController> &sidebar,
                                         const std::shared_ptr<SVMacToolbarViewController> &toolbar,
                                         std::vector<platform::Cancellable> &observers)
{
    if (!split || !sidebar || !toolbar)
        return;
    auto &tab = toolbar->selectedSidebarTabValue();
    tab.get = [split, sidebar]() -> std::optional<ToolbarTab> {
        // A collapsed sidebar reports no tab, although the sidebar itself still remembers its
        // selection.
        if (split->sidebarSplitViewItem().isCollapsed())
            return std::nullopt;
        return sameCase<ToolbarTab>(sidebar->selectedTab());
    };
    tab.set = [split, sidebar](const std::optional<ToolbarTab> &chosen) {
        const std::optional<SidebarTab> wanted = sameCase<SidebarTab>(chosen);
        auto &item = split->sidebarSplitViewItem();
        // Compares with the tab the sidebar remembers, not with the getter above, so choosing the
        // current tab toggles the pane: the first click collapses it, the next brings it back with
        // the same tab. Choosing a different tab always ends with the pane open.
        if (wanted == sidebar->selectedTab()) {
            item.setCollapsed(!item.isCollapsed());
            return;
        }
        // Expanded before the tab changes, so that when the change is published the getter already
        // finds an open pane and returns the new tab instead of none.
        item.setCollapsed(false);
        sidebar->setSelectedTab(wanted);
    };
    std::weak_ptr<SVMacToolbarViewController> weakToolbar = toolbar;
    // The new tab is not used, since the toolbar reads it back through the getter. The toolbar is
    // held weakly because its closures already hold the sidebar strongly, and a strong capture
    // here could keep both alive through each other.
    observers.push_back(sidebar->selectedTabPublisher().sink([weakToolbar](const std::optional<SidebarTab> &) {
        if (const auto toolbarController = weakToolbar.lock())
            toolbarController->publishObjectWillChange();
    }));
}
