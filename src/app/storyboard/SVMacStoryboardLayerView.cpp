/*
 * Lays out, hit-tests and paints one layer's cell, and keeps the layer's duration or zoom warning
 * current. A layout that meets a new layer subscribes to it, its slide and both transitions; their
 * changes then either repaint the cell or also schedule a delayed evaluation that writes the
 * authoring state back to the layer. Geometry is computed upward from the bounds, the view mode
 * and the two transition offsets, and flipped only at the edges of the code, in painting and hit
 * tests. A stale flag links the thumbnail's three triggers: a change of the image, becoming
 * visible and receiving a frame.
 */
#include "SVMacStoryboardLayerView.h"

#include "SVStoryboardIcons.h"

#include "SVAuthoringSlideshowController.h"
#include "SVSlideshowChapterController.h"
#include "layers/SVImageObject.h"
#include "layers/SVMapObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVVideoObject.h"
#include "layers/SVVisualObject.h"
#include "model/SVTransform.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"

#include "platform/foundation/DelayedPerform.h"
#include "platform/foundation/LogCategories.h"
#include "platform/widgets/Layer.h"

#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

using ViewMode = SVMacStoryboardViewMode;

// The chapter facts of the slide through the document's authoring controller; none without one.
const SVSlideshowChapterController *chapterController(const std::shared_ptr<SVDocument> &document)
{
    // The returned pointer is borrowed: callers use it within one call and never store it. A
    // missing document and a missing controller both end as null, which callers treat as no
    // chapter facts.
    const auto controller = document ? authoringSlideshowController(document) : nullptr;
    return controller ? controller->chapterController().get() : nullptr;
}

// From the current point towards the corner, then round it with radius r towards `next`: the arc that
// touches both lines, as a cubic (the quarter circle of a rectangle's corner).
void tangentArc(QPainterPath &path, QPointF corner, QPointF next, double r)
{
    // The path's current position fixes the incoming direction, so the point added just before the
    // call must lie on the straight line to the corner, at least r away from it.
    const QPointF from = path.currentPosition();
    const auto unit = [](QPointF v) {
        // Two equal points have no direction; a zero vector avoids dividing by zero and leaves the
        // arc's end on the corner itself.
        const double length = std::hypot(v.x(), v.y());
        return length > 0.0 ? v / length : QPointF();
    };
    const QPointF in = unit(corner - from);
    const QPointF out = unit(next - corner);
    // For a corner at (100, 0) reached from the left and left towards larger y, r = 6 gives start
    // (94, 0) and end (100, 6), with handles at about (97.3, 0) and (100, 2.7).
    const QPointF start = corner - in * r;
    const QPointF end = corner + out * r;
    constexpr double k = 0.5522847498; // the cubic's handle length for a quarter circle
    path.lineTo(start);
    path.cubicTo(start + in * (k * r), end - out * (k * r), end);
}

// A rectangle inset on every side, never with a negative width or height: what is left collapses onto the
// middle.
QRectF safeInset(const QRectF &rect, double d)
{
    // A rectangle 3 wide with d = 2 would come out at width -1, so it becomes a zero-width one at
    // the old centre. setLeft() keeps the right edge and thereby changes the width, which is why
    // the width is set after it.
    QRectF inset = rect.adjusted(d, d, -d, -d);
    if (inset.width() < 0.0) {
        inset.setLeft(rect.center().x());
        inset.setWidth(0.0);
    }
    if (inset.height() < 0.0) {
        inset.setTop(rect.center().y());
        inset.setHeight(0.0);
    }
    return inset;
}

} // namespace

SVMacStoryboardLayerView::~SVMacStoryboardLayerView() = default;

std::shared_ptr<SVVisualObject> SVMacStoryboardLayerView::visualObject() const
{
    return std::dynamic_pointer_cast<SVVisualObject>(modelObject());
}

std::shared_ptr<SVSlideObject> SVMacStoryboardLayerView::slideObject() const
{
    // The slide is found through the layer's parent, so a layer whose parent is no slide counts as
    // having none, and everything that depends on the slide falls back to its empty answer.
    const auto layer = visualObject();
    return layer ? std::dynamic_pointer_cast<SVSlideObject>(layer->parent()) : nullptr;
}

std::shared_ptr<SVTransitionObject> SVMacStoryboardLayerView::incomingTransitionObject() const
{
    const auto slide = slideObject();
    return slide ? slide->transitionObject() : nullptr;
}

std::shared_ptr<SVTransitionObject> SVMacStoryboardLayerView::outgoingTransitionObject() const
{
    // Each transition belongs to the slide it leads into. One object is therefore the outgoing
    // transition of this cell and the incoming one of the cells in the next slide, and both must
    // derive the same offset from it.
    const auto slide = slideObject();
    const auto next = slide ? slide->succ() : nullptr;
    return next ? next->transitionObject() : nullptr;
}

void SVMacStoryboardLayerView::updateLayout(ViewMode mode, bool tracksExpanded, double scale, bool animated)
{
    // The base class goes first because it stores the mode and scale that the geometry below
    // reads.
    SVMacStoryboardObjectView::updateLayout(mode, tracksExpanded, scale, animated);
    const auto layer = visualObject();
    // Repeated layouts with the same layer keep their observers and thumbnail. A layer that has
    // been destroyed locks to null and so differs from any new one; with no layer at all the old
    // observers stay until another layer arrives.
    if (layer && m_observedLayer.lock() != layer) {
        updateObservers();
        updateThumbnailWhenShown();
    }
    update();
}

void SVMacStoryboardLayerView::updateThumbnailWhenShown()
{
    // The flag is set before the visibility test, so a hidden cell remembers the request and
    // itemChange() or frameDidChange() can fulfil it later. updateThumbnail() clears it.
    m_thumbnailStale = true;
    if (isVisible())
        updateThumbnail();
}

QVariant SVMacStoryboardLayerView::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // ItemVisibleHasChanged arrives after the change and carries the new visibility, so only a
    // cell that has just been shown, and still owes a thumbnail, asks its layer.
    if (m_thumbnailStale && change == ItemVisibleHasChanged && value.toBool())
        updateThumbnail();
    return SVMacStoryboardObjectView::itemChange(change, value);
}

void SVMacStoryboardLayerView::frameDidChange()
{
    // Only a placed cell has a size: one left far out of sight has none (and asks for nothing until placed).
    if (m_thumbnailStale && !boundingRect().isEmpty())
        updateThumbnail();
}

double SVMacStoryboardLayerView::timescale() const
{
    // The timeline width is used whatever the current mode is; transitionOffset() does the check
    // that keeps storyboard cells free of offsets.
    return SVMacStoryboardMetrics::visualViewSize(ViewMode::timeline).width() * scale();
}

QTransform SVMacStoryboardLayerView::upwardToQt(double height)
{
    // Maps y to height - y: in a cell 40 high, 10 becomes 30. The mapping is its own inverse, so
    // contains() can use it to go from downward to upward and painting to go the other way.
    return QTransform(1.0, 0.0, 0.0, -1.0, 0.0, height);
}

double SVMacStoryboardLayerView::strokeInset() const
{
    // Half the width of a half-point line: the outline's centre line moves in by that much so that
    // its outer half stays inside the cell. Only the storyboard mode scales it.
    return viewMode() == ViewMode::storyboard ? 0.5 * 0.5 * scale() : 0.25;
}

double SVMacStoryboardLayerView::transitionOffset(const std::shared_ptr<SVTransitionObject> &transition, ViewMode mode,
                                                  double timescale, const std::shared_ptr<SVDocument> &document)
{
    const SVSlideshowChapterController *chapters = chapterController(document);
    // The chapter asked about is that of the slide the transition leads into. For an outgoing
    // transition this is the next slide's chapter, not the one of the cell's own slide.
    const auto slide = transition ? std::dynamic_pointer_cast<SVSlideObject>(transition->parent()) : nullptr;
    if (!chapters || !slide || mode != ViewMode::timeline || !chapters->isExpandedChapter(*slide))
        return 0.0;
    // A cut lasts 0; a duration that is no number takes no room.
    const double duration = transition->duration();
    // At 120 points per second a transition of 1.5 s takes 180 points. Negative durations are
    // raised to 0, so an offset never moves an edge backwards.
    return std::isfinite(duration) ? std::max(0.0, duration) * timescale : 0.0;
}

double SVMacStoryboardLayerView::incomingTransitionOffset() const
{
    return transitionOffset(incomingTransitionObject(), viewMode(), timescale(), document());
}

double SVMacStoryboardLayerView::outgoingTransitionOffset() const
{
    return transitionOffset(outgoingTransitionObject(), viewMode(), timescale(), document());
}

QRectF SVMacStoryboardLayerView::thumbnailRect(ViewMode mode) const
{
    const auto layer = visualObject();
    const auto slide = slideObject();
    const SVSlideshowChapterController *chapters = chapterController(document());
    if (!layer || !slide || !chapters)
        return QRectF();
    // Only the incoming offset narrows the column. The outgoing reach lies beyond the bounds and
    // never moves the thumbnail.
    const double in = incomingTransitionOffset();
    const QRectF b = boundingRect();
    double x = b.left() + in;
    double w = b.width() - in;
    // The incoming transition covers the whole cell, which leaves no column: an empty rectangle at
    // the right edge.
    if (w <= 0.0)
        return QRectF(b.right(), b.center().y(), 0.0, 0.0);
    const double vw = SVMacStoryboardMetrics::visualViewSize(ViewMode::storyboard).width();
    // A long slide keeps its thumbnail in the middle instead of stretching the column. With a
    // limit of 100, a cell 300 wide and an incoming offset of 60 leave 240, so the column runs
    // from 130 to 230.
    if (w > vw) {
        x += 0.5 * (w - vw);
        w = vw;
    }
    const QRectF column(x, b.top(), w, b.height());
    const double d = mode == ViewMode::storyboard ? 6.0 * scale() : 2.0;
    const QRectF q = safeInset(column, d);
    if (mode == ViewMode::timeline && chapters->isCollapsedChapter(*slide))
        return QRectF(column.center(), QSizeF());
    // Text fills the inset column without regard to its image's proportions, as long as the tracks
    // are not expanded.
    if (dynamic_cast<const SVTextObject *>(layer.get()) && !tracksExpanded())
        return q;
    const bool hasImage = m_thumbnail && !m_thumbnail->isNull();
    const double iw = hasImage ? m_thumbnail->width() : 180.0;
    const double ih = hasImage ? m_thumbnail->height() : 120.0;
    // The smaller ratio makes the whole image fit: the 180 × 120 placeholder in a space of 90 ×
    // 100 gets 0.5 and becomes 90 × 60. The lower bound keeps the scale positive when the inset
    // space has collapsed to nothing.
    const double s = std::max(0.001, std::min(q.height() / ih, q.width() / iw));
    QRectF fitted(0.0, 0.0, iw * s, ih * s);
    fitted.moveCenter(q.center());
    return fitted;
}

QPainterPath SVMacStoryboardLayerView::shapePath(ViewMode mode) const
{
    // The mode passed in must be the cell's current one: the inset and both transition offsets are
    // read from viewMode(), not from the parameter.
    const double i = strokeInset();
    const QRectF R = safeInset(boundingRect(), i);
    const bool storyboard = mode == ViewMode::storyboard;
    // The timeline's corners are square to the eye; a tiny radius lets both modes share the same
    // path construction.
    const double r = storyboard ? 6.0 * scale() : 0.01;
    const double in = incomingTransitionOffset();
    const double out = outgoingTransitionOffset();
    const double m = R.center().y() - 0.25;
    // Upward: R.top() is the bottom edge (minY), R.bottom() the top edge (maxY).
    const double minX = R.left(), minY = R.top(), maxY = R.bottom();
    // In the timeline mode the right-hand side stands half a point further out.
    const double maxX = R.right() + (storyboard ? 0.0 : 0.5);
    // Runs along the bottom edge, up the right side, back along the top and down the left. With a
    // cell from 0 to 100, an incoming offset of 20 and an outgoing one of 30, the lower half spans
    // 0 to 100 and the upper half 20 to 130. In the storyboard mode both offsets are 0 and the
    // steps at m vanish into straight sides.
    QPainterPath path;
    path.moveTo(minX + r, minY);
    path.lineTo(maxX - r, minY);
    tangentArc(path, QPointF(maxX, minY), QPointF(maxX, minY + r), r);
    path.lineTo(maxX, m);
    path.lineTo(maxX + out, m);
    path.lineTo(maxX + out, maxY - r);
    tangentArc(path, QPointF(maxX + out, maxY), QPointF(maxX + out - r, maxY), r);
    path.lineTo(minX + in + r, maxY);
    tangentArc(path, QPointF(minX + in, maxY), QPointF(minX + in, maxY - r), r);
    path.lineTo(minX + in, m);
    path.lineTo(minX, m);
    path.lineTo(minX, minY + r);
    tangentArc(path, QPointF(minX, minY), QPointF(minX + r, minY), r);
    path.closeSubpath();
    // The hole for the thumbnail.
    const QRectF hole = safeInset(thumbnailRect(mode), i);
    path.moveTo(hole.left(), hole.top());
    path.lineTo(hole.right(), hole.top());
    path.lineTo(hole.right(), hole.bottom());
    path.lineTo(hole.left(), hole.bottom());
    path.closeSubpath();
    // A point in the hole lies inside both subpaths and is therefore left unfilled, so the
    // thumbnail painted beneath the outline shows through.
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

std::vector<QRectF> SVMacStoryboardLayerView::shapeRects(ViewMode mode) const
{
    // As in shapePath(), the mode must be the current one. The hole is not taken out and the
    // corners are not rounded, so a press on the thumbnail hits the cell.
    const QRectF R = safeInset(boundingRect(), strokeInset());
    if (mode == ViewMode::storyboard)
        return {R};
    const double in = incomingTransitionOffset();
    const double out = outgoingTransitionOffset();
    // The lower half under the incoming transition, the full-height body, and the upper half over
    // the outgoing transition. For R 100 × 40 at the origin with offsets 20 and 30 these are (0,
    // 0, 20, 20), (20, 0, 80, 40) and (100, 20, 30, 20).
    return {QRectF(R.left(), R.top(), in, R.height() / 2.0), QRectF(R.left() + in, R.top(), R.width() - in, R.height()),
            QRectF(R.right(), R.center().y(), out, R.height() / 2.0)};
}

QRectF SVMacStoryboardLayerView::incomingTransitionEdgeRect() const
{
    const QRectF b = boundingRect();
    // A strip 8 points wide around the edge, its left side rounded down to a whole point: an
    // offset of 20 gives 16 to 24. It covers the upper half only, where the transition's edge is
    // drawn.
    return QRectF(std::floor(b.left() + incomingTransitionOffset() - 4.0), b.center().y(), 8.0, b.height() / 2.0);
}

QRectF SVMacStoryboardLayerView::outgoingTransitionEdgeRect() const
{
    const QRectF b = boundingRect();
    return QRectF(std::floor(b.right() + outgoingTransitionOffset() - 4.0), b.center().y(), 8.0, b.height() / 2.0);
}

QRectF SVMacStoryboardLayerView::slideDurationEdgeRect() const
{
    // The whole height of the strip: where the cell runs on over the next transition (its upper half) the
    // slide's end is pressed as often as below it. The transitions' edges lie elsewhere and are asked first.
    const QRectF b = boundingRect();
    return QRectF(std::floor(b.right() - 4.0), 0.0, 8.0, b.height());
}

QRectF SVMacStoryboardLayerView::prevSlideDurationEdgeRect() const
{
    const QRectF b = boundingRect();
    // The lower half only. At a cut the incoming transition's strip stands at the same x, and the
    // halves keep the two apart.
    return QRectF(std::floor(b.left() - 4.0), 0.0, 8.0, b.height() / 2.0);
}

QRectF SVMacStoryboardLayerView::alertIconRect() const
{
    const QRectF b = boundingRect();
    if (viewMode() == ViewMode::storyboard) {
        const double s = scale();
        // Near the top left corner: y counts upward, so the icon's height and margin are
        // subtracted. At scale 1 a cell 100 high places it from 81 to 97.
        return QRectF(3.0 * s, b.height() - 3.0 * s - 16.0 * s, 16.0 * s, 16.0 * s);
    }
    // The icon moves right with the start of the upper half: an offset of 20 puts it at 24, a cut
    // at the minimum of 6.
    return QRectF(std::max(incomingTransitionOffset() + 4.0, 6.0), b.center().y() - 8.0, 16.0, 16.0);
}

QRectF SVMacStoryboardLayerView::lockedIconRect() const
{
    const QRectF b = boundingRect();
    const bool storyboard = viewMode() == ViewMode::storyboard;
    const double s = storyboard ? 16.0 * scale() : 16.0;
    const double mx = storyboard ? 2.0 * scale() : 2.0;
    // In the timeline mode centred on a cell of the timeline's height.
    const double vh = SVMacStoryboardMetrics::visualViewSize(viewMode()).height();
    // The distance is measured from the top edge, so a cell taller than the usual timeline height
    // keeps its lock at the same place below the top. For a usual height of 40 the margin is 12.
    const double my = storyboard ? 2.0 * scale() : 0.5 * vh - 0.5 * s;
    return QRectF(b.width() - mx - s, b.height() - my - s, s, s);
}

double SVMacStoryboardLayerView::mediaDurationFraction() const
{
    const auto video = std::dynamic_pointer_cast<SVVideoObject>(visualObject());
    const auto slide = slideObject();
    if (!video || !slide || video->loops())
        return 1.0;
    // Only what is known of the movie: the cell never waits for its file to be read. (With the facts at
    // hand the out point needs no load either.)
    const std::optional<SVVideoObject::VideoValues> facts = video->videoValues();
    if (!facts)
        return 1.0;
    const auto next = outgoingTransitionObject();
    // The video is expected to run on through the next slide's transition, so that time counts as
    // well.
    const double available = slide->duration() + (next ? next->duration() : 0.0);
    // The trimmed length plus the fade-in offset, but no more than the movie has. A movie of 10 s
    // with offset 1, in point 2 and out point 7 plays 6 s; against 8 s available the fraction is
    // 0.75.
    const double played = std::min(facts->duration, video->fadeinOffset() + video->outPoint() - video->inPoint());
    // A slide of no length, or times that are no numbers, leave nothing to warn about; nor does a video that
    // falls short by less than a frame.
    if (!(available > 0.0) || !std::isfinite(played) || !std::isfinite(available) ||
        !SVMediaObject::fallsShort(played, available))
        return 1.0;
    return std::max(0.0, played / available);
}

std::optional<QRectF> SVMacStoryboardLayerView::durationWarningRect() const
{
    const auto slide = slideObject();
    if (!std::dynamic_pointer_cast<SVVideoObject>(visualObject()) || !slide || slide->suppressWarnings())
        return std::nullopt;
    const double f = mediaDurationFraction();
    // The box includes the outgoing transition's reach, in line with the time
    // mediaDurationFraction() measures against. A fraction of 0.75 over 200 points marks the last
    // 50.
    const QRectF b = shapePath(viewMode()).boundingRect();
    if (f < 1.0)
        return QRectF(b.right() - (1.0 - f) * b.width(), b.top(), (1.0 - f) * b.width(), b.height());
    return QRectF(b.right(), b.top(), 0.0, b.height());
}

SVMacStoryboardLayerView::AlertIcon SVMacStoryboardLayerView::alertIcon() const
{
    const auto layer = visualObject();
    if (!layer)
        return AlertIcon::none;
    using State = SVMediaObject::AuthoringState;
    const State state = layer->authoringState();
    // Missing and incompatible files are tested before the slide's setting, so suppressing
    // warnings never hides an error icon.
    if (state == State::missingMediaFile || state == State::incompatibleMediaFile)
        return AlertIcon::error;
    const auto slide = slideObject();
    if (state == State::ok || (slide && slide->suppressWarnings()))
        return AlertIcon::none;
    return AlertIcon::warning;
}

void SVMacStoryboardLayerView::updateAuthoringState(SVVisualObject &layer, double mediaDurationFraction)
{
    using State = SVMediaObject::AuthoringState;
    const auto slide = std::dynamic_pointer_cast<SVSlideObject>(layer.parent());
    if (!slide || slide->suppressWarnings())
        return;
    if (dynamic_cast<SVVideoObject *>(&layer)) {
        // Relies on the order of the enum's values: a state ranked above this warning was set for
        // another reason and must not be overwritten by ok.
        if (layer.authoringState() > State::mediaDurationWarning)
            return;
        layer.setAuthoringState(mediaDurationFraction < 1.0 ? State::mediaDurationWarning : State::ok);
        return;
    }
    // Text and map layers are excluded by name, even where they also count as images, so their
    // state is never touched here.
    if (!dynamic_cast<SVImageObject *>(&layer) || dynamic_cast<SVTextObject *>(&layer) ||
        dynamic_cast<SVMapObject *>(&layer))
        return;
    if (layer.authoringState() > State::zoomWarning)
        return;
    constexpr double zoomWarningLimit = 0.6;
    // The limit itself is still fine: 0.6 stays ok, 0.59 warns. Members of a smart group never get
    // this warning.
    const bool oversized = layer.maxZoom() < zoomWarningLimit && !layer.isInSmartGroup();
    layer.setAuthoringState(oversized ? State::zoomWarning : State::ok);
}

void SVMacStoryboardLayerView::updateAuthoringState()
{
    if (const auto layer = visualObject())
        updateAuthoringState(*layer, mediaDurationFraction());
}

void SVMacStoryboardLayerView::scheduleAuthoringState()
{
    // The cell may be deleted during the delay; the guarded pointer is then null and the call does
    // nothing.
    const QPointer<SVMacStoryboardLayerView> self = this;
    platform::performCoalesced(this, QStringLiteral("updateAuthoringState"), std::chrono::milliseconds(100), [self] {
        if (self)
            self->updateAuthoringState();
    });
}

void SVMacStoryboardLayerView::updateThumbnail()
{
    const auto layer = visualObject();
    const auto slide = slideObject();
    platform::logStoryboard().debug(QStringLiteral("%1.updateThumbnail() (%2, %3)")
                                        .arg(instanceIdentifier())
                                        .arg(slide ? slide->index().value_or(0) : 0)
                                        .arg(layer ? layer->index().value_or(0) : 0));
    std::optional<QImage> image = layer ? layer->thumbnailImage() : std::nullopt;
    // An image that could not be decoded shows as none: the dark backing of the placeholder's size.
    if (image && image->isNull())
        image.reset();
    m_thumbnail = std::move(image);
    // Cleared even when the layer had no image, so showing the cell again does not repeat the
    // request; the next announcement from the layer sets it anew.
    m_thumbnailStale = false;
    update();
}

void SVMacStoryboardLayerView::updateObservers()
{
    // The old handles go before new ones are added, so changes of a former layer do not pile up
    // callbacks on this cell.
    m_observers.clear();
    const auto layer = visualObject();
    m_observedLayer = layer;
    if (!layer)
        return;
    const QPointer<SVMacStoryboardLayerView> self = this;
    m_observers.push_back(platform::Cancellable::holding(layer->thumbnailDidChange([self] {
        if (self)
            self->updateThumbnailWhenShown();
    })));
    // Only repaints. The evaluation itself writes authoringState, so evaluating again on that key
    // would let the cell trigger itself.
    const auto repaint = [self] {
        if (self)
            self->update();
    };
    for (const QString &key : {QStringLiteral("locked"), QStringLiteral("authoringState")})
        m_observers.push_back(observeChanges(layer, key, repaint));
    // For values that feed the warnings: the repaint shows new geometry at once, while the
    // evaluation waits so that a drag's many changes end in one.
    const auto evaluate = [self] {
        if (self) {
            self->update();
            self->scheduleAuthoringState();
        }
    };
    if (const auto slide = slideObject()) {
        for (const QString &key :
             {QStringLiteral("suppressWarnings"), QStringLiteral("duration"), QStringLiteral("continueType")})
            m_observers.push_back(observeChanges(slide, key, evaluate));
    }
    for (const auto &transition : {incomingTransitionObject(), outgoingTransitionObject()}) {
        if (!transition)
            continue;
        for (const QString &key : {QStringLiteral("type"), QStringLiteral("duration")})
            m_observers.push_back(observeChanges(transition, key, evaluate));
    }
    if (std::dynamic_pointer_cast<SVVideoObject>(layer)) {
        for (const QString &key : {QStringLiteral("inPoint"), QStringLiteral("outPoint"), QStringLiteral("loops")})
            m_observers.push_back(observeChanges(layer, key, evaluate));
    } else if (std::dynamic_pointer_cast<SVImageObject>(layer)) {
        // The transforms there are now; later ones are observed from the next layer change on.
        for (const auto &transform : layer->transforms()) {
            if (transform)
                m_observers.push_back(observeChanges(transform, QStringLiteral("zoom"), evaluate));
        }
    }
    // Every cell evaluates its layer once it stands.
    scheduleAuthoringState();
}

bool SVMacStoryboardLayerView::contains(const QPointF &point) const
{
    // Takes the point from the root view into the cell, then upward, to match the rectangles
    // below.
    const QPointF local = upwardToQt(height()).map(point - pos());
    if (viewMode() == ViewMode::timeline) {
        // The strips reach up to 4 points past their edges, so a press slightly outside the
        // outline still belongs to this cell.
        for (const QRectF &edge : {incomingTransitionEdgeRect(), outgoingTransitionEdgeRect(), slideDurationEdgeRect(),
                                   prevSlideDurationEdgeRect()}) {
            if (platform::Layer::rectContains(edge, local))
                return true;
        }
    }
    const std::vector<QRectF> rects = shapeRects(viewMode());
    return std::any_of(rects.begin(), rects.end(),
                       [&](const QRectF &rect) { return platform::Layer::rectContains(rect, local); });
}

bool SVMacStoryboardLayerView::intersects(const QRectF &rect) const
{
    const QTransform toQt = upwardToQt(height());
    const std::vector<QRectF> rects = shapeRects(viewMode());
    // Here the shapes travel to the root view's coordinates instead of the rectangle to the cell.
    // Rectangles that only touch do not intersect, and the zero-width pieces of a cut never match.
    return std::any_of(rects.begin(), rects.end(),
                       [&](const QRectF &shape) { return toQt.mapRect(shape).translated(pos()).intersects(rect); });
}

QPainterPath SVMacStoryboardLayerView::outlinePath() const
{
    return upwardToQt(height()).map(shapePath(viewMode()));
}

void SVMacStoryboardLayerView::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *widget)
{
    // Must precede the drawing, which reads the fill and highlight colours.
    updateColors(widget);
    const QRectF bounds = boundingRect();
    if (bounds.width() < 1.0 || bounds.height() < 1.0)
        return;
    const QTransform toQt = upwardToQt(bounds.height());
    const ViewMode mode = viewMode();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // The half-point outline stays within the cell (and the outgoing transition's reach): the smoothing of
    // so thin a line would otherwise tint the pixels beside it.
    painter->setClipRect(QRectF(0.0, 0.0, bounds.width() + outgoingTransitionOffset(), bounds.height()));
    // Back to front: the dark backing, the thumbnail, the outline, the band, the icons.
    const QRectF thumbnail = toQt.mapRect(thumbnailRect(mode));
    // Painted with or without an image, so a cell still waiting for its thumbnail shows the dark
    // placeholder.
    painter->fillRect(thumbnail, QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.2f));
    if (m_thumbnail && !thumbnail.isEmpty())
        painter->drawImage(thumbnail, *m_thumbnail);
    const QPainterPath outline = toQt.map(shapePath(mode));
    painter->setPen(QPen(QColor(Qt::black), 0.5));
    painter->setBrush(fillColor());
    painter->drawPath(outline);
    if (const std::optional<QRectF> band = durationWarningRect(); band && !band->isEmpty()) {
        QBrush stripes(QColor(230, 40, 40, 200), Qt::BDiagPattern);
        painter->fillRect(toQt.mapRect(*band), stripes);
    }
    if (const AlertIcon icon = alertIcon(); icon != AlertIcon::none)
        paintStoryboardAlert(*painter, toQt.mapRect(alertIconRect()), icon == AlertIcon::error);
    if (const auto layer = visualObject(); layer && layer->locked())
        paintStoryboardLock(*painter, toQt.mapRect(lockedIconRect()));
    painter->restore();
    // Drawn last, over the icons and the band, and across the cell's bounds only, not over the
    // outgoing transition's reach.
    if (isHighlighted())
        painter->fillRect(bounds, highlightedColor());
}
