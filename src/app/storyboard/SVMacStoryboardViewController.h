#pragma once

#include "pane/SVMacDocumentViewController.h"

#include "SVMacStoryboardLayout.h"
#include "SVMacStoryboardRootView.h"
#include "SVStoryboardDrops.h"
#include "SVStoryboardHost.h"
#include "SVStoryboardPlayhead.h"
#include "SVStoryboardScene.h"
#include "SVStoryboardSelectionCommands.h"

#include "platform/foundation/Cancellable.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/widgets/HVMenuItemHandler.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QLabel;
class SVAudioObject;
class SVAuthoringSlideshowController;
class SVMacStoryboardAudioView;
class SVMacStoryboardLayerView;
class SVMacStoryboardPlayheadView;
class SVMacStoryboardSlideView;
class SVMediaObject;
class SVSlideObject;
class SVVisualObject;

// The storyboard pane: a scroll view over a root item that holds an item per slide (a column with its
// number and chapter, in the selection colour while selected), layer (or a blank cell for a slide without
// layers), audio object and transition, and the playhead line; placed by the layout of the view mode and
// its scale and rebuilt from the model in groups of 100 items per main-loop turn. A click selects the slide
// alone, Ctrl-click adds or removes it, Shift-click selects the slides from the last clicked range to it;
// each moves the playhead to the slide, as one discardable step "Selection". A click beyond the last slide
// clears the selection and puts the playhead after the end. The view mode, both scales and the scroll
// position travel with the document; each scale is also remembered as a preference.
//
// The pane keeps the view state and hears the show's changes; its parts do the rest: the scene (layout,
// items, rebuild), the playhead (the line, the label tracks, chapter folding), the drops (locations and
// their marks) and the selection commands (clicks, Edit and chapter commands, Quick Look).
class SVMacStoryboardViewController : public SVMacDocumentViewController,
                                      public SVMacStoryboardMetrics,
                                      private SVStoryboardHost {
public:
    using ViewMode = SVMacStoryboardViewMode;
    using LayoutScheduling = SVStoryboardScene::LayoutScheduling;
    using GestureState = SVMacStoryboardScrollView::GestureState;
    // The document's optional data entry of the view state, and its keys.
    static constexpr const char *optionalDataKey = "SVMacStoryboardViewController";
    // The least height of the storyboard's pane in its window, in points.
    static constexpr int minimumViewHeight = 100;

    SVMacStoryboardViewController();
    ~SVMacStoryboardViewController() override;

    void documentDidOpen(const std::exception_ptr &error) override;
    void documentWillSave() override;
    void documentWillClose() override;
    void setMode(SVControllerMode mode) override;

    // Whether the storyboard is the pane of its document's window: the window handed it the context of the
    // document it serves. A storyboard made on its own has none, and asks the window for nothing.
    bool isWindowPane() const;
    // The window's sidebar shows the options tab (an item's double click asks for it); nothing outside a window.
    void showOptionsSidebar() const;

    // ---- The parts ----
    SVStoryboardScene &scene() const { return *m_scene; }
    SVStoryboardPlayhead &playhead() const { return *m_playhead; }
    SVStoryboardDrops &drops() const { return *m_drops; }
    SVStoryboardSelectionCommands &selection() const { return *m_selection; }

    SVMacStoryboardScrollView *scrollView() const { return m_scrollView; }
    SVMacStoryboardRootView *rootView() const { return m_scrollView ? m_scrollView->rootView() : nullptr; }

    // ---- Scale and mode ----
    std::function<void()> didZoomHandler;
    // Each clamped to 0.25 … 1; a value that is not finite changes nothing. A change is written to the
    // preference of the mode ("defaultStoryboardScale", "defaultTimelineScale").
    double storyboardScale() const { return m_state.storyboardScale; }
    void setStoryboardScale(double scale);
    double timelineScale() const { return m_state.timelineScale; }
    void setTimelineScale(double scale);
    // The scale of the current view mode.
    double scale() const { return m_state.scale(); }
    void setScale(double scale);
    bool tracksExpanded() const { return m_state.tracksExpanded; }
    void setTracksExpanded(bool expanded);
    ViewMode viewMode() const { return m_state.mode; }
    void setViewMode(ViewMode mode);
    // The pinch: at its start the scale is remembered; each step sets it to (magnification × 0.5 + 1) times
    // that, within 0.25 … 1. Ctrl and the wheel give the same steps.
    void didZoom(GestureState state, double magnification);

    void didChangeSlideshow();
    void showLoadingWheel();
    void hideLoadingWheel();
    bool isLoadingWheelVisible() const { return m_loadingWheelVisible; }

    // The drag is over: no location is left, and the storyboard takes the keyboard when it is in a window.
    void dropEnded();
    // The drop mark along audio track 0, 1 or 2 from the first slide past the last, scrolled into sight;
    // none takes the drop marks away.
    void markAudioTrack(std::optional<int> track);
    void makeFirstResponder();

    // ---- What the window and the other panes ask of the parts ----
    HVMenuItemHandlers menuItemHandlers() const { return m_selection->menuItemHandlers(); }
    std::vector<std::shared_ptr<SVMediaObject>> selectedMediaObjects() const
    {
        return m_selection->selectedMediaObjects();
    }
    bool canDelete() const { return m_selection->canDelete(); }
    void deleteSelection() { m_selection->deleteSelection(); }
    void toggleQuicklookPanel() { m_selection->toggleQuicklookPanel(); }
    void movePlayheadToPlaybackPosition(qsizetype slideIndex, double fraction)
    {
        m_playhead->movePlayheadToPlaybackPosition(slideIndex, fraction);
    }
    void scrollPlayheadToVisible() { m_playhead->scrollPlayheadToVisible(); }
    // The media browser's "Reveal in Slideshow": selects, as one undoable step, every layer and audio item
    // whose medium has the identifier, slide by slide with the layers before the audio items, and moves the
    // playhead to the first slide among them, scrolled into view a turn later. An identifier that nothing
    // uses clears the selection and leaves the playhead.
    void revealObjects(const QString &mediaFileIdentifier);
    SVMacStoryboardPlayheadView *playheadView() const { return m_scene->playheadView(); }
    void invalidateHorizontalLayout(qsizetype startingAtSlideIndex)
    {
        m_scene->invalidateHorizontalLayout(startingAtSlideIndex);
    }
    QRectF layoutRect(qsizetype slideIndex) { return m_scene->layoutRect(slideIndex); }
    std::optional<std::pair<qsizetype, QRectF>> layoutRect(double x, bool clipToValidRange)
    {
        return m_scene->layoutRect(x, clipToValidRange);
    }
    void setLayoutScheduling(LayoutScheduling scheduling) { m_scene->setLayoutScheduling(scheduling); }
    void asyncRebuildViewHierarchy() { m_scene->asyncRebuildViewHierarchy(); }
    void _updateSubviewLayout(bool animated) { m_scene->_updateSubviewLayout(animated); }
    std::vector<SVMacStoryboardObjectView *> objectViews() const { return m_scene->objectViews(); }
    SVMacStoryboardSlideView *slideView(const std::shared_ptr<SVSlideObject> &slide) const
    {
        return m_scene->slideView(slide);
    }
    SVMacStoryboardLayerView *layerView(const std::shared_ptr<SVVisualObject> &layer) const
    {
        return m_scene->layerView(layer);
    }
    SVMacStoryboardAudioView *audioObjectView(const std::shared_ptr<SVAudioObject> &audio) const
    {
        return m_scene->audioObjectView(audio);
    }

protected:
    QWidget *loadView() override;
    void prepare() override;
    void cleanup() override;

private:
    class Relay;
    friend class Relay;

    // ---- SVStoryboardHost ----
    std::shared_ptr<SVDocument> storyboardDocument() const override { return document(); }
    std::shared_ptr<SVAuthoringSlideshowController> slideshowController() const override;
    SVMacStoryboardScrollView *storyboardScrollView() const override { return m_scrollView; }
    SVStoryboardViewState viewState() const override { return m_state; }
    void scheduleRefresh() override;
    void setLoadingWheelVisible(bool visible) override;
    std::shared_ptr<SVMacStoryboardViewController> itemOwner() const override;
    QString logName() const override { return instanceIdentifier(); }

    void makeScrollView(QWidget *parent);
    void setScaleOf(bool storyboard, double scale, bool remember);
    void didChangeScale(bool storyboard, bool remember);
    void refresh();
    void observeSlides(const std::vector<std::shared_ptr<SVSlideObject>> &slides);

    std::shared_ptr<SVStoryboardScene> m_scene;
    std::shared_ptr<SVStoryboardPlayhead> m_playhead;
    std::shared_ptr<SVStoryboardDrops> m_drops;
    // Where the strip stood before markAudioTrack scrolled a track into sight.
    std::optional<QPointF> m_scrollBeforeTrackMarks;
    std::shared_ptr<SVStoryboardSelectionCommands> m_selection;
    QPointer<SVMacStoryboardScrollView> m_scrollView;
    SVStoryboardViewState m_state;
    double m_initialScale = 1.0;
    QLabel *m_wheel = nullptr;
    bool m_loadingWheelVisible = false;
    std::shared_ptr<Relay> m_relay;
    platform::Cancellable m_scrollObservation;
    std::vector<platform::NotificationCenter::Token> m_selectionObservations;
    platform::NotificationCenter::Token m_revealObservation;
    // What each slide of the show is observed by: its own changes and those of the chapter it carries.
    struct SlideObservation {
        const void *chapter = nullptr;
        platform::Cancellable slide;
        platform::Cancellable chapterChanges;
    };
    std::unordered_map<const void *, SlideObservation> m_slideObservations;
    // The slides and chapters m_slideObservations observe, in order.
    std::vector<const void *> m_observedSlides;
    bool m_refreshScheduled = false;
};
