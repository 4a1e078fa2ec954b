#pragma once

#include "SVMacStoryboardObjectView.h"

#include "platform/foundation/Cancellable.h"

#include <QImage>
#include <QPainterPath>
#include <QTransform>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SVDocument;
class SVSlideObject;
class SVTransitionObject;
class SVVisualObject;
class QWidget;

// A layer's cell in its slide's column: the layer's thumbnail on a dark backing, framed by an outline in the
// fill colour, with a warning or error icon, a lock icon and, for a video too short for its slide, a striped
// band over the part it cannot fill. In the storyboard mode the cell is a square with rounded corners; in the
// timeline mode a flat bar whose upper half starts later by the incoming transition and reaches further by
// the outgoing one.
//
// The geometry below is upward (y grows from the cell's bottom edge, so minY is the bottom), as the cell's
// outline and icons are measured; upwardToQt() turns it into the item's own downward coordinates for
// painting and hit tests. Painting reads only the thumbnail image the cell holds: updateThumbnail() takes
// it from the layer when the cell first lays out in sight and whenever the layer announces a new one. A cell
// that waits hidden, far out of sight, asks its layer for nothing until it is shown. A cell placed while the
// whole strip is still hidden (a rebuild shows it at its end) asks as soon as it is given its frame, so that
// the renders of the cells in sight run while the rest of the window is still being built.
class SVMacStoryboardLayerView : public SVMacStoryboardObjectView {
public:
    using SVMacStoryboardObjectView::SVMacStoryboardObjectView;
    ~SVMacStoryboardLayerView() override;
    std::shared_ptr<SVVisualObject> visualObject() const;
    std::shared_ptr<SVSlideObject> slideObject() const override;
    std::shared_ptr<SVTransitionObject> incomingTransitionObject() const;
    // The transition of the next slide; none on the last slide.
    std::shared_ptr<SVTransitionObject> outgoingTransitionObject() const;

    // Stores the state; the first layout with a layer starts observing it and takes its thumbnail.
    void updateLayout(ViewMode mode, bool tracksExpanded, double scale, bool animated) override;
    // Points per second of slide time: the timeline cell width at the scale.
    double timescale() const;

    // The one conversion from the upward geometry of a cell of this height to Qt's downward one.
    static QTransform upwardToQt(double height);

    // ---- Upward geometry, in the cell's bounds ----
    // The outline: the cell's frame around the thumbnail's hole (even-odd). Also answers shapeRects().
    QPainterPath shapePath(ViewMode mode) const;
    // The rectangles that make up the outline, for the hit tests.
    std::vector<QRectF> shapeRects(ViewMode mode) const;
    double strokeInset() const;
    // Aspect-fitted in the cell (180 × 120 while there is no thumbnail); zero without a slide. It is
    // symmetric about the cell's middle height, so it reads the same upward and downward.
    QRectF thumbnailRect(ViewMode mode) const;
    // In the timeline mode, in an expanded chapter (or none), the transition's duration at the timescale;
    // else 0. A cut lasts 0.
    double incomingTransitionOffset() const;
    double outgoingTransitionOffset() const;
    // The same for any slide's transition; the blank cell shares it.
    static double transitionOffset(const std::shared_ptr<SVTransitionObject> &transition, ViewMode mode,
                                   double timescale, const std::shared_ptr<SVDocument> &document);
    QRectF incomingTransitionEdgeRect() const;
    QRectF outgoingTransitionEdgeRect() const;
    QRectF slideDurationEdgeRect() const;
    QRectF prevSlideDurationEdgeRect() const;
    QRectF alertIconRect() const;
    QRectF lockedIconRect() const;
    // The band of the media duration warning over the outline's bounding box; empty at its right edge when
    // the video fills its slide, none for other layers or while the slide suppresses warnings.
    std::optional<QRectF> durationWarningRect() const;

    // How much of its slide (and the following transition) a video that does not loop can fill; 1 else.
    double mediaDurationFraction() const;
    bool showMediaDurationWarning() const { return mediaDurationFraction() < 1.0; }

    // The media warnings of the layer, written back with no undo step: a video that cannot fill its slide
    // gets the media duration warning, a picture never shown at more than 60% of its size (and in no smart
    // group) the zoom warning, else the ok state. States above the warning stay; on a slide that suppresses
    // warnings nothing changes. The cell evaluates its layer 0.1 s after the last change that matters.
    void updateAuthoringState();
    static void updateAuthoringState(SVVisualObject &layer, double mediaDurationFraction);

    // The icon the cell shows for its layer's authoring state.
    enum class AlertIcon { none, warning, error };
    AlertIcon alertIcon() const;

    // Takes the layer's thumbnail image (none clears it) and repaints.
    void updateThumbnail();
    const std::optional<QImage> &thumbnail() const { return m_thumbnail; }

    // The point in the root view's coordinates: on the outline, or on a duration or transition edge in the
    // timeline mode.
    bool contains(const QPointF &point) const override;
    // The rectangle in the root view's coordinates meets the outline.
    bool intersects(const QRectF &rect) const override;
    // shapePath() of the current mode in the item's own coordinates.
    QPainterPath outlinePath() const;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // ---- Gestures ----

    // Builds the cell's gestures once it has its document, layer and storyboard: while authoring the drags
    // of the incoming transition's, the outgoing transition's and the slide's duration, the alert icon's
    // click and the double click, in that order; while playing the jump to the slide.
    void prepare();
    // In the timeline mode, drags of the strips at the cell's edges: each one step "Duration", the dragged
    // value also the default of new slides or transitions. A locked slide or transition is not dragged and
    // shows no resize cursor.
    std::optional<SVMacGesture> dragIncomingTransitionDuration();
    std::optional<SVMacGesture> dragOutgoingTransitionDuration();
    std::optional<SVMacGesture> dragSlideDuration();
    // A click on the alert icon explains the layer's warning in a popover.
    std::optional<SVMacGesture> clickAlertIcon();
    // The popover content for the layer's state now; none for a state without one.
    QWidget *alertPopoverContent() const;
    // A context click selects the cell's slide and layer unless the layer is selected, and opens the menu of
    // the layer's sections of the stage (map, animation, layer, mask, file), the clipboard and the lock.
    std::optional<SVMacGesture> contextMenu();
    // A double click inside the cell runs the action.
    std::optional<SVMacGesture> doubleClickGesture(std::function<void()> action);
    // While playing, a click makes the show jump to the cell's slide.
    std::optional<SVMacGesture> jumpToSlideGesture();

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void frameDidChange() override;

private:
    void updateObservers();
    void scheduleAuthoringState();
    // Takes the thumbnail now when the cell is shown, else when it is.
    void updateThumbnailWhenShown();
    double height() const { return boundingRect().height(); }

    std::optional<QImage> m_thumbnail;
    bool m_thumbnailStale = false;
    std::weak_ptr<SVVisualObject> m_observedLayer;
    std::vector<platform::Cancellable> m_observers;
};
