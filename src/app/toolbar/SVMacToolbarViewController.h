#pragma once

#include "SVMacToolbarProgressSource.h"
#include "pane/SVMacDocumentViewController.h"

#include "engine/SVEngineState.h"

#include "platform/foundation/Cancellable.h"
#include "platform/foundation/Subject.h"
#include "platform/widgets/HVRemoteValue.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class SVMacToolbarView;

// The toolbar pane under the stage, and the state object its view draws from. It knows nothing of the
// document's editing: each enable flag and the two shared selections are remote values whose getters
// and setters the document's routers connect, and each button runs an action closure that the routers
// set. The playback side pushes the engine state in. When the document closes, every remote value is
// tied to a constant and every action made inert, so nothing of the closing document stays reachable.
//
// objectWillChange is sent (before the change) when the playhead or the slide selection changes, when
// mode, storyboard view mode or sidebar tab are written, when a published value changes, and when
// publishObjectWillChange() is called; the view re-reads everything a turn later.
class SVMacToolbarViewController : public SVMacDocumentViewController {
public:
    // The sidebar's tabs and the storyboard's layouts, in the order of the sidebar's and storyboard's own
    // enumerations; the routers translate between them.
    enum class SidebarTab { images, videos, audio, snippets, options };
    enum class StoryboardViewMode { storyboard, timeline };
    using Action = std::function<void()>;

    static constexpr const char *viewIdentifier = "SVMacAuthoringDocument.toolbar";
    static constexpr const char *stringsTable = "SVMacToolbarViewController";

    SVMacToolbarViewController();
    ~SVMacToolbarViewController() override;

    platform::Publisher<> &objectWillChange() { return m_objectWillChange; }
    void publishObjectWillChange() const { m_objectWillChange.send(); }

    // Published values.
    double stageViewWidth() const { return m_stageViewWidth; }
    void setStageViewWidth(double width);
    SVEngineState state() const { return m_state; }
    void setState(SVEngineState state);
    bool isPaused() const { return m_isPaused; }
    void setIsPaused(bool paused);
    // "toolbar-play" while paused, else "toolbar-pause".
    QString pauseIcon() const;

    // The two shared selections: reads ask the connected getter; writes announce, then pass the value on.
    // Before the routers connect them, reads give storyboard and no tab.
    StoryboardViewMode storyboardViewMode() const;
    void setStoryboardViewMode(StoryboardViewMode mode);
    HVRemoteValue<StoryboardViewMode> &storyboardViewModeValue() { return m_storyboardViewMode; }
    std::optional<SidebarTab> selectedSidebarTab() const;
    void setSelectedSidebarTab(std::optional<SidebarTab> tab);
    HVRemoteValue<std::optional<SidebarTab>> &selectedSidebarTabValue() { return m_selectedSidebarTab; }

    // Enable flags and the actions of their buttons. Flags are never stored here: every read asks the
    // getter the routers connected (see flag()), so it is as current as the document.
    HVRemoteValue<bool> canInsertBlankSlide;
    Action insertBlankSlideAction = [] {};
    HVRemoteValue<bool> canAddText;
    Action addTextAction = [] {};
    HVRemoteValue<bool> canInsertMap;
    Action insertMapAction = [] {};
    HVRemoteValue<bool> canJumpToFirstSlide;
    Action jumpToFirstSlideAction = [] {};
    HVRemoteValue<bool> canJumpToPrevSlide;
    Action jumpToPrevSlideAction = [] {};
    HVRemoteValue<bool> canPlay;
    Action playAction = [] {};
    HVRemoteValue<bool> canPause;
    Action pauseAction = [] {};
    HVRemoteValue<bool> canStop;
    Action stopAction = [] {};
    HVRemoteValue<bool> canJumpToSuccSlide;
    Action jumpToSuccSlideAction = [] {};
    HVRemoteValue<bool> canJumpToLastSlide;
    Action jumpToLastSlideAction = [] {};

    // A flag's value; false while its getter is not connected (a router that found nothing to bind).
    static bool flag(const HVRemoteValue<bool> &value) { return value.isConnected() && value.wrappedValue(); }

    // The running playback for the progress view, or none; the playback routers connect it.
    std::function<std::optional<SVMacToolbarProgressSource>()> playbackProgressSource = [] {
        return std::optional<SVMacToolbarProgressSource>();
    };

    // Writing the mode announces it after storing.
    void setMode(SVControllerMode mode) override;
    void documentWillClose() override;

    // The hosted toolbar view, from the deferred set-up until the document closes.
    SVMacToolbarView *toolbarView() const;

protected:
    QWidget *loadView() override;
    void prepare() override;

private:
    void hostToolbarView();

    platform::Subject<> m_objectWillChange;
    double m_stageViewWidth = 300.0;
    SVEngineState m_state = SVEngineState::initializing;
    bool m_isPaused = false;
    HVRemoteValue<StoryboardViewMode> m_storyboardViewMode;
    HVRemoteValue<std::optional<SidebarTab>> m_selectedSidebarTab;
    QPointer<QWidget> m_toolbarView;
    // The playhead observation and the selection subscription.
    std::vector<platform::Cancellable> m_observers;
};
