#pragma once

#include "pane/SVMacDocumentViewController.h"

#include "platform/foundation/Cancellable.h"
#include "platform/foundation/Subject.h"
#include "platform/widgets/HVRemoteValue.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class SVMacBottomBarView;

// The status strip at the foot of the document window, and the state object its view draws from: four
// values that live in the storyboard and reach it as remote values (connected by the document's routers),
// the master volume as the user default "masterVolume", and a status message it computes itself from the
// slides of the show and of the selection. When the document closes the remote values are tied to neutral
// constants, so nothing reaches the closed document's storyboard.
//
// objectWillChange is sent before every change of a value the view shows (remote values written here,
// the volume, the message) and when publishObjectWillChange() is called (the routers do, when the
// storyboard's scale changes by other means); the view re-reads everything a turn later.
class SVAuthoringSlideshowControllerDelegate;

class SVMacBottomBarViewController : public SVMacDocumentViewController {
public:
    // The storyboard's layouts, in the order of its own enumeration; the routers translate.
    enum class ViewMode { storyboard, timeline };

    static constexpr const char *stringsTable = "SVMacBottomBarViewController";
    static constexpr const char *masterVolumeKey = "masterVolume";
    static constexpr double statusMessageCoalescingSeconds = 0.016;

    SVMacBottomBarViewController();
    ~SVMacBottomBarViewController() override;

    platform::Publisher<> &objectWillChange() { return m_objectWillChange; }
    void publishObjectWillChange() const { m_objectWillChange.send(); }

    // The remote values: reads ask the connected getter; writes announce, then pass the value on. A read
    // before the routers connected the getter gives the neutral value (storyboard, 0, 0, false).
    ViewMode viewMode() const;
    void setViewMode(ViewMode mode);
    HVRemoteValue<ViewMode> &viewModeValue() { return m_viewMode; }
    double storyboardScale() const;
    void setStoryboardScale(double scale);
    HVRemoteValue<double> &storyboardScaleValue() { return m_storyboardScale; }
    double timelineScale() const;
    void setTimelineScale(double scale);
    HVRemoteValue<double> &timelineScaleValue() { return m_timelineScale; }
    bool tracksExpanded() const;
    void setTracksExpanded(bool expanded);
    HVRemoteValue<bool> &tracksExpandedValue() { return m_tracksExpanded; }
    void toggleTracksExpanded() { setTracksExpanded(!tracksExpanded()); }

    // The user default, 1.0 until the user sets one; always within 0 … 1 (a stored value that is not a
    // finite number reads as 1.0).
    double masterVolume() const;
    // Announces, stores the value held to 0 … 1, sends it on masterVolumePublisher() and hands the stored
    // volume to the remote-volume handler. A value that is not a finite number is ignored.
    void setMasterVolume(double volume);
    platform::Publisher<double> &masterVolumePublisher() { return m_masterVolumeSubject; }
    // Told each new master volume, for the remote pages; the program installs it once at start-up.
    static void setRemoteMasterVolumeHandler(std::function<void(double)> handler);

    const QString &statusMessage() const { return m_statusMessage; }
    void setStatusMessage(const QString &message);
    platform::Publisher<QString> &statusMessagePublisher() { return m_statusMessageSubject; }
    // Asks for a new message: one computation for every request within statusMessageCoalescingSeconds.
    void updateStatusMessage();
    // Computes the message now: "12 slides (t) - 3 selected (d)". Without a document or slideshow
    // controller the message keeps its text.
    void _updateStatusMessage();

    // Ends text editing in the document's window, as a click on the bar does.
    void resignFirstResponder() const;

    void documentWillClose() override;

    // The hosted bar, from the deferred set-up until the document closes.
    SVMacBottomBarView *bottomBarView() const;

protected:
    QWidget *loadView() override;
    void prepare() override;

private:
    void hostBottomBarView();
    void observeSelection();

    platform::Subject<> m_objectWillChange;
    HVRemoteValue<ViewMode> m_viewMode;
    HVRemoteValue<double> m_storyboardScale;
    HVRemoteValue<double> m_timelineScale;
    HVRemoteValue<bool> m_tracksExpanded;
    platform::Subject<double> m_masterVolumeSubject;
    QString m_statusMessage;
    platform::Subject<QString> m_statusMessageSubject;
    QPointer<QWidget> m_bottomBarView;
    // The selection subscriptions, one per document set.
    std::vector<platform::Cancellable> m_observers;
    std::shared_ptr<SVAuthoringSlideshowControllerDelegate> m_slideshowRelay;
};
