/*
 * Builds the mouse gestures that edit an audio item's fades and volume points on the timeline,
 * along with the coordinate and undo helpers they use. Without a storyboard and an audio object a
 * builder returns nothing; otherwise it fills an SVMacGesture with closures. Closures that need
 * common state share one set of cells, so what is recorded at the press is what the later moves
 * and the release work from. Fades follow the distance dragged in global coordinates, while volume
 * points take the position under the pointer. Moves write straight to the model, and the undo step
 * gets its name at the end.
 */
#include "SVMacStoryboardAudioView.h"

#include "SVMacStoryboardLayerView.h"
#include "SVMacStoryboardViewController.h"
#include "SVPointLayer.h"
#include "SVShapeLayer.h"

#include "document/SVDocument.h"
#include "model/SVEnvelope.h"
#include "model/SVPoint.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/UndoManager.h"
#include "platform/widgets/Layer.h"

#include <QGuiApplication>
#include <QPointer>
#include <algorithm>
#include <cmath>

namespace {

using ViewMode = SVMacStoryboardViewMode;

// The modifier keys the gestures tell apart.
constexpr Qt::KeyboardModifiers modifierKeys =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// What the handle gestures work on: the item view and the storyboard weakly, the audio object strongly.
struct HandleContext {
    // The closures keep copies of this struct, so the view is held by a QPointer that turns null
    // when the view is destroyed, and the storyboard by a weak pointer that does not prolong its
    // life.
    QPointer<SVMacStoryboardAudioView> view;
    std::weak_ptr<SVMacStoryboardViewController> storyboard;
    // Not null once handleContext() has let it through, so the closures use it without a test.
    std::shared_ptr<SVAudioObject> audio;

    // The storyboard while it and the view are there.
    std::shared_ptr<SVMacStoryboardViewController> live() const { return view ? storyboard.lock() : nullptr; }
    // Points per second of the timeline.
    double pointsPerSecond(const SVMacStoryboardViewController &board) const
    {
        // Zoom factor times base density. If the base were 20 and the scale 2, a second would be
        // 40 points wide and a drag of 60 points would mean 1.5 seconds.
        return board.timelineScale() * SVMacStoryboardMetrics::pointsPerSecond;
    }
    // The item shows its handles: it is selected in the timeline and takes edits.
    bool showsHandles() const
    {
        const auto board = live();
        // The test of board has to come first: it is null when the view is gone, and the short
        // circuit then keeps view from being dereferenced.
        return board && !audio->locked() && board->viewMode() == ViewMode::timeline && view->isSelected();
    }
};

// Fails when either object is missing, which the gesture builders pass on by returning no gesture.
std::optional<HandleContext> handleContext(SVMacStoryboardAudioView &view)
{
    const auto storyboard = view.storyboardViewController();
    const auto audio = view.audioObject();
    if (!storyboard || !audio)
        return std::nullopt;
    return HandleContext{&view, storyboard, audio};
}

bool isLeftPress(const QSinglePointEvent &event)
{
    // For a press, button() is the button that caused the event, so others already held down do
    // not matter.
    return event.type() == QEvent::MouseButtonPress && event.button() == Qt::LeftButton;
}

Qt::KeyboardModifiers heldKeys(Qt::KeyboardModifiers modifiers)
{
    // Masks out bits such as the keypad modifier, which would otherwise make a comparison with
    // NoModifier fail though none of the four keys is down.
    return modifiers & modifierKeys;
}

// The value within lower…upper; a range that is no range (reversed, or no number at an end) gives lower, or 0
// where that is no number either.
double clampedInto(double value, double lower, double upper)
{
    // std::clamp is undefined when lower exceeds upper, so the bounds are put in order before it
    // is called. A range of 2 to 1 gives 2; a NaN lower with an upper of 5 becomes 0 to 5.
    if (!std::isfinite(lower))
        lower = 0.0;
    // Written as a negation so that a NaN upper, for which the comparison is false, also leaves
    // here. An infinite upper passes and simply sets no limit.
    if (!(upper >= lower))
        return lower;
    // A NaN value would come through unchanged, so callers make sure that their value is finite
    // first.
    return std::clamp(value, lower, upper);
}

// The fade handles take presses a little beyond their rectangles and show their cursor a little less far.
enum class Fade { in, out };

// Asked both at the press and for the cursor, so the two agree on when a handle is there. An
// automatic fade has no handle to drag, nor does one whose layer is empty or whose end segment is
// not expanded.
bool fadeHandleAvailable(const HandleContext &context, Fade fade)
{
    // Must stay ahead of the dereference below, since showsHandles() is false once the view is
    // gone.
    if (!context.showsHandles())
        return false;
    const SVMacStoryboardAudioView &view = *context.view;
    const auto &segments = view.segments();
    const bool automatic = fade == Fade::in ? context.audio->fadeinAutomatic() : context.audio->fadeoutAutomatic();
    const SVShapeLayer &layer = fade == Fade::in ? *view.fadeinLayer() : *view.fadeoutLayer();
    // The test for empty segments also guards front() and back() below, which are undefined on an
    // empty container.
    if (automatic || segments.empty() || layer.sublayers().empty())
        return false;
    // The fade-in belongs to the first segment and the fade-out to the last, so the state of the
    // segments between them has no influence.
    return fade == Fade::in ? segments.front().isExpanded : segments.back().isExpanded;
}

QRectF fadeHandleRect(const SVMacStoryboardAudioView &view, Fade fade)
{
    // These rectangles are in the item's upward coordinates, the ones upwardPoint() produces, and
    // need rootRect() before they can serve as cursor areas.
    return fade == Fade::in ? view.fadeinControlPointRect() : view.fadeoutControlPointRect();
}

// Supplies recognition and cursor areas, which both fade drags share; the callers add onBegan,
// onChanged and onEnded.
SVMacGesture fadeGesture(const QString &name, const HandleContext &context, Fade fade)
{
    SVMacGesture gesture(name);
    gesture.recognize = [context, fade](const QSinglePointEvent &event) {
        if (!isLeftPress(event) || !fadeHandleAvailable(context, fade))
            return false;
        // A handle from x 100 to 108 takes presses from 97 to 111.
        const QRectF hit = fadeHandleRect(*context.view, fade).adjusted(-3.0, -3.0, 3.0, 3.0);
        return platform::Layer::rectContains(hit, context.view->upwardPoint(event.position()));
    };
    gesture.cursorRects = [context, fade]() -> std::vector<SVMacGesture::CursorRect> {
        if (!fadeHandleAvailable(context, fade))
            return {};
        // One point tighter than the press area on each side, so a press is taken wherever the
        // resize cursor shows.
        const QRectF rect = fadeHandleRect(*context.view, fade).adjusted(-2.0, -2.0, 2.0, 2.0);
        return {{context.view->rootRect(rect), Qt::SizeHorCursor}};
    };
    return gesture;
}

// The point gestures' cells: the drag's scale and bounds, and the point it moves.
struct PointDragCells {
    double pointsPerSecond = 0.0;
    // The height that stands for a volume of 1. While it is 0, pointAt() answers a volume of 0
    // instead of dividing by it.
    double itemHeight = 0.0;
    // The time bounds are set once in onBegan and hold for the whole drag.
    double lowestX = 0.0;
    double highestX = 0.0;
    double lowestY = 0.0;
    // Rewritten by movePoint() on each move, because Alt changes it.
    double highestY = 1.0;
    // Weak, so that a point released elsewhere during the drag turns later moves into no-ops.
    // Empty also tells endPointDrag() that there is no step to name.
    std::weak_ptr<SVPoint> point;
};

// Where the pointer puts a point: the file time under it and the volume at its height (0 at the item's
// bottom edge, 1 at its top edge).
std::optional<QPointF> pointAt(const HandleContext &context, const PointDragCells &cells, const QPointF &rootPoint)
{
    // With y growing upward, the height above the bottom edge is directly proportional to the
    // volume: 15 points up in an item 60 high is 0.25.
    const QPointF local = context.view->upwardPoint(rootPoint);
    const double t = context.view->time(local.x(), cells.pointsPerSecond);
    // Not limited here: a pointer above the item gives more than 1, and movePoint() decides how
    // much of that counts.
    const double y = cells.itemHeight > 0.0 ? local.y() / cells.itemHeight : 0.0;
    // Refuses the position as a whole if either part is unusable, so a point is not given a new
    // time with a meaningless volume.
    if (!std::isfinite(t) || !std::isfinite(y))
        return std::nullopt;
    return QPointF(t, y);
}

// The file's length as the bound of the points' times; 0 for a length that is no positive number.
double fileDuration(const SVAudioObject &audio)
{
    const double duration = audio.duration();
    return std::isfinite(duration) && duration > 0.0 ? duration : 0.0;
}

// Shared by the add and drag gestures: the point follows the pointer between its neighbours.
void movePoint(const HandleContext &context, PointDragCells &cells, const QSinglePointEvent &event)
{
    // Locked for the length of the call, so the point survives whatever its setters set off.
    const auto point = cells.point.lock();
    if (!context.live() || !point)
        return;
    const std::optional<QPointF> at = pointAt(context, cells, event.position());
    if (!at)
        return;
    cells.lowestY = 0.0;
    // Read on each move, so Alt takes effect in the middle of a drag: at three times the item's
    // height the volume is 3 with Alt and 1 without.
    cells.highestY = event.modifiers().testFlag(Qt::AltModifier) ? 10.0 : 1.0;
    // Staying between the neighbours keeps the envelope's points in time order without sorting
    // them again.
    point->setX(clampedInto(at->x(), cells.lowestX, cells.highestX));
    point->setY(clampedInto(at->y(), cells.lowestY, cells.highestY));
}

void endPointDrag(const HandleContext &context, PointDragCells &cells)
{
    // Read before the reset, because this pointer is what tells that a point was being edited. A
    // press without movement counts for the add gesture too, since the press has already inserted
    // a point.
    const bool moved = !cells.point.expired();
    cells.point.reset();
    if (moved && context.live())
        context.view->nameUndoStep(QStringLiteral("Volume"));
}

// The point layer under the (root view) point, first in list order.
std::shared_ptr<SVPoint> pointUnder(const SVMacStoryboardAudioView &view, const QPointF &rootPoint)
{
    // Both the drag and the delete gesture ask here, so where point layers overlap they pick the
    // same one.
    const QPointF local = view.upwardPoint(rootPoint);
    for (const SVPointLayer *layer : view.volumeEnvelopePointLayers()) {
        if (layer->contains(local))
            return layer->point();
    }
    return nullptr;
}

// Uses the view without a test, so callers check showsHandles() first. A grow of 1 turns a 6-point
// square into one of 8; 0 leaves it as it is.
std::vector<SVMacGesture::CursorRect> pointCursorRects(const HandleContext &context, double grow,
                                                       Qt::CursorShape cursor)
{
    std::vector<SVMacGesture::CursorRect> rects;
    for (const SVPointLayer *layer : context.view->volumeEnvelopePointLayers())
        rects.push_back({context.view->rootRect(layer->hitTestRect().adjusted(-grow, -grow, grow, grow)), cursor});
    return rects;
}

} // namespace

// Takes off the item's origin in the root view, then flips y within the item's height. With a
// frame at (100, 20) and a height of 60, the root position (130, 30) lies 10 below the top edge
// and becomes (30, 50). A vertical flip is its own inverse, which is why rootRect() can use the
// same transform for the way back.
QPointF SVMacStoryboardAudioView::upwardPoint(const QPointF &rootPoint) const
{
    return SVMacStoryboardLayerView::upwardToQt(boundingRect().height()).map(rootPoint - frame().topLeft());
}

void SVMacStoryboardAudioView::nameUndoStep(const QString &key) const
{
    const auto doc = document();
    // Without a document or an undo manager the name is dropped, and the edit itself stands.
    if (platform::UndoManager *undo = doc ? doc->undoManager() : nullptr)
        undo->setActionName(platform::localized(key, QStringLiteral("SVMacAudioOptionsView"), QStringLiteral("-custom"),
                                                QString(), key));
}

// The way back from upwardPoint(), for rectangles: flip first, then add the item's origin. With a
// frame at (100, 20) and a height of 60, an upward rectangle at (30, 50) that is 4 high covers y 6
// to 10 after the flip and lands at (130, 26).
QRectF SVMacStoryboardAudioView::rootRect(const QRectF &upwardRect) const
{
    return SVMacStoryboardLayerView::upwardToQt(boundingRect().height())
        .mapRect(upwardRect)
        .translated(frame().topLeft());
}

std::optional<SVMacGesture> SVMacStoryboardAudioView::dragFadein()
{
    const auto context = handleContext(*this);
    if (!context)
        return std::nullopt;
    struct Cells {
        double startX = 0.0;
        double startDuration = 0.0;
        double maximum = 0.0;
        double pointsPerSecond = 0.0;
    };
    // Shared by pointer, because each closure has its own copy of what it captures.
    const auto cells = std::make_shared<Cells>();
    SVMacGesture gesture = fadeGesture(QStringLiteral("dragFadein()"), *context, Fade::in);
    gesture.onBegan = [c = *context, cells](const QSinglePointEvent &event) {
        const auto storyboard = c.live();
        if (!storyboard)
            return;
        // Global coordinates stay comparable even if the view moves under the pointer during the
        // drag.
        cells->startX = event.globalPosition().x();
        cells->startDuration = c.audio->fadeinDuration();
        const auto slide = c.audio->incomingSlideObject();
        // The fade-in may not outlast the incoming slide; with no such slide the limit is 10.
        cells->maximum = slide ? slide->effectiveDuration() : 10.0;
        cells->pointsPerSecond = c.pointsPerSecond(*storyboard);
    };
    gesture.onChanged = [c = *context, cells](const QSinglePointEvent &event) {
        if (!c.live())
            return;
        // With a scale of 0 this division gives infinity or NaN, which the finite test then
        // catches.
        const double duration =
            cells->startDuration + (event.globalPosition().x() - cells->startX) / cells->pointsPerSecond;
        // A fade that is no number stays as it is.
        if (std::isfinite(duration))
            c.audio->setFadeinDuration(clampedInto(duration, 0.0, cells->maximum));
    };
    gesture.onEnded = [c = *context](const QSinglePointEvent &) {
        if (c.live())
            c.view->nameUndoStep(QStringLiteral("Fadein Duration"));
    };
    return gesture;
}

// Dragging left lengthens a fade-out, so the distance is subtracted here where dragFadein() adds
// it. Offset and duration change together, so that their sum holds still.
std::optional<SVMacGesture> SVMacStoryboardAudioView::dragFadeout()
{
    const auto context = handleContext(*this);
    if (!context)
        return std::nullopt;
    struct Cells {
        double startX = 0.0;
        double pointsPerSecond = 0.0;
        double startOffset = 0.0;
        double startDuration = 0.0;
        double end = 0.0;
    };
    const auto cells = std::make_shared<Cells>();
    SVMacGesture gesture = fadeGesture(QStringLiteral("dragFadeout()"), *context, Fade::out);
    gesture.onBegan = [c = *context, cells](const QSinglePointEvent &event) {
        const auto storyboard = c.live();
        if (!storyboard)
            return;
        cells->startX = event.globalPosition().x();
        cells->pointsPerSecond = c.pointsPerSecond(*storyboard);
        cells->startOffset = c.audio->fadeoutOffset();
        cells->startDuration = c.audio->fadeoutDuration();
        cells->end = cells->startOffset + cells->startDuration;
    };
    gesture.onChanged = [c = *context, cells](const QSinglePointEvent &event) {
        if (!c.live())
            return;
        const double change = (event.globalPosition().x() - cells->startX) / cells->pointsPerSecond;
        // Both numbers are tested before either setter runs, so the pair is written as a whole or
        // left alone.
        if (!std::isfinite(cells->end) || !std::isfinite(cells->startDuration - change))
            return;
        // The end stays where it is: what the fade-out gains, its offset loses. An end before the outgoing
        // slide's start is no span: the fade-out shrinks to nothing there.
        const double end = std::max(0.0, cells->end);
        // With offset 1 and duration 2 the end is 3. A drag of 40 points left at 40 points per
        // second is a change of -1, so the duration becomes 3 and the offset 0. Dragging further
        // does nothing, as the duration may not exceed the end; this keeps the offset from going
        // below 0.
        const double duration = clampedInto(cells->startDuration - change, 0.0, end);
        c.audio->setFadeoutOffset(end - duration);
        c.audio->setFadeoutDuration(duration);
    };
    gesture.onEnded = [c = *context](const QSinglePointEvent &) {
        if (c.live())
            c.view->nameUndoStep(QStringLiteral("Fadeout Duration"));
    };
    return gesture;
}

// The point is inserted at the press, not at the release; the rest of the drag moves that same
// point through movePoint(), just as if it had been grabbed.
std::optional<SVMacGesture> SVMacStoryboardAudioView::addVolumeControlPoint()
{
    const auto context = handleContext(*this);
    if (!context)
        return std::nullopt;
    const auto cells = std::make_shared<PointDragCells>();
    SVMacGesture gesture(QStringLiteral("addVolumeControlPoint()"));
    gesture.recognize = [c = *context](const QSinglePointEvent &event) {
        // A Control press on an existing point can satisfy deleteVolumeControlPoint() as well, so
        // there the order in which the two gestures are asked matters.
        return isLeftPress(event) && c.showsHandles() && event.modifiers().testFlag(Qt::ControlModifier);
    };
    gesture.onBegan = [c = *context, cells](const QSinglePointEvent &event) {
        const auto storyboard = c.live();
        const auto &envelope = c.audio->volumeEnvelope();
        // Cleared first, so that when a check below fails, onChanged and onEnded find no point and
        // do nothing.
        cells->point.reset();
        if (!storyboard || !envelope)
            return;
        // This cell and the height must be set before pointAt(), which reads both.
        cells->pointsPerSecond = c.pointsPerSecond(*storyboard);
        cells->itemHeight = SVMacStoryboardMetrics::visualViewSize(ViewMode::timeline).height();
        const std::optional<QPointF> at = pointAt(c, *cells, event.position());
        if (!at)
            return;
        // Between the neighbours it has before it is inserted.
        const SVEnvelope::Range range = envelope->values().safeRange(at->x(), 0.0, fileDuration(*c.audio));
        cells->lowestX = range.lowerBound;
        cells->highestX = range.upperBound;
        auto point = std::make_shared<SVPoint>(at->x(), at->y());
        // Comes after the range was taken; otherwise the new point would be among the values its
        // own bounds are worked out from.
        envelope->sortedInsert(point);
        // The cell holds the point only weakly, so the drag relies on the envelope to keep it
        // alive.
        cells->point = point;
    };
    gesture.onChanged = [c = *context, cells](const QSinglePointEvent &event) { movePoint(c, *cells, event); };
    gesture.onEnded = [c = *context, cells](const QSinglePointEvent &) { endPointDrag(c, *cells); };
    gesture.cursorRects = [c = *context]() -> std::vector<SVMacGesture::CursorRect> {
        // There is no event to ask here, so the application's current key state is used.
        if (!c.showsHandles() || !QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier))
            return {};
        return {{c.view->rootRect(c.view->boundingRect()), Qt::CrossCursor}};
    };
    return gesture;
}

// The point is chosen at the press and removed at the release. Nothing is hit-tested again in
// between, so moving the pointer does not change the target.
std::optional<SVMacGesture> SVMacStoryboardAudioView::deleteVolumeControlPoint()
{
    const auto context = handleContext(*this);
    if (!context)
        return std::nullopt;
    const auto target = std::make_shared<std::weak_ptr<SVPoint>>();
    SVMacGesture gesture(QStringLiteral("deleteVolumeControlPoint()"));
    gesture.recognize = [c = *context, target](const QSinglePointEvent &event) {
        const auto &envelope = c.audio->volumeEnvelope();
        // The last remaining point cannot be deleted: with a count of 1 the press is refused.
        if (!isLeftPress(event) || !c.showsHandles() || !event.modifiers().testFlag(Qt::ControlModifier) || !envelope ||
            envelope->countOfPoints() <= 1)
            return false;
        const auto point = pointUnder(*c.view, event.position());
        *target = point;
        return point != nullptr;
    };
    gesture.onEnded = [c = *context, target](const QSinglePointEvent &) {
        const auto point = target->lock();
        // Cleared before the checks, so the target cannot carry over to a later press.
        target->reset();
        const auto &envelope = c.audio->volumeEnvelope();
        if (!c.live() || !point || !envelope)
            return;
        const auto &points = envelope->points();
        // The list may have changed since the press, so the point is looked up again by identity
        // instead of by a remembered index.
        const auto found = std::find(points.begin(), points.end(), point);
        if (found == points.end())
            return;
        envelope->removeObjectFromPointsAtIndex(qsizetype(found - points.begin()));
        c.view->nameUndoStep(QStringLiteral("Volume"));
    };
    gesture.cursorRects = [c = *context]() -> std::vector<SVMacGesture::CursorRect> {
        if (!c.showsHandles() || !QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier))
            return {};
        return pointCursorRects(c, 0.0, Qt::ForbiddenCursor);
    };
    return gesture;
}

// Takes a left press with none of the four modifier keys, which keeps it apart from the Control
// gestures. Alt counts only once the drag is running, where movePoint() reads it.
std::optional<SVMacGesture> SVMacStoryboardAudioView::dragVolumeControlPoint()
{
    const auto context = handleContext(*this);
    if (!context)
        return std::nullopt;
    const auto cells = std::make_shared<PointDragCells>();
    SVMacGesture gesture(QStringLiteral("dragVolumeControlPoint()"));
    gesture.recognize = [c = *context, cells](const QSinglePointEvent &event) {
        if (!isLeftPress(event) || heldKeys(event.modifiers()) != Qt::NoModifier || !c.showsHandles())
            return false;
        const auto point = pointUnder(*c.view, event.position());
        // onBegan starts from this point and does no hit test of its own, so recognition has to
        // run first.
        cells->point = point;
        return point != nullptr;
    };
    gesture.onBegan = [c = *context, cells](const QSinglePointEvent &) {
        const auto storyboard = c.live();
        const auto &envelope = c.audio->volumeEnvelope();
        const auto point = cells->point.lock();
        if (!storyboard || !envelope || !point) {
            // Without a point the remaining callbacks do nothing and no undo step is named.
            cells->point.reset();
            return;
        }
        cells->pointsPerSecond = c.pointsPerSecond(*storyboard);
        cells->itemHeight = SVMacStoryboardMetrics::visualViewSize(ViewMode::timeline).height();
        // Asked with the point's own time rather than the pointer's, so grabbing it off centre
        // does not affect the bounds.
        const SVEnvelope::Range range = envelope->values().safeRange(point->x(), 0.0, fileDuration(*c.audio));
        cells->lowestX = range.lowerBound;
        cells->highestX = range.upperBound;
    };
    gesture.onChanged = [c = *context, cells](const QSinglePointEvent &event) { movePoint(c, *cells, event); };
    gesture.onEnded = [c = *context, cells](const QSinglePointEvent &) { endPointDrag(c, *cells); };
    gesture.cursorRects = [c = *context]() -> std::vector<SVMacGesture::CursorRect> {
        if (!c.showsHandles() || heldKeys(QGuiApplication::keyboardModifiers()) != Qt::NoModifier)
            return {};
        return pointCursorRects(c, 1.0, Qt::SizeAllCursor);
    };
    return gesture;
}
