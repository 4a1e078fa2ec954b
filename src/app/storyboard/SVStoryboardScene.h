#pragma once

#include "SVMacStoryboardLayout.h"
#include "SVMacStoryboardObjectView.h"
#include "SVStoryboardHost.h"

#include <QHash>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class HVSelectionController;
class SVAudioObject;
class SVChapterObject;
class SVMacStoryboardAudioView;
class SVMacStoryboardLabelTrack;
class SVMacStoryboardLayerView;
class SVMacStoryboardPlayheadView;
class SVMacStoryboardSlideView;
class SVModelObject;
class SVSlideObject;
class SVVisualObject;

// What the scene asks of what stands over its slides (the label tracks and the playhead line): the tracks
// a tile's labels and divider go into, the line's place, and word of a finished layout pass, of a new
// playhead item and of a chapter a tile has folded or unfolded.
class SVStoryboardSceneOverlay {
public:
    virtual ~SVStoryboardSceneOverlay() = default;
    virtual SVMacStoryboardLabelTrack *topLabelTrack() const = 0;
    virtual SVMacStoryboardLabelTrack *bottomLabelTrack() const = 0;
    // Where the playhead line stands, as a position of the root view.
    virtual double playheadX() const = 0;
    // A rebuild has made the playhead item (placed in every layout): its handle goes into the top track.
    virtual void didAddPlayheadView(SVMacStoryboardPlayheadView &playhead) = 0;
    // A layout pass has placed the items: the label tracks and the line follow.
    virtual void sceneDidLayOut(bool animated) = 0;
    virtual void didToggleChapter(const std::shared_ptr<SVChapterObject> &chapter) = 0;
};

// The storyboard's scene: the layout of the slides over the document's show, the items of the root view
// (one per slide, layer or blank cell, audio object and transition, and the playhead), their rebuild from
// the model over later main-loop turns and their answers to the model's changes, and the layout passes that
// place them. A layout pass places (lays out and frames) only the items of the slides in sight or within one
// pane's width of it, the audio items reaching there and the playhead; every other item is hidden and has no
// size until a scroll, a resize or placeViews places it. The layout itself, the root view's size and every
// answer computed from the layout cover the whole show.
class SVStoryboardScene : public SVMacStoryboardMetrics, public std::enable_shared_from_this<SVStoryboardScene> {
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

    explicit SVStoryboardScene(SVStoryboardHost &host);
    void setOverlay(SVStoryboardSceneOverlay *overlay) { m_overlay = overlay; }
    // Reads the show's slides, chapters and checkpoint times weakly from the host's document.
    void prepare();

    // ---- Layout ----
    // The layout of the slides (see SVMacStoryboardLayout), over the document's show and the view state.
    SVMacStoryboardLayout &layout();
    QRectF layoutRect(qsizetype slideIndex) { return layout().layoutRect(slideIndex); }
    std::optional<std::pair<qsizetype, QRectF>> layoutRect(double x, bool clipToValidRange)
    {
        return layout().layoutRect(x, clipToValidRange);
    }
    void invalidateHorizontalLayout();
    // From the slide on; the strip is drawn again.
    void invalidateHorizontalLayout(qsizetype startingAtSlideIndex);
    double verticalOffsetBetweenVisualViews() { return layout().verticalOffsetBetweenVisualViews(); }
    // The bands of the last layout pass (or rebuild).
    const SVMacStoryboardLayout::Guides &guides() const { return m_guides; }
    void resetLayoutGuides();
    // Sets the root view's height from the track counts, then widens it to the slides (it never shrinks but
    // once after fitWidthToSlides).
    void updateRootViewSize();
    // The next root view size is the width the slides need, narrower than before where they need less: the
    // view mode or the scale changed.
    void fitWidthToSlides() { m_fitsWidthToSlides = true; }
    LayoutScheduling layoutScheduling() const { return m_layoutScheduling; }
    void setLayoutScheduling(LayoutScheduling scheduling) { m_layoutScheduling = scheduling; }
    // What a change asks of the layout pass it leads to: whether it may have moved the slides' edges.
    enum class Widths { mayChange, unchanged };
    // A layout pass by the layout scheduling, or at once. It places the slides anew unless every change
    // that asked for it since the last scheduled pass kept their widths.
    void updateSubviewLayout(bool animated = false, Widths widths = Widths::mayChange);
    // A slide is about to change itself (its duration, its chapter, its layers): its labels and the pass
    // after it, which looks again at its chapter only.
    void slideWillChange(const std::shared_ptr<SVSlideObject> &slide);
    // A layout pass now, with the slides placed anew.
    void _updateSubviewLayout(bool animated) { layOutSubviews(animated, Widths::mayChange); }
    // The next layout pass writes the labels' texts anew from this slide on.
    void updateSlideLabels(qsizetype fromSlideIndex);
    std::optional<qsizetype> updateSlideLabelsStartIndex() const { return m_updateSlideLabelsStartIndex; }
    // Keeps the slide at the playhead (or in the middle of what is in sight) where it stands in the window
    // while the scale or the mode changes, until 0.25 seconds after the last request.
    void setAnimationFixPoint();
    bool hasAnimationFixPoint() const { return m_animationFixPoint.has_value(); }
    void clearAnimationFixPoint() { m_animationFixPoint.reset(); }
    // The scroll position a document was opened with, applied once its storyboard has been built.
    std::optional<QPointF> pendingScrollPosition() const { return m_pendingScrollPosition; }
    // Applied at once with a layout pass when the storyboard stands, else when its rebuild has finished.
    void setPendingScrollPosition(const QPointF &position);

    // ---- Items ----
    qsizetype visualTrackCount() const { return m_visualTrackCount; }
    qsizetype audioTrackCount() const { return m_audioTrackCount; }
    const QHash<QString, SVMacStoryboardObjectView *> &modelToViewMap() const { return m_modelToViewMap; }
    SVMacStoryboardSlideView *firstSlideView() const { return m_firstSlideView; }
    SVMacStoryboardSlideView *lastSlideView() const { return m_lastSlideView; }
    SVMacStoryboardPlayheadView *playheadView() const { return m_playheadView; }
    SVMacStoryboardSlideView *slideView(const std::shared_ptr<SVSlideObject> &slide) const;
    SVMacStoryboardLayerView *layerView(const std::shared_ptr<SVVisualObject> &layer) const;
    SVMacStoryboardAudioView *audioObjectView(const std::shared_ptr<SVAudioObject> &audio) const;
    SVMacStoryboardBlankView *blankView(const SVSlideObject &slide) const;
    // The track of an audio object's tag: 10 music → 0, 20 effects and 25 video → 1, 30 narration → 2; a tag
    // outside 10 … 39 is clamped to the nearest track.
    static int audioTrackIndex(qint64 tag);
    // Every item of the root view, in stacking order from the bottom.
    std::vector<SVMacStoryboardObjectView *> objectViews() const;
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
    // The frame the current layout gives the item.
    QRectF frameOf(SVMacStoryboardObjectView &view);

    // ---- Placing ----
    // Places the items of the slides whose columns meet the span of root view positions, and the audio items
    // reaching into it.
    void placeViews(double left, double right);
    void placeAll();
    // Places what a scroll has brought near sight and hides what it has left far behind.
    void placeViewsInSight();
    // Places the item when it has not been placed for the current layout; answers it.
    template <class T> T *ensurePlaced(T *view)
    {
        if (view && !isPlaced(*view))
            placeView(*view);
        return view;
    }
    // Placed for the current layout (and shown).
    bool isPlaced(const SVMacStoryboardObjectView &view) const { return view.placement == m_placement; }
    // Shows or hides the tile's labels in the tracks (a label that has faded out stays hidden).
    static void showLabels(SVMacStoryboardSlideView &tile, bool shown);

    // ---- Rebuild and the model's changes ----
    // Throws the storyboard away and builds it again from the model, over later main-loop turns.
    void asyncRebuildViewHierarchy();
    bool shouldAbort(int requestNumber) const { return requestNumber < m_rebuildViewHierarchyRequestCount; }
    int rebuildViewHierarchyRequestCount() const { return m_rebuildViewHierarchyRequestCount; }
    bool isRebuilding() const { return m_rebuilding; }
    void didInsertSlide(const std::shared_ptr<SVSlideObject> &slide, qsizetype index);
    void willRemoveSlide(const std::shared_ptr<SVSlideObject> &slide, qsizetype index);
    void didChangeLayers(const std::shared_ptr<SVSlideObject> &slide, const std::shared_ptr<SVVisualObject> &layer,
                         bool inserted);
    void didChangeAudio(const std::shared_ptr<SVAudioObject> &audio, bool inserted);
    // Forgets every item without deleting one: they go with the scroll view.
    void forgetItems();

private:
    struct Rebuild;
    class ItemGroup;
    // The kinds of items that hang from groups of slides (audio items and the playhead hang from the root
    // view itself).
    enum class GroupKind { tiles = 0, cells = 1, transitions = 2 };
    // What one placing of items reads once.
    struct Placing {
        ViewMode mode = ViewMode::storyboard;
        double scale = 1.0;
        bool tracksExpanded = true;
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

    std::shared_ptr<SVAuthoringSlideshowController> controller() const { return m_host.slideshowController(); }
    std::shared_ptr<SVDocument> document() const { return m_host.storyboardDocument(); }
    QString instanceIdentifier() const { return m_host.logName(); }
    SVStoryboardViewState state() const { return m_host.viewState(); }
    SVMacStoryboardRootView *rootView() const { return m_host.storyboardRootView(); }
    SVMacStoryboardScrollView *scrollView() const { return m_host.storyboardScrollView(); }
    void applyPendingScrollPosition();
    void enforceAnimationFixPoint();
    // Drops the fix point 0.25 seconds after the last request.
    void clearAnimationFixPointSoon();
    // The pass a scheduled request leads to, taking what the requests since the last one asked.
    void layOutPendingSubviews(bool animated);
    void layOutSubviews(bool animated, Widths widths);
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
    // Hides again what a scroll has left far behind: what stays placed, shown and painted is what lies near
    // the span from left to right, however far the user scrolls.
    void retireViewsOutOfSight(double left, double right);
    void setStale(SVMacStoryboardObjectView &view);
    void hideOverlappingLabels();
    // The first and the last slide index an audio item spans, by the tiles of its slides.
    std::optional<std::pair<qsizetype, qsizetype>> slideSpan(const SVMacStoryboardAudioView &view) const;
    // Gives the item its model object, selection and stacking and puts it under `parent` (a group of its
    // slide's, or the root view).
    void configure(SVMacStoryboardObjectView &view, const std::shared_ptr<SVModelObject> &object,
                   const std::shared_ptr<HVSelectionController> &selection, double z, QGraphicsItem *parent);
    // The group of the kind that the slide's items hang from: its tile's, or for a new tile the group of the
    // slide before it (else after it) in a standing storyboard, and of its index in a rebuild.
    QGraphicsItem *groupOf(GroupKind kind, const std::shared_ptr<SVSlideObject> &slide);
    ItemGroup &group(GroupKind kind, int number);
    // Shows the group the item hangs from; a group with no item shown is hidden, so that a paint and the
    // sorting of items into their stacking order pass over it whole.
    void showGroupOf(const SVMacStoryboardObjectView &view);
    void checkGroupOf(const SVMacStoryboardObjectView &view);
    // Hides the groups asked to be checked that have no item shown any more.
    void hideEmptyGroups();
    // Where a layer cell stacks: higher layers above lower ones, an earlier slide's cells above a later
    // slide's (whose strips at the shared edge they would otherwise take).
    static double visualZ(qsizetype row, qsizetype slideIndex);
    // Stacks the cell by where its layer and slide are now: a cell made for a slide that was moved or put in
    // keeps the order of the slides.
    static void restack(SVMacStoryboardLayerView &cell);
    void mapView(const QString &key, SVMacStoryboardObjectView *view);
    void removeView(const QString &key);
    void addPlayheadView();
    SVMacStoryboardSlideView *addSlideView(const std::shared_ptr<SVSlideObject> &slide);
    void addVisualViews(const std::shared_ptr<SVSlideObject> &slide);
    void addBlankView(const std::shared_ptr<SVSlideObject> &slide);
    void addAudioView(const std::shared_ptr<SVAudioObject> &audio);
    void addTransitionView(const std::shared_ptr<SVSlideObject> &slide);
    void removeViews(const std::shared_ptr<SVSlideObject> &slide);
    // Every item of the root view, taken off the scene's lists but left under the root view: the groups first,
    // then the items in their stacking order.
    std::vector<QGraphicsItem *> takeAllSubviews();
    void runRebuildStep(const std::shared_ptr<Rebuild> &rebuild, size_t step);
    void finishRebuild(const std::shared_ptr<Rebuild> &rebuild, bool aborted);
    void scheduleBurstRelayout(qsizetype index, const QString &kind);

    SVStoryboardHost &m_host;
    SVStoryboardSceneOverlay *m_overlay = nullptr;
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
    // The groups of each kind by their number, and those to check once the current placing is over.
    std::vector<ItemGroup *> m_groups[3];
    std::vector<ItemGroup *> m_groupsToCheck;
    // The slides' rectangles as the last pass placed them.
    std::vector<QRectF> m_placedRects;
    // While a pass places: the scrolls it makes place nothing themselves.
    bool m_placing = false;
    bool m_fitsWidthToSlides = false;
    std::optional<qsizetype> m_updateSlideLabelsStartIndex;
    qsizetype m_visualTrackCount = 0;
    qsizetype m_audioTrackCount = 3;
    int m_rebuildViewHierarchyRequestCount = 0;
    // From a rebuild's request until the newest one has finished.
    bool m_rebuilding = false;
    // The smallest slide index a burst of inserts or removals changed, until its one relayout has run.
    std::optional<qsizetype> m_burstStartIndex;
    // What the changes since the last scheduled pass asked of the next one; none when none asked.
    std::optional<Widths> m_pendingWidths;
    // The slides that changed themselves since the last pass.
    std::vector<std::weak_ptr<SVSlideObject>> m_changedSlides;
    std::optional<QPointF> m_pendingScrollPosition;
    // The slide kept in place while the scale or the mode changes, and where its centre was in the window.
    struct AnimationFixPoint {
        QString slideUUID;
        double windowCenterX = 0.0;
    };
    std::optional<AnimationFixPoint> m_animationFixPoint;
};
