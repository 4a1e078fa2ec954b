#pragma once

#include "window/SVMacDocumentViewController.h"

#include "SVChapterCommands.h"

#include "platform/foundation/Cancellable.h"
#include "platform/foundation/ClosedRange.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/widgets/HVMenuItemHandler.h"

#include <QListWidget>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QListWidget;
class SVAudioObject;
class SVAuthoringSlideshowController;
class SVMacStoryboardQuickLook;
class SVMediaObject;
class SVStoryboardEditCommands;
class SVSlideObject;
class SVVisualObject;

// The storyboard pane: the slides of the show in order, each a cell in the window's colour theme with its
// number, duration and chapter, the selected slides highlighted and the playhead's slide marked. A click
// selects the slide alone, Ctrl-click adds or removes it, Shift-click selects the slides from the last
// clicked range to it; each moves the playhead to the slide, as one discardable step "Selection". A click
// beyond the last slide clears the selection and puts the playhead after the end. It also owns the chapter
// commands of the slides.
class SVMacStoryboardViewController : public SVMacDocumentViewController {
public:
    enum class ViewMode : int { storyboard = 0, timeline = 1 };

    SVMacStoryboardViewController();
    ~SVMacStoryboardViewController() override;

    // "edit.cut", "edit.copy", "edit.paste", "edit.paste-on-top", "edit.delete" (SVStoryboardEditCommands).
    HVMenuItemHandlers menuItemHandlers() const;

    // ---- Chapters of a slide ----
    // "Add…" for a slide without a chapter, "Remove" for one with a chapter.
    QString addRemoveChapterMenuItemTitle(const std::shared_ptr<SVSlideObject> &slide) const;
    void addRemoveChapter(const std::shared_ptr<SVSlideObject> &slide);
    bool canExpandAllChapters() const;
    void expandAllChapters();
    bool canCollapseAllChapters() const;
    void collapseAllChapters();
    // True when the slide has a current chapter.
    bool canShowChapterOptions(const std::shared_ptr<SVSlideObject> &slide) const;
    // The chapter options are not there yet: the slide is only brought into view.
    void showChapterOptions(const std::shared_ptr<SVSlideObject> &slide);
    bool canToggleChapter(const std::shared_ptr<SVSlideObject> &slide) const;
    void toggleChapter(const std::shared_ptr<SVSlideObject> &slide);
    // "Expand" for a collapsed current chapter, "Collapse" otherwise.
    QString toggleChapterMenuItemTitle(const std::shared_ptr<SVSlideObject> &slide) const;

    // ---- Layout ----
    void didChangeSlideshow();
    void invalidateHorizontalLayout(qsizetype startingAtSlideIndex);
    // During playback: the playhead at a slide and a fraction of it.
    void movePlayheadToPlaybackPosition(qsizetype slideIndex, double fraction);
    void updatePlayheadViewLayout();
    void scrollPlayheadToVisible();
    // The slide the playhead mark stands on, and how far into it (0 in authoring).
    qsizetype playheadSlideIndex() const { return m_playheadSlide; }
    double playheadFraction() const { return m_playheadFraction; }

    void showLoadingWheel();
    void hideLoadingWheel();
    bool isLoadingWheelVisible() const { return m_loadingWheelVisible; }

    // ---- Selection ----
    // The selected layers and audio items.
    std::vector<std::shared_ptr<SVMediaObject>> selectedMediaObjects() const;
    bool canDelete() const;
    // Deletes the selection through the authoring controller, asking first about locked items.
    void deleteSelection();

    // ---- Scale and mode ----
    std::function<void()> didZoomHandler;
    double storyboardScale() const { return m_storyboardScale; }
    void setStoryboardScale(double scale);
    double timelineScale() const { return m_timelineScale; }
    void setTimelineScale(double scale);
    bool tracksExpanded() const { return m_tracksExpanded; }
    void setTracksExpanded(bool expanded) { m_tracksExpanded = expanded; }
    ViewMode viewMode() const { return m_viewMode; }
    void setViewMode(ViewMode mode);

    // The pane draws no cells of its own for layers and audio items yet.
    QWidget *visualView(const SVVisualObject &) const { return nullptr; }
    QWidget *audioView(const SVAudioObject &) const { return nullptr; }
    // The preview window of the selected media (SVMacStoryboardQuickLook).
    void showQuicklookPanel();
    void toggleQuicklookPanel();

    // The texts of the rows as shown, for the pane's own checks.
    QStringList rowTexts() const;

    // A click on the slide at the row (none: below no slide) with the modifier keys held at its release.
    void slideClicked(int row, Qt::KeyboardModifiers modifiers);
    // The slides of the last click, where a Shift-click extends from; none before the first click.
    std::optional<platform::ClosedRange<qsizetype>> lastShiftSelectRange() const { return m_lastShiftSelectRange; }

protected:
    QWidget *loadView() override;
    void prepare() override;
    void cleanup() override;

private:
    class Relay;

    std::shared_ptr<SVAuthoringSlideshowController> controller() const;
    void scheduleRefresh();
    void refresh();
    void nameUndoAction(const QString &key);
    void setChaptersExpanded(bool expanded);
    // Over the pane's controller and its document's undo manager.
    SVChapterCommands chapterCommands() const;
    // Over the pane's document, telling problems through its window.
    SVStoryboardEditCommands editCommands() const;
    SVMacStoryboardQuickLook &quickLook();

    // Guarded: a refresh queued before the window closed may run once the list has gone with it.
    QPointer<QListWidget> m_list;
    QLabel *m_wheel = nullptr;
    std::shared_ptr<Relay> m_relay;
    std::shared_ptr<SVMacStoryboardQuickLook> m_quickLook;
    platform::Cancellable m_playheadObservation;
    std::vector<platform::NotificationCenter::Token> m_selectionObservations;
    std::vector<platform::Cancellable> m_slideObservations;
    bool m_refreshScheduled = false;
    bool m_refreshing = false;
    bool m_loadingWheelVisible = false;
    qsizetype m_playheadSlide = 0;
    double m_playheadFraction = 0.0;
    double m_storyboardScale = 1.0;
    double m_timelineScale = 1.0;
    bool m_tracksExpanded = true;
    ViewMode m_viewMode = ViewMode::storyboard;
    std::optional<platform::ClosedRange<qsizetype>> m_lastShiftSelectRange;
};
