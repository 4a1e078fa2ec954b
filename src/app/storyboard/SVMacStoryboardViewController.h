#pragma once

#include "window/SVMacDocumentViewController.h"

#include "SVChapterCommands.h"
#include "SVMacStoryboardDropLocation.h"
#include "SVMacStoryboardDropLocationView.h"
#include "SVMacStoryboardLayout.h"
#include "SVMacStoryboardObjectView.h"
#include "SVMacStoryboardRootView.h"

#include "platform/foundation/Cancellable.h"
#include "platform/foundation/ClosedRange.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/widgets/HVMenuItemHandler.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QVariantAnimation>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QLabel;
class SVChapterObject;
class SVAudioObject;
class SVAuthoringSlideshowController;
class SVMacStoryboardAudioView;
class SVMacStoryboardObjectView;
class SVMacStoryboardSlideView;
class SVMacStoryboardLayerView;
class SVMacStoryboardTransitionView;
class SVMacStoryboardPlayheadView;
class SVMacStoryboardQuickLook;
class HVSelectionController;
class SVMediaObject;
class SVModelObject;
class SVStoryboardEditCommands;
class SVSlideObject;
class SVVisualObject;

// The storyboard pane: a scroll view over a root item that holds an item per slide (a column with its
// number and chapter, in the selection colour while selected), layer (or a blank cell for a slide without
// layers), audio object and transition, and the playhead line; placed by the layout of the view mode and
// its scale and rebuilt from the model in groups of 100 items per main-loop turn. A click selects the slide
// alone, Ctrl-click adds or removes it, Shift-click selects the slides from the last clicked range to it;
// each moves the playhead to the slide, as one discardable step "Selection". A click beyond the last slide
// clears the selection and puts the playhead after the end. The view mode, both scales and the scroll
// position travel with the document; each scale is also remembered as a preference. It also owns the
// chapter commands of the slides.
class SVMacStoryboardViewController : public SVMacDocumentViewController, public SVMacStoryboardMetrics {
public:
    using ViewMode = SVMacStoryboardViewMode;
    // How layout requests run: throttled or coalesced on the main queue with the delay as interval, at once,
    // or not at all.
    struct LayoutScheduling {
        enum class Kind { throttled, coalesced, immediate, disabled };
        Kind kind = Kind::throttled;
        double delay = 0.016;
        static LayoutScheduling throttled(double delay) { return {Kind::throttled, delay}; }
        static LayoutScheduling coalesced(double delay) { return {Kind::coalesced, delay}; }
        static LayoutScheduling immediate() { return {Kind::immediate, 0.0}; }
        static LayoutScheduling disabled() { return {Kind::disabled, 0.0}; }
        bool operator==(const LayoutScheduling &) const = default;
    };
    // Thrown by a step of a rebuild that a newer rebuild has overtaken.
    enum class Error { abortRebuildViewHierarchy };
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

    // ---- Playhead, label tracks and chapter folding ----
    // During playback: the line at a slide and a fraction of it (clamped to 0 … 1), scrolled into view.
    void movePlayheadToPlaybackPosition(qsizetype slideIndex, double fraction);
    // The line at playheadViewPosition when set; else at the left edge of the playhead's slide, at the
    // padding in an empty show, or at the right edge of the last slide when the playhead is after it. The
    // triangle follows in the top label track.
    void updatePlayheadViewLayout();
    // Scrolls (over 0.25 s) so that the line stands 100 points in from the left edge, unless it is already
    // in sight and at least 100 points from both edges.
    void scrollPlayheadToVisible();
    // The slide the playback line last stood on, and how far into it (0 in authoring).
    qsizetype playheadSlideIndex() const { return m_playheadSlide; }
    double playheadFraction() const { return m_playheadFraction; }
    // A horizontal position that overrides where the line stands.
    std::optional<double> playheadViewPosition() const { return m_playheadViewPosition; }
    void setPlayheadViewPosition(std::optional<double> position);
    // The show's time at a position of the root view: each slide's rectangle spans its own duration; left
    // of the first slide the start, in a gap or past the last slide the end.
    double slideshowTime(double x);
    // Builds the line and its triangle; the rebuild calls it.
    void addPlayheadView();
    SVMacStoryboardLabelTrack *topLabelTrack() const { return m_topLabelTrack; }
    SVMacStoryboardLabelTrack *bottomLabelTrack() const { return m_bottomLabelTrack; }
    // The animated relayout after a chapter's expanded flag has changed: the slides from its start move,
    // its slides' labels and transitions fade, and the top labels are narrowed once the animation ends.
    void didToggleChapter(const std::shared_ptr<SVChapterObject> &chapter);
    void updateAlpha(const std::vector<std::shared_ptr<SVSlideObject>> &slides, bool isChapterExpanded);
    // The next layout pass writes the labels' texts anew from this slide on.
    void updateSlideLabels(qsizetype fromSlideIndex);
    std::optional<qsizetype> updateSlideLabelsStartIndex() const { return m_updateSlideLabelsStartIndex; }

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
    // Each clamped to 0.25 … 1; a value that is not finite changes nothing. A change is written to the
    // preference of the mode ("defaultStoryboardScale", "defaultTimelineScale").
    double storyboardScale() const { return m_storyboardScale; }
    void setStoryboardScale(double scale);
    double timelineScale() const { return m_timelineScale; }
    void setTimelineScale(double scale);
    // The scale of the current view mode.
    double scale() const { return m_viewMode == ViewMode::storyboard ? m_storyboardScale : m_timelineScale; }
    void setScale(double scale);
    bool tracksExpanded() const { return m_tracksExpanded; }
    void setTracksExpanded(bool expanded);
    ViewMode viewMode() const { return m_viewMode; }
    void setViewMode(ViewMode mode);
    // The pinch: at its start the scale is remembered; each step sets it to (magnification × 0.5 + 1) times
    // that, within 0.25 … 1. Ctrl and the wheel give the same steps.
    void didZoom(GestureState state, double magnification);
    // The instance getters of the class constants, for the current view mode.
    QSizeF visualViewSize() const { return SVMacStoryboardMetrics::visualViewSize(m_viewMode); }
    QSizeF audioViewSize() const { return SVMacStoryboardMetrics::audioViewSize(m_viewMode); }
    double trackGap() const { return SVMacStoryboardMetrics::trackGap(m_viewMode); }
    double horizontalPadding() const { return SVMacStoryboardMetrics::horizontalPadding(m_viewMode); }

    // ---- Drop locations ----
    using DropLocation = SVMacStoryboardDropLocation;
    using DropLocations = SVMacStoryboardDropLocations;
    // The storyboard as the drop-location computations read it: the current view mode and its sizes, the
    // slides' layout rectangles, the layer and audio bands and the cells of the scene.
    SVMacStoryboardDropGeometry dropGeometry();
    // The drop-location computations over the document's show and the current geometry.
    SVMacStoryboardDropLocator dropLocator();
    // Where the current drag would land, as the root view assigns it; each assignment brings the marks in
    // line with it.
    const DropLocations &dropLocations() const { return m_dropLocations; }
    void setDropLocations(const DropLocations &locations);
    // The mark of every location of dropLocations(), each a child of the root view.
    const QHash<DropLocation, QPointer<SVMacStoryboardDropMark>> &dropLocationLayers() const
    {
        return m_dropLocationLayers;
    }
    // Removes the marks of locations that left the set and adds marks for the new ones; the marks of
    // locations that stay are kept as they are.
    void updateDropLocationHighlights();
    // The drag is over: no location is left, and the storyboard takes the keyboard when it is in a window.
    void dropEnded();
    void makeFirstResponder();

    // ---- The scene ----
    SVMacStoryboardScrollView *scrollView() const { return m_scrollView; }
    SVMacStoryboardRootView *rootView() const { return m_scrollView ? m_scrollView->rootView() : nullptr; }
    LayoutScheduling layoutScheduling() const { return m_layoutScheduling; }
    void setLayoutScheduling(LayoutScheduling scheduling) { m_layoutScheduling = scheduling; }
    qsizetype visualTrackCount() const { return m_visualTrackCount; }
    qsizetype audioTrackCount() const { return m_audioTrackCount; }
    const QHash<QString, SVMacStoryboardObjectView *> &modelToViewMap() const { return m_modelToViewMap; }
    int rebuildViewHierarchyRequestCount() const { return m_rebuildViewHierarchyRequestCount; }
    SVMacStoryboardSlideView *firstSlideView() const { return m_firstSlideView; }
    SVMacStoryboardSlideView *lastSlideView() const { return m_lastSlideView; }
    SVMacStoryboardPlayheadView *playheadView() const { return m_playheadView; }

    // The layout of the slides (see SVMacStoryboardLayout), over the document's show.
    SVMacStoryboardLayout &layout();
    QRectF layoutRect(qsizetype slideIndex) { return layout().layoutRect(slideIndex); }
    std::optional<std::pair<qsizetype, QRectF>> layoutRect(double x, bool clipToValidRange)
    {
        return layout().layoutRect(x, clipToValidRange);
    }
    void invalidateHorizontalLayout();
    double verticalOffsetBetweenVisualViews() { return layout().verticalOffsetBetweenVisualViews(); }
    // Sets the root view's height from the track counts, then widens it to the slides (it never shrinks).
    void updateRootViewSize();
    // The first item of the root view, in stacking order from the bottom, that is a T and holds the point; the
    // items of the slide there are placed first.
    template <class T> T *findView(const QPointF &point)
    {
        placeViews(point.x(), point.x());
        for (SVMacStoryboardObjectView *view : objectViews()) {
            if (auto *found = dynamic_cast<T *>(view); found && view->contains(point))
                return found;
        }
        return nullptr;
    }
    // Every item of the root view, in stacking order from the bottom.
    std::vector<SVMacStoryboardObjectView *> objectViews() const;

    // A layout pass places (lays out and frames) only the items of the slides in sight or within one pane's
    // width of it, the audio items reaching there and the playhead; every other item is hidden and has no size
    // until a scroll, a resize or one of the calls below places it. The layout itself, the root view's size
    // and every answer computed from the layout cover the whole show.
    // Places the items of the slides whose columns meet the span of root view positions, and the audio items
    // reaching into it.
    void placeViews(double left, double right);
    void placeAll();
    // Places the item when it has not been placed for the current layout; answers it.
    template <class T> T *ensurePlaced(T *view)
    {
        if (view && !isPlaced(*view))
            placeView(*view);
        return view;
    }
    // Placed for the current layout (and shown).
    bool isPlaced(const SVMacStoryboardObjectView &view) const { return view.placement == m_placement; }

    SVMacStoryboardSlideView *slideView(const std::shared_ptr<SVSlideObject> &slide) const;
    SVMacStoryboardLayerView *layerView(const std::shared_ptr<SVVisualObject> &layer) const;
    SVMacStoryboardAudioView *audioObjectView(const std::shared_ptr<SVAudioObject> &audio) const;
    // The track of an audio object's tag: 10 music → 0, 20 effects and 25 video → 1, 30 narration → 2; a tag
    // outside 10 … 39 is clamped to the nearest track.
    static int audioTrackIndex(qint64 tag);

    // Throws the storyboard away and builds it again from the model, over later main-loop turns.
    void asyncRebuildViewHierarchy();
    bool shouldAbort(int requestNumber) const { return requestNumber < m_rebuildViewHierarchyRequestCount; }
    // A layout pass by the layout scheduling, or at once.
    void updateSubviewLayout(bool animated = false);
    void _updateSubviewLayout(bool animated);

    // The preview window of the selected media (SVMacStoryboardQuickLook).
    void showQuicklookPanel();
    void toggleQuicklookPanel();

    // The Edit commands over the pane's document, telling problems through its window.
    SVStoryboardEditCommands editCommands() const;

    // A click's selection of the objects at the slide column: Ctrl toggles them, Shift (with a remembered
    // range) selects the slides from that range to the column, else the objects become the selection. The
    // column alone (the span with Shift) becomes the remembered range.
    void modifySelection(const std::vector<std::shared_ptr<SVModelObject>> &objects, qsizetype clickedIndex,
                         Qt::KeyboardModifiers modifiers);
    // The slides of the last click, where a Shift-click extends from; none before the first click.
    std::optional<platform::ClosedRange<qsizetype>> lastShiftSelectRange() const { return m_lastShiftSelectRange; }

protected:
    QWidget *loadView() override;
    void prepare() override;
    void cleanup() override;

private:
    class Relay;
    friend class Relay;
    struct Rebuild;

    void makeScrollView(QWidget *parent);
    void setStoryboardScale(double scale, bool remember);
    void setTimelineScale(double scale, bool remember);
    void setScaleOf(bool storyboard, double scale, bool remember);
    void didChangeScale(bool storyboard, bool remember);
    void resetLayoutGuides();
    void applyPendingScrollPosition();
    void setAnimationFixPoint();
    void enforceAnimationFixPoint();
    // Drops the fix point 0.25 seconds after the last request.
    void clearAnimationFixPointSoon();
    QRectF frameOf(SVMacStoryboardObjectView &view);
    // What one placing of items reads once.
    struct Placing {
        ViewMode mode = ViewMode::storyboard;
        double scale = 1.0;
        bool animated = false;
        // Items placed in this pass of the layout move from their frame; the others were hidden.
        quint64 upToDate = 0;
        // The slides' rectangles of the pass before: a hidden item that comes into sight in an animated pass
        // moves in from where its slide stood then.
        const std::vector<QRectF> *before = nullptr;
        // Animated moves are for what is in sight now or was before the pass, widened by a pane each side.
        QRectF sight;
        // Label texts are written anew from this slide on (and on every item that was not up to date).
        std::optional<qsizetype> labelsFrom;
    };
    Placing placing(bool animated) const;
    void place(SVMacStoryboardObjectView &view, const Placing &placing);
    void placeView(SVMacStoryboardObjectView &view);
    // The index of the slide an item belongs to (an audio item's first slide).
    std::optional<qsizetype> slideIndexOf(SVMacStoryboardObjectView &view) const;
    // Places the items of the slides first … last that are not placed yet, and the audio items reaching into
    // them; true when one was.
    bool placeSlides(qsizetype first, qsizetype last, const Placing &placing);
    // The root view's x span in sight, widened by the pane's width on each side.
    std::pair<double, double> spanNearSight() const;
    // The first and the last index of the slides whose items a layout pass now would place: those near sight.
    std::optional<std::pair<qsizetype, qsizetype>> slidesNearSight();
    void placeViewsInSight();
    // Hides again what a scroll has left far behind: what stays placed, shown and painted is what lies near
    // the span from left to right, however far the user scrolls.
    void retireViewsOutOfSight(double left, double right);
    void setStale(SVMacStoryboardObjectView &view);
    void showLabels(SVMacStoryboardSlideView &tile, bool shown);
    // The first and the last slide index an audio item spans, by the tiles of its slides.
    std::optional<std::pair<qsizetype, qsizetype>> slideSpan(const SVMacStoryboardAudioView &view) const;
    void configure(SVMacStoryboardObjectView &view, const std::shared_ptr<SVModelObject> &object,
                   const std::shared_ptr<HVSelectionController> &selection, double z);
    // Where a layer cell stacks: higher layers above lower ones, an earlier slide's cells above a later
    // slide's (whose strips at the shared edge they would otherwise take).
    static double visualZ(qsizetype row, qsizetype slideIndex);
    // Stacks the cell by where its layer and slide are now: a cell made for a slide that was moved or put in
    // keeps the order of the slides.
    static void restack(SVMacStoryboardLayerView &cell);
    void mapView(const QString &key, SVMacStoryboardObjectView *view);
    void removeView(const QString &key);
    SVMacStoryboardSlideView *addSlideView(const std::shared_ptr<SVSlideObject> &slide);
    void addVisualViews(const std::shared_ptr<SVSlideObject> &slide);
    void addAudioView(const std::shared_ptr<SVAudioObject> &audio);
    void addTransitionView(const std::shared_ptr<SVSlideObject> &slide);
    void removeViews(const std::shared_ptr<SVSlideObject> &slide);
    // Every item of the root view, taken off the controller's lists but left under the root view.
    std::vector<SVMacStoryboardObjectView *> takeAllSubviews();
    void runRebuildStep(const std::shared_ptr<Rebuild> &rebuild, size_t step);
    void finishRebuild(const std::shared_ptr<Rebuild> &rebuild, bool aborted);
    void didInsertSlide(const std::shared_ptr<SVSlideObject> &slide, qsizetype index);
    void willRemoveSlide(const std::shared_ptr<SVSlideObject> &slide, qsizetype index);
    void didChangeLayers(const std::shared_ptr<SVSlideObject> &slide, const std::shared_ptr<SVVisualObject> &layer,
                         bool inserted);
    void didChangeAudio(const std::shared_ptr<SVAudioObject> &audio, bool inserted);
    void scheduleBurstRelayout(qsizetype index, const QString &kind);

    std::shared_ptr<SVAuthoringSlideshowController> controller() const;
    void scheduleRefresh();
    void refresh();
    void observeSlides(const std::vector<std::shared_ptr<SVSlideObject>> &slides);
    void nameUndoAction(const QString &key);
    void setChaptersExpanded(bool expanded);
    // Over the pane's controller and its document's undo manager.
    SVChapterCommands chapterCommands() const;
    SVMacStoryboardQuickLook &quickLook();

    void makeLabelTracks();
    void layOutLabelTracks(bool animated);
    void placeLabelTracks();
    platform::Cancellable observeChapter(const std::shared_ptr<SVChapterObject> &chapter);
    double playheadLineX();

    QPointer<SVMacStoryboardLabelTrack> m_topLabelTrack;
    QPointer<SVMacStoryboardLabelTrack> m_bottomLabelTrack;
    std::optional<double> m_playheadViewPosition;
    std::optional<qsizetype> m_updateSlideLabelsStartIndex;
    // Where the line stands now.
    double m_playheadX = 0.0;
    QPointer<QVariantAnimation> m_scrollAnimation;

    // ---- Drop locations ----
    // The mark of one location: the fallback (an empty rectangle) when what it needs is missing.
    SVMacStoryboardDropMark *layer(const DropLocation &location);
    // The width by which the transition into slide i overlaps its first layer's cell (or its blank cell).
    double transitionOffset(qsizetype slideIndex) const;
    DropLocations m_dropLocations;
    QHash<DropLocation, QPointer<SVMacStoryboardDropMark>> m_dropLocationLayers;

    QLabel *m_wheel = nullptr;
    std::shared_ptr<Relay> m_relay;
    std::shared_ptr<SVMacStoryboardQuickLook> m_quickLook;
    platform::Cancellable m_playheadObservation;
    platform::Cancellable m_scrollObservation;
    std::vector<platform::NotificationCenter::Token> m_selectionObservations;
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
    bool m_refreshing = false;
    bool m_loadingWheelVisible = false;
    qsizetype m_playheadSlide = 0;
    double m_playheadFraction = 0.0;
    double m_storyboardScale = 1.0;
    double m_timelineScale = 1.0;
    bool m_tracksExpanded = true;
    ViewMode m_viewMode = ViewMode::storyboard;
    std::optional<platform::ClosedRange<qsizetype>> m_lastShiftSelectRange;

    QPointer<SVMacStoryboardScrollView> m_scrollView;
    SVMacStoryboardLayout m_layout;
    SVMacStoryboardLayout::Guides m_guides;
    LayoutScheduling m_layoutScheduling;
    QHash<QString, SVMacStoryboardObjectView *> m_modelToViewMap;
    SVMacStoryboardSlideView *m_firstSlideView = nullptr;
    SVMacStoryboardSlideView *m_lastSlideView = nullptr;
    SVMacStoryboardPlayheadView *m_playheadView = nullptr;
    // Counts the layout passes; an item whose placement is behind it is hidden (see placeViews).
    quint64 m_placement = 1;
    // The items placed for the current pass, and every audio item.
    std::vector<QPointer<SVMacStoryboardObjectView>> m_placedViews;
    std::vector<QPointer<SVMacStoryboardAudioView>> m_audioViews;
    // The slides' rectangles as the last pass placed them.
    std::vector<QRectF> m_placedRects;
    // While a pass places: the scrolls it makes place nothing themselves.
    bool m_placing = false;
    qsizetype m_visualTrackCount = 0;
    qsizetype m_audioTrackCount = 3;
    int m_rebuildViewHierarchyRequestCount = 0;
    // From a rebuild's request until the newest one has finished.
    bool m_rebuilding = false;
    // The smallest slide index a burst of inserts or removals changed, until its one relayout has run.
    std::optional<qsizetype> m_burstStartIndex;
    // The scroll position a document was opened with, applied once its storyboard has been built.
    std::optional<QPointF> m_pendingScrollPosition;
    // The slide kept in place while the scale or the mode changes, and where its centre was in the window.
    struct AnimationFixPoint {
        QString slideUUID;
        double windowCenterX = 0.0;
    };
    std::optional<AnimationFixPoint> m_animationFixPoint;
    double m_initialScale = 1.0;
};
