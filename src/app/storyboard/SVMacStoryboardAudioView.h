#pragma once

#include "SVMacStoryboardObjectView.h"

#include "platform/foundation/Cancellable.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class SVAudioMarker;
class SVAudioMarkerLayer;
class SVAudioObject;
class SVAudioWaveformBuffer;
class SVPointLayer;
class SVShapeLayer;
class SVTransitionObject;
class SVWaveformSegmentLayer;

namespace platform {
class Layer;
}

// An audio item on its track, from the slide where it starts to the one where it ends: a box in the fill
// colour with the item's name, its alert icons, a striped band where its file runs out before the item ends
// and, in the timeline mode, its waveform, cut into one segment per slide it spans so that each slide's
// stretch is built, dimmed and kept on its own.
//
// The rectangles below are upward (y grows from the item's bottom edge); SVMacStoryboardLayerView::upwardToQt
// turns them into the item's downward coordinates for painting and hit tests. The segments' rectangles span
// the item's full height and read the same both ways.
class SVMacStoryboardAudioView : public SVMacStoryboardObjectView {
public:
    // One slide's stretch of the item: where it lies in the item (x from the item's left edge, reaching
    // beyond the item where the slide's sound plays outside it: drawing clips to the item), the file times
    // playing at its ends and their waveform sample indexes. Two segments are equal when their sample ranges
    // are.
    struct Segment {
        qsizetype slideIndex = 0;
        bool isExpanded = true;
        QRectF rect;
        double tmin = 0.0;
        double tmax = 0.0;
        int64_t imin = 0;
        int64_t imax = 0;
        double requestedSampleRate = 1.0;
        bool operator==(const Segment &other) const { return imin == other.imin && imax == other.imax; }
    };

    explicit SVMacStoryboardAudioView(QGraphicsItem *parent = nullptr);
    ~SVMacStoryboardAudioView() override;

    std::shared_ptr<SVAudioObject> audioObject() const;
    std::shared_ptr<SVTransitionObject> incomingTransitionObject() const;
    std::shared_ptr<SVTransitionObject> outgoingTransitionObject() const;
    // The item's yellow (fades and volume curve).
    static QColor yellow();

    // ---- Layout ----
    // Points per second of show time in the timeline: the storyboard's timeline scale times its points per
    // second, to the nearest whole number; 0 without a storyboard.
    double timescale() const;
    // Where the item's left edge stands right of its first slide's left edge, and its right edge right of its
    // last slide's left edge, for the last layout's mode: half a track gap in (storyboard), or the fade-in
    // offset and the end of the fade-out (timeline; 0 at a slide of a collapsed chapter).
    std::pair<double, double> checkpointOffsets() const;
    // The item's frame in the root view for its first and last slides' layout rectangles and the audio band's
    // top; `endsAtLast` is false when the item runs to the end of the show (its last slide is not one it ends
    // at but one it fills).
    QRectF layoutFrame(const QRectF &firstSlide, const QRectF &lastSlide, bool endsAtLast, double bandTop) const;
    // Stores the state, starts observing the item on the first layout with one and recomputes the segments.
    void updateLayout(ViewMode mode, bool tracksExpanded, double scale, bool animated) override;

    // ---- Label, icons and warning (upward rectangles in the item's bounds) ----
    // "♫" (or "❌" on a muted track), a blank and the item's name, else the name of its file.
    QString labelText() const;
    // The label's left end: `inset` past the item's left edge, or past the visible left edge of an item
    // partly scrolled out of sight, never closer than 2 points to the item's right end.
    double labelOffset(double inset) const;
    double labelAlpha() const;
    QRectF nameRect() const;
    enum class AlertIcon { none, lock, warning, error };
    AlertIcon alertIcon() const;
    QRectF alertIconRect1() const;
    QRectF alertIconRect2() const;
    QRectF leftEdgeRect() const;
    QRectF rightEdgeRect() const;
    // The show time the item covers, from its fade-in to the end of its fade-out; 0 without a document, and
    // when its first slide lies outside the show's checkpoints.
    double minimumRequiredDuration() const;
    // The file (trimmed, not looping) cannot fill the item; false while its duration is not known.
    bool showMediaDurationWarning() const;
    // The part of the item after its file's end: empty at the right edge while there is no warning.
    QRectF durationWarningRect() const;
    // The media duration warning written back without an undo step; worse states stay. The item evaluates
    // itself 0.1 s after the last change that matters.
    void updateAuthoringState();

    // ---- Waveform ----
    const std::vector<Segment> &segments() const { return m_segments; }
    // Also notes whether the sample ranges changed.
    void setSegments(std::vector<Segment> segments);
    bool segmentsDidChange() const { return m_segmentsDidChange; }
    const std::shared_ptr<SVAudioWaveformBuffer> &audioWaveform() const { return m_audioWaveform; }
    // The item's file could not be read: it is not asked for again until the item gets another file.
    bool waveformLoadFailed() const { return m_waveformLoadFailed; }
    // In the timeline mode: makes the buffer of the item's file and asks it (0.25 s after the last request)
    // to load at the timeline's points per second when its rate is 1 or more off.
    void updateAudioWaveform();
    // Recomputes the segments for the last layout's state.
    void updateAudioWaveformSegments();
    void updateAudioWaveformSegments(double incomingCheckpointOffset, double outgoingCheckpointOffset);
    // The segment layers, one per segment, in order.
    std::vector<SVWaveformSegmentLayer *> waveformSegmentLayers() const;
    // The segment whose time range holds the file time, and the sample there; none for a time that is no
    // finite number or lies in no segment.
    std::optional<std::pair<Segment, int64_t>> waveformSegment(double t) const;

    // ---- Fades and volume curve (upward, in the item's bounds), shown while selected in the timeline ----
    // Length in points of a fade of the duration: at the timescale, 0 where the item's first (last) segment
    // lies in a collapsed chapter, never beyond the item.
    double fadeinDistance(double seconds) const;
    double fadeoutDistance(double seconds) const;
    // Rebuild the shaded ramp at each end and its square handle (none while the fade is automatic).
    void updateFadein();
    void updateFadeout();
    // Rebuild the polyline through the envelope's points, flat beyond the outermost ones, and a disc handle
    // per point inside the item.
    void updateVolumeEnvelope();
    // 1 while the item is selected in the timeline, else 0.
    double fadesAndVolumeAlpha() const;
    // The handles' frames: the fade-in's grown by 2; zero rectangles without handles.
    QRectF fadeinControlPointRect() const;
    QRectF fadeoutControlPointRect() const;
    const std::shared_ptr<SVShapeLayer> &fadeinLayer() const { return m_fadeinLayer; }
    const std::shared_ptr<SVShapeLayer> &fadeoutLayer() const { return m_fadeoutLayer; }
    const std::shared_ptr<SVShapeLayer> &volumeLayer() const { return m_volumeLayer; }
    std::vector<SVPointLayer *> volumeEnvelopePointLayers() const;
    // Where a file time is drawn, at k points a second past the segments: whether its segment is expanded
    // and the whole-point x; (false, 0) without segments or at the last segment's end, (false, NaN) for a time
    // that is no finite number. A segment that shows no time holds none.
    std::pair<bool, double> x(double t, double k) const;
    // The file time drawn at an x of the item, k points a second before the first segment or past the last.
    double time(double x, double k) const;

    // ---- Gestures (SVMacStoryboardAudioViewGestures.cpp) ----
    // Fills the list of authoring gestures, in the order they are tried.
    void prepare();
    // The edge drags: in the storyboard mode an edge jumps from slide tile to slide tile, in the timeline
    // mode it follows the pointer and becomes a slide and an offset in seconds on release. Each completed
    // drag is one undo step "Lifetime". None without a document with an authoring controller, a storyboard
    // or an audio object.
    std::optional<SVMacGesture> dragLeftEdgeStoryboard();
    std::optional<SVMacGesture> dragRightEdgeStoryboard();
    std::optional<SVMacGesture> dragLeftEdgeTimeline();
    std::optional<SVMacGesture> dragRightEdgeTimeline();
    // Adds blank slides at the end of the show (or removes superfluous ones) so that the item ends on a slide,
    // and brings the checkpoints and the slides' layout up to date.
    void extendSlideshowAsNeeded();
    // While the right edge is dragged in the timeline the root view keeps its width, growing by the margin
    // each time the pointer (in root view coordinates) comes within the margin of its right end.
    void beginOverridingRootViewWidth();
    void overrideRootViewWidth(const QPointF &point, double margin = 100.0);
    void endOverridingRootViewWidth();
    std::optional<double> overrideRootViewWidthValue() const { return m_overrideRootViewWidth; }

    // ---- Fade and volume handles (SVMacStoryboardAudioViewHandles.cpp) ----
    // In the timeline, on a selected unlocked item: the fade handles' drags change the fade durations (the
    // item's end stays where it is) and are undone as "Fadein Duration" and "Fadeout Duration"; a Ctrl-click
    // adds a volume point and drags it, a Ctrl-click on a point of a curve with more than one removes it, a
    // plain drag moves a point between its neighbours (all "Volume"; Alt lets the volume rise up to 10). None
    // without a storyboard or an audio object.
    std::optional<SVMacGesture> dragFadein();
    std::optional<SVMacGesture> dragFadeout();
    std::optional<SVMacGesture> addVolumeControlPoint();
    std::optional<SVMacGesture> deleteVolumeControlPoint();
    std::optional<SVMacGesture> dragVolumeControlPoint();
    // A point of the root view in the item's upward coordinates, and an upward rectangle in the root view's.
    QPointF upwardPoint(const QPointF &rootPoint) const;
    QRectF rootRect(const QRectF &upwardRect) const;
    // Names the undo step of a gesture with the audio wording.
    void nameUndoStep(const QString &key) const;

    // ---- Markers (SVMacStoryboardAudioViewMarkers.cpp) ----
    // A thin red line per marker strictly between the in and out points, once per pass of a looping item up
    // to its right end: faint inside a collapsed chapter, dimmed while inactive. An in point after the out
    // point draws none.
    void updateAudioMarkers();
    // The markers layer is seen while the item is selected in the timeline.
    void updateMarkersAlpha();
    const std::shared_ptr<platform::Layer> &markersLayer() const { return m_markersLayer; }
    std::vector<SVAudioMarkerLayer *> audioMarkerLayers() const;
    // The marker of the first marker layer holding the (upward) point, inactive ones skipped when asked.
    std::shared_ptr<SVAudioMarker> clickedAudioMarker(const QPointF &point, bool onlyActive = false) const;
    // Drags an active marker along the item, within the file ("Audio Marker Time").
    std::optional<SVMacGesture> dragAudioMarker();
    // The first layer of the list when it is an L, taken off the list; else a new one from the factory (the
    // list unchanged).
    template <class L>
    static std::shared_ptr<L> nextLayer(std::vector<std::shared_ptr<platform::Layer>> &layers,
                                        const std::function<std::shared_ptr<L>()> &factory)
    {
        if (!layers.empty()) {
            if (auto layer = std::dynamic_pointer_cast<L>(layers.front())) {
                layers.erase(layers.begin());
                return layer;
            }
        }
        return factory();
    }
    static void removeRemainingLayers(const std::vector<std::shared_ptr<platform::Layer>> &layers);

    // ---- Context menu, in point, alert icon, double click and the timeline's relayout ----
    // A context click inside the item selects it (one undoable selection change) and opens the menu of its
    // markers, playback options, slide matching, file, the clipboard and its lock; each command is one undo
    // step named like its item. None without the program's document with its authoring controller, a
    // storyboard or an audio object. (SVMacStoryboardAudioViewMenu.cpp)
    std::optional<SVMacGesture> contextMenu();
    // An Alt-drag on the selected, unlocked item in the timeline slides the sound under it: dragging right
    // brings an earlier part of the file to the item's start. The in point stays within 0 … out point (0
    // when the out point is negative); one undo step "In Point". None without a storyboard or an audio
    // object. (SVMacStoryboardAudioViewInPoint.cpp)
    std::optional<SVMacGesture> dragInPoint();
    // A click on one of the alert icons explains the item's warning in a popover pointing at that icon: the
    // missing file always, the duration and load time warnings while the slide does not suppress warnings.
    std::optional<SVMacGesture> clickAlertIcon();
    // A double click inside the item runs the action.
    std::optional<SVMacGesture> doubleClickGesture(std::function<void()> action);
    // In the timeline, after a change of the item's timing: the storyboard drops its slide rectangles from
    // the item's first slide on, the segments follow, and the whole timeline is laid out again 0.1 s after
    // the first of a burst of requests (once for the burst). Nothing in the storyboard mode or outside a
    // scene.
    void updateDependantLayout();
    // The checkpoints brought up to date and one immediate layout pass without animation, after which
    // layouts are coalesced again; under the same conditions.
    void updateGlobalTimelineLayout();

    // ---- Hit tests, in the root view's coordinates ----
    bool contains(const QPointF &point) const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    void frameDidChange() override;

private:
    void updateObservers();
    // Shown in the timeline, in a scene: the relayout of the timeline applies.
    bool isLaidOutInTimeline() const;
    void scheduleAuthoringState();
    void addOrRemoveWaveformSegmentLayers();
    void updateWaveformSegmentLayers();
    void updateFadesAndVolume();
    // The fade's handle: the layer's first sublayer, made when it has none.
    static platform::Layer &fadeHandle(SVShapeLayer &fade);
    double height() const { return boundingRect().height(); }

    std::shared_ptr<platform::Layer> m_backgroundLayer;
    std::shared_ptr<SVShapeLayer> m_fadeinLayer;
    std::shared_ptr<SVShapeLayer> m_fadeoutLayer;
    std::shared_ptr<SVShapeLayer> m_volumeLayer;
    std::shared_ptr<platform::Layer> m_markersLayer;
    std::shared_ptr<SVAudioWaveformBuffer> m_audioWaveform;
    bool m_didResampleWaveform = false;
    bool m_waveformLoadFailed = false;
    std::vector<Segment> m_segments;
    bool m_segmentsDidChange = false;
    std::weak_ptr<SVAudioObject> m_observedAudio;
    std::optional<double> m_overrideRootViewWidth;
    std::vector<platform::Cancellable> m_observers;
};
