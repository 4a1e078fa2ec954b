/*
 * Builds the mouse gestures of a storyboard cell and the content shown behind its alert icon.
 * prepare() collects the optional gestures and hands them to installGestures(). The three duration
 * drags share durationDrag(), which differs by edge strip, target function and layout throttling.
 * Their handlers work on one shared Drag record: recognize tests the strip, onBegan fills the
 * record, onChanged turns pointer distance into a duration, and onEnded names the undo step and
 * empties the record. Handlers reach the cell through a QPointer, so they can still be called
 * after the cell is destroyed.
 */
#include "SVMacStoryboardLayerView.h"
#include "SVMacStoryboardViewController.h"
#include "SVStoryboardGestureEvents.h"
#include "SVStoryboardPopovers.h"
#include "assistants/SVMacLoadDurationWarningPopoverView.h"
#include "assistants/SVMacMissingMediaFilePopoverView.h"
#include "assistants/SVMacVideoDurationWarningPopoverView.h"
#include "pane/SVMacAuthoringDocument.h"
#include "stage/SVMacZoomWarningPopoverView.h"

#include "SVAuthoringSlideshowController.h"
#include "SVSlideshowChapterController.h"
#include "document/SVDocument.h"
#include "layers/SVVideoObject.h"
#include "layers/SVVisualObject.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/UndoManager.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPointer>
#include <cmath>

namespace {

using AuthoringState = SVMediaObject::AuthoringState;

// Without a chapter controller nothing can be collapsed, so the slide counts as expanded and its
// drags stay available.
bool isExpanded(const SVAuthoringSlideshowController &controller, const SVSlideObject &slide)
{
    const auto chapters = controller.chapterController();
    return chapters ? chapters->isExpandedChapter(slide) : true;
}

// What one of the three duration drags works on, read from the cell at the moment it is asked.
struct DurationTarget {
    // The slide whose chapter must be expanded; none where the drag has nothing to work on.
    std::shared_ptr<SVSlideObject> slide;
    // The object whose duration changes; its lock stops both the drag and the cursor.
    std::shared_ptr<SVModelObject> object;
    // The functions filled in below hold the object by shared pointer, so it stays alive for as
    // long as a drag keeps its target.
    std::function<double()> duration;
    std::function<void(double)> setDuration;
    std::function<void(double)> setDefaultDuration;
};

using TargetOf = std::function<DurationTarget(const SVMacStoryboardLayerView &cell)>;
using StripOf = QRectF (SVMacStoryboardLayerView::*)() const;

// A slide that continues on an audio marker yields an empty target, which turns off both its drag
// and its resize cursor.
DurationTarget slideTarget(const SVMacStoryboardLayerView &cell)
{
    const auto slide = cell.slideObject();
    if (!slide || slide->continueType() == SVSlideObject::ContinueType::audioMarker)
        return {};
    // The default is set on the class and not on this slide, so it is not tied to the object being
    // dragged.
    return {slide, slide, [slide] { return slide->duration(); }, [slide](double d) { slide->setDuration(d); },
            [](double d) { SVSlideObject::setDefaultDuration(d); }};
}

// The transition is reached through the slide passed in, and that same slide's chapter has to be
// expanded. For the outgoing edge this is the following slide, not the cell's own.
DurationTarget transitionTarget(const std::shared_ptr<SVSlideObject> &slide)
{
    const auto transition = slide ? slide->transitionObject() : nullptr;
    if (!transition)
        return {};
    return {slide, transition, [transition] { return transition->duration(); },
            [transition](double d) { transition->setDuration(d); },
            [](double d) { SVTransitionObject::setDefaultDuration(d); }};
}

// The strip of the cell in the root view's coordinates.
QRectF stripInRoot(const SVMacStoryboardLayerView &cell, StripOf strip)
{
    // The cell's strips are measured with y growing upward, while Qt's y grows downward. They are
    // flipped over the cell's height before they are mapped to the parent, where the event
    // positions lie.
    const QRectF upward = (cell.*strip)();
    return cell.mapRectToParent(SVMacStoryboardLayerView::upwardToQt(cell.boundingRect().height()).mapRect(upward));
}

// Yields no gesture when the cell has no slideshow controller or storyboard at the time of the
// call. Whether a drag is possible later is decided on each use by the available closure, so a
// lock or a change of view mode needs no new gesture.
std::optional<SVMacGesture> durationDrag(SVMacStoryboardLayerView &cell, const QString &name, StripOf strip,
                                         TargetOf targetOf, bool throttles)
{
    // The handlers keep the controller alive but hold the storyboard weakly, so each use has to
    // lock it and cope with its absence.
    const auto controller = authoringSlideshowController(cell.document());
    const auto storyboard = cell.storyboardViewController();
    if (!controller || !storyboard)
        return std::nullopt;
    struct Drag {
        double startX = 0.0;
        double startDuration = 0.0;
        double scale = SVMacStoryboardMetrics::pointsPerSecond;
        // Empty outside a drag. onChanged and onEnded take a null object as the sign that onBegan
        // found nothing to work on.
        DurationTarget target;
    };
    auto drag = std::make_shared<Drag>();
    // One weak reference that every handler shares.
    const auto cellRef = std::make_shared<QPointer<SVMacStoryboardLayerView>>(&cell);
    const std::weak_ptr<SVMacStoryboardViewController> weakStoryboard = storyboard;
    // The target the drag may change now, in the timeline mode of the storyboard; none else.
    const auto available = [cellRef, weakStoryboard, controller, targetOf]() -> std::optional<DurationTarget> {
        SVMacStoryboardLayerView *self = *cellRef;
        const auto storyboard = weakStoryboard.lock();
        if (!self || !storyboard || storyboard->viewMode() != SVMacStoryboardViewMode::timeline)
            return std::nullopt;
        // The target is read afresh here, but a drag under way keeps the one stored by onBegan,
        // even if the cell comes to show another slide.
        DurationTarget target = targetOf(*self);
        if (!target.slide || !target.object || target.object->locked() || !isExpanded(*controller, *target.slide))
            return std::nullopt;
        return target;
    };
    SVMacGesture gesture(name);
    gesture.recognize = [cellRef, available, strip](const QSinglePointEvent &event) {
        SVMacStoryboardLayerView *self = *cellRef;
        // A left press that also asks for the context menu is turned down here, so it does not
        // start a drag.
        if (!self || !SVStoryboardGestureEvents::isLeftMouseDown(event) ||
            SVStoryboardGestureEvents::isContextMenu(event))
            return false;
        return available() && stripInRoot(*self, strip).contains(event.position());
    };
    gesture.onBegan = [cellRef, drag, available, weakStoryboard, throttles](const QSinglePointEvent &event) {
        SVMacStoryboardLayerView *self = *cellRef;
        const auto storyboard = weakStoryboard.lock();
        auto target = available();
        if (!self || !storyboard || !target)
            return;
        drag->target = std::move(*target);
        // The start and every later position are taken in the cell's own coordinates, so their
        // difference is a plain horizontal distance.
        drag->startX = self->mapFromParent(event.position()).x();
        drag->startDuration = drag->target.duration();
        // Points per second: the layout multiplies start times by the same kind of product to get
        // timeline widths, so the dragged edge follows the pointer.
        drag->scale = SVMacStoryboardMetrics::visualViewSize(SVMacStoryboardViewMode::timeline).width() *
                      storyboard->timelineScale();
        if (throttles)
            storyboard->setLayoutScheduling(SVMacStoryboardViewController::LayoutScheduling::throttled(0.016));
    };
    gesture.onChanged = [cellRef, drag](const QSinglePointEvent &event) {
        SVMacStoryboardLayerView *self = *cellRef;
        // Written as a negated comparison so that a NaN scale is refused along with zero and
        // negative ones, before the division below.
        if (!self || !drag->target.object || !(drag->scale > 0.0))
            return;
        // Worked out from the start values each time and not added up, so moving back to the
        // starting point restores the first duration. With a start of 3.0 seconds and a scale of
        // 200, a pointer 50 points to the left gives 3.0 - 0.25 = 2.75.
        const double value =
            drag->startDuration + (self->mapFromParent(event.position()).x() - drag->startX) / drag->scale;
        // A result that is not finite leaves the last duration in place.
        if (!std::isfinite(value))
            return;
        drag->target.setDuration(value);
        drag->target.setDefaultDuration(value);
    };
    gesture.onEnded = [cellRef, drag, weakStoryboard, throttles](const QSinglePointEvent &) {
        SVMacStoryboardLayerView *self = *cellRef;
        if (self && drag->target.object) {
            if (const auto document = self->document(); document && document->undoManager())
                document->undoManager()->setActionName(
                    platform::localized(QStringLiteral("Duration"), QStringLiteral("SVMacSlideOptionsView")));
        }
        // Releases the slide and its object and marks the record as idle for the next drag.
        drag->target = {};
        // Does not depend on the cell or the target: even if the cell vanished during the drag,
        // the storyboard returns to coalesced layout.
        if (const auto storyboard = weakStoryboard.lock(); storyboard && throttles)
            storyboard->setLayoutScheduling(SVMacStoryboardViewController::LayoutScheduling::coalesced(0.0));
    };
    gesture.cursorRects = [cellRef, available, strip]() {
        SVMacStoryboardLayerView *self = *cellRef;
        std::vector<SVMacGesture::CursorRect> rects;
        // The cursor area is one point narrower on each side than the strip that accepts the
        // press: a strip from 10 to 18 shows the cursor from 11 to 17.
        if (self && available())
            rects.push_back({stripInRoot(*self, strip).adjusted(1.0, 0.0, -1.0, 0.0), Qt::SizeHorCursor});
        return rects;
    };
    return gesture;
}

} // namespace

// The cell's document and storyboard must be in place before this runs, since durationDrag() and
// contextMenu() look them up at once and yield no gesture without them.
void SVMacStoryboardLayerView::prepare()
{
    const QPointer<SVMacStoryboardLayerView> self = this;
    const auto showOptions = [self] {
        if (const auto storyboard = self ? self->storyboardViewController() : nullptr)
            storyboard->showOptionsSidebar();
    };
    SVStoryboardGestureEvents::installGestures(*this,
                                               {dragIncomingTransitionDuration(), dragOutgoingTransitionDuration(),
                                                dragSlideDuration(), clickAlertIcon(), contextMenu(),
                                                doubleClickGesture(showOptions)},
                                               {jumpToSlideGesture()});
}

// Of the three duration drags this is the one that throttles the storyboard's layout while it
// runs.
std::optional<SVMacGesture> SVMacStoryboardLayerView::dragSlideDuration()
{
    return durationDrag(*this, QStringLiteral("dragSlideDuration()"), &SVMacStoryboardLayerView::slideDurationEdgeRect,
                        slideTarget, true);
}

// Changes the transition that belongs to the cell's own slide.
std::optional<SVMacGesture> SVMacStoryboardLayerView::dragIncomingTransitionDuration()
{
    return durationDrag(
        *this, QStringLiteral("dragIncomingTransitionDuration()"),
        &SVMacStoryboardLayerView::incomingTransitionEdgeRect,
        [](const SVMacStoryboardLayerView &cell) { return transitionTarget(cell.slideObject()); }, false);
}

// Changes the transition of the slide that follows, so the last slide has nothing to drag here.
std::optional<SVMacGesture> SVMacStoryboardLayerView::dragOutgoingTransitionDuration()
{
    return durationDrag(
        *this, QStringLiteral("dragOutgoingTransitionDuration()"),
        &SVMacStoryboardLayerView::outgoingTransitionEdgeRect,
        [](const SVMacStoryboardLayerView &cell) {
            const auto slide = cell.slideObject();
            return transitionTarget(slide ? slide->succ() : nullptr);
        },
        false);
}

// Creates a new widget without a parent on each call, which the caller must pass on or delete.
// Null means that the present state has nothing to show.
QWidget *SVMacStoryboardLayerView::alertPopoverContent() const
{
    const auto layer = visualObject();
    if (!layer)
        return nullptr;
    const auto slide = slideObject();
    // Suppression silences the two media warnings below. The missing file and zoom contents do not
    // look at it, though clickAlertIcon() already turns down a click on a suppressed zoom warning.
    const bool suppressed = slide && slide->suppressWarnings();
    switch (layer->authoringState()) {
    case AuthoringState::missingMediaFile:
        return new SVMacMissingMediaFilePopoverView(layer);
    case AuthoringState::mediaDurationWarning: {
        // The duration warning is about video, so a layer of another kind in this state gets no
        // content.
        const auto video = std::dynamic_pointer_cast<SVVideoObject>(layer);
        return video && !suppressed ? new SVMacVideoDurationWarningPopoverView(video) : nullptr;
    }
    case AuthoringState::mediaLoadTimeWarning:
        return suppressed ? nullptr : new SVMacLoadDurationWarningPopoverView(layer);
    case AuthoringState::zoomWarning:
        return new SVMacZoomWarningPopoverView(layer);
    default:
        // Other states have no popover of their own.
        return nullptr;
    }
}

// Recognition decides whether there is a warning to click on; the content is built when the
// gesture ends, from the state the layer has by then.
std::optional<SVMacGesture> SVMacStoryboardLayerView::clickAlertIcon()
{
    const QPointer<SVMacStoryboardLayerView> self = this;
    SVMacGesture gesture(QStringLiteral("clickAlertIcon()"));
    gesture.recognize = [self](const QSinglePointEvent &event) {
        if (!self || !SVStoryboardGestureEvents::isLeftMouseDown(event) ||
            SVStoryboardGestureEvents::isContextMenu(event))
            return false;
        const auto layer = self->visualObject();
        if (!layer || layer->authoringState() == AuthoringState::ok)
            return false;
        const auto slide = self->slideObject();
        // A missing file stays clickable even when the slide suppresses its warnings.
        if (layer->authoringState() != AuthoringState::missingMediaFile && slide && slide->suppressWarnings())
            return false;
        // Here the pointer is brought into the cell's coordinates, whereas the duration drags take
        // their strip out to the parent's.
        const QRectF icon = upwardToQt(self->boundingRect().height()).mapRect(self->alertIconRect());
        return icon.contains(self->mapFromParent(event.position()));
    };
    gesture.onEnded = [self](const QSinglePointEvent &) {
        QWidget *content = self ? self->alertPopoverContent() : nullptr;
        if (!content)
            return;
        // The video's warning places itself beside the icon, with its remedies.
        if (auto *videoWarning = dynamic_cast<SVMacVideoDurationWarningPopoverView *>(content)) {
            // The widget served to learn the kind of warning and its video. The video is fetched
            // first because the widget is deleted before the popover is shown.
            const auto video = videoWarning->videoObject();
            delete content;
            QGraphicsView *view =
                self->scene() && !self->scene()->views().isEmpty() ? self->scene()->views().front() : nullptr;
            // The icon goes from cell to scene to view coordinates. mapFromScene() returns a
            // polygon, hence the bounding rectangle. Without a view nothing is shown.
            const QRectF icon = upwardToQt(self->boundingRect().height()).mapRect(self->alertIconRect());
            if (view)
                SVMacVideoDurationWarningPopoverView::showPopover(
                    video, view->mapFromScene(self->mapRectToScene(icon)).boundingRect(), *view->viewport());
            return;
        }
        platform::HVPopover *popover =
            SVStoryboardPopovers::show(*self, upwardToQt(self->boundingRect().height()).mapRect(self->alertIconRect()),
                                       content, platform::HVPopover::ColorScheme::dark);
        // The zoom warning needs to know its popover, which exists only after show() has returned.
        if (auto *zoom = dynamic_cast<SVMacZoomWarningPopoverView *>(content); zoom && popover)
            zoom->setPopover(popover);
    };
    return gesture;
}

std::optional<SVMacGesture> SVMacStoryboardLayerView::doubleClickGesture(std::function<void()> action)
{
    return SVStoryboardGestureEvents::doubleClickGesture(*this, std::move(action));
}

std::optional<SVMacGesture> SVMacStoryboardLayerView::jumpToSlideGesture()
{
    // The slide is looked up when the gesture asks for it, so the jump follows what the cell shows
    // at that moment.
    const QPointer<SVMacStoryboardLayerView> self = this;
    return SVStoryboardGestureEvents::jumpToSlideGesture([self] { return self ? self->slideObject() : nullptr; });
}
