/*
 * Builds the tile's mouse gestures as values made of callbacks and installs them in two lists, one
 * for authoring and one for playback. A gesture's recognize callback decides whether an event
 * belongs to it; the began, changed and ended callbacks then do the work. Event positions are in
 * the parent's coordinates and are mapped into the tile for hit tests. The callbacks hold the tile
 * through a QPointer, so they do nothing once it has gone. The duration drag keeps its state in
 * one shared object that recognition fills first and the later callbacks read. The installing
 * helper, the double click and the jump to a slide are written for other items as well.
 */
#include "SVMacStoryboardLabelTrack.h"
#include "SVMacStoryboardSlideView.h"
#include "SVMacStoryboardViewController.h"
#include "SVStoryboardGestureEvents.h"
#include "playback/SVMacPlaybackStageViewController.h"

#include "SVAuthoringSlideshowController.h"
#include "SVSlideshowChapterController.h"
#include "document/SVDocument.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"

#include <QPointer>
#include <cmath>

namespace {

// The undo names come from two tables: "Chapter" from this one, "Duration" from the one of the
// slide options.
const QString storyboardTable = QStringLiteral("SVMacStoryboardViewController");
const QString slideOptionsTable = QStringLiteral("SVMacSlideOptionsView");

bool isExpanded(const SVAuthoringSlideshowController &controller, const SVSlideObject &slide)
{
    const auto chapters = controller.chapterController();
    // Without a chapter controller nothing can be folded, so the slide counts as expanded and its
    // duration can be dragged.
    return chapters ? chapters->isExpandedChapter(slide) : true;
}

} // namespace

// The builders look at the document, slide and storyboard of this moment and return nothing when
// they lack what they need. Calling this too early therefore installs fewer gestures, and it has
// to be called again to get the rest.
void SVMacStoryboardSlideView::prepare()
{
    SVStoryboardGestureEvents::installGestures(*this,
                                               {toggleChapterGesture(), doubleClickTopLabelGesture(),
                                                doubleClickBottomLabelGesture(), singleClickBottomLabelGesture(),
                                                dragSlideDuration(), contextMenu()},
                                               {jumpToSlideGesture()});
}

void SVStoryboardGestureEvents::installGestures(SVMacGestureMixin &item,
                                                std::initializer_list<std::optional<SVMacGesture>> authoring,
                                                std::initializer_list<std::optional<SVMacGesture>> playback)
{
    // Drops the gestures that could not be built and keeps the order of the others.
    const auto built = [](std::initializer_list<std::optional<SVMacGesture>> gestures) {
        std::vector<SVMacGesture> list;
        for (const auto &gesture : gestures)
            if (gesture)
                list.push_back(*gesture);
        return list;
    };
    // Both lists are set on each call, so calling again replaces the gestures and does not add to
    // them.
    item.setPotentialAuthoringGestures(built(authoring));
    item.setPotentialPlaybackGestures(built(playback));
}

// Recognizes only an event with a click count of exactly 2 inside the item's bounds, so a third
// quick click does not count again. An empty action is accepted and does nothing.
SVMacGesture SVStoryboardGestureEvents::doubleClickGesture(QGraphicsObject &item, std::function<void()> action)
{
    const QPointer<QGraphicsObject> self = &item;
    SVMacGesture gesture(QStringLiteral("doubleClickGesture(_:)"));
    gesture.recognize = [self](const QSinglePointEvent &event) {
        return self && clickCount(event) == 2 && self->boundingRect().contains(self->mapFromParent(event.position()));
    };
    gesture.onEnded = [action = std::move(action)](const QSinglePointEvent &) {
        if (action)
            action();
    };
    return gesture;
}

// The label's frame is in the track's coordinates and the track is not the tile's parent, so it is
// mapped from item to item.
std::optional<QRectF> SVMacStoryboardSlideView::labelFrameInTile(SVMacStoryboardLabel *label,
                                                                 SVMacStoryboardLabelTrack *track) const
{
    if (!label || !track)
        return std::nullopt;
    return track->mapRectToItem(this, label->frame());
}

bool SVMacStoryboardSlideView::labelContains(SVMacStoryboardLabel *label, SVMacStoryboardLabelTrack *track,
                                             const QSinglePointEvent &event) const
{
    const auto frame = labelFrameInTile(label, track);
    return frame && frame->contains(mapFromParent(event.position()));
}

std::optional<SVMacGesture> SVMacStoryboardSlideView::toggleChapterGesture()
{
    if (!authoringSlideshowController(document()))
        return std::nullopt;
    const QPointer<SVMacStoryboardSlideView> self = this;
    SVMacGesture gesture(QStringLiteral("toggleChapterGesture()"));
    gesture.recognize = [self](const QSinglePointEvent &event) {
        if (!self || SVStoryboardGestureEvents::isContextMenu(event) ||
            !SVStoryboardGestureEvents::isLeftMouseDown(event))
            return false;
        const auto slide = self->slideObject();
        if (!slide || !slide->chapterObject())
            return false;
        // topLabel() makes the label if it does not exist yet, so the result is empty only without
        // a track.
        const auto label = self->labelFrameInTile(self->topLabel(), self->topLabelTrack);
        if (!label)
            return false;
        // Only the label's start, where the heading shows its triangle, and a margin around it.
        QRectF hit = label->adjusted(-3.0, -2.0, 3.0, 2.0);
        // Setting the width after the margin keeps the left side and moves the right one. A label
        // from 10 to 90 gives a hit area from 7 to 27, so clicks further along the heading are
        // left to other gestures.
        hit.setWidth(20.0);
        return hit.contains(self->mapFromParent(event.position()));
    };
    gesture.onEnded = [self](const QSinglePointEvent &event) {
        if (!self)
            return;
        // Looked up again at the end of the click, since the slide or its chapter may have changed
        // since the press. If anything is missing, nothing is changed.
        const auto slide = self->slideObject();
        const auto chapter = slide ? slide->chapterObject() : nullptr;
        const auto document = self->document();
        platform::UndoManager *undo = document ? document->undoManager() : nullptr;
        const auto controller = authoringSlideshowController(document);
        const auto chapters = controller ? controller->chapterController() : nullptr;
        if (!chapter || !undo || !chapters)
            return;
        // Compared for equality, so Alt together with another modifier toggles only the clicked
        // chapter.
        const bool all = SVStoryboardGestureEvents::modifiers(event) == Qt::AltModifier;
        undo->makeDiscardableChanges([&] {
            if (all) {
                // Read once before the loop, because the clicked chapter is among those changed.
                // Reading it inside would turn the direction round halfway.
                const bool collapse = chapter->expanded();
                for (const auto &each : controller->allChapterObjects())
                    collapse ? chapters->collapse(each) : chapters->expand(each);
            } else {
                chapters->toggle(chapter);
            }
            undo->setActionName(platform::localized(QStringLiteral("Chapter"), storyboardTable));
        });
    };
    return gesture;
}

// One gesture serves both edges: recognition stores the slide whose duration is to change, either
// this tile's or the previous one, and the other callbacks work on that slide only.
std::optional<SVMacGesture> SVMacStoryboardSlideView::dragSlideDuration()
{
    const auto controller = authoringSlideshowController(document());
    const auto storyboard = storyboardViewController();
    if (!controller || !storyboard || !slideObject())
        return std::nullopt;
    // The state of the drag under way, rewritten at each recognition.
    struct Drag {
        std::shared_ptr<SVSlideObject> slide;
        double startX = 0.0;
        double initialDuration = 0.0;
        double initialSuccDuration = 0.0;
        // None when the following slide cannot give or take anything: locked, or both already shorter than
        // their transitions.
        std::optional<std::pair<double, double>> clamp;
        bool hasSucc = false;
        double pointsPerSecond = SVMacStoryboardMetrics::pointsPerSecond;
    };
    // Shared by the callbacks, so that copies of the gesture still see the same drag.
    auto drag = std::make_shared<Drag>();
    const QPointer<SVMacStoryboardSlideView> self = this;
    const std::weak_ptr<SVMacStoryboardViewController> weakStoryboard = storyboard;
    SVMacGesture gesture(QStringLiteral("dragSlideDuration()"));
    gesture.recognize = [self, drag, controller, weakStoryboard](const QSinglePointEvent &event) {
        // Cleared first, so a refused press leaves no slide from an earlier drag behind.
        drag->slide.reset();
        const auto storyboard = weakStoryboard.lock();
        if (!self || !storyboard || storyboard->viewMode() != ViewMode::timeline)
            return false;
        const QPointF point = self->mapFromParent(event.position());
        const auto slide = self->slideObject();
        if (!slide)
            return false;
        // The right edge is tested first, so on a tile narrower than 8 points, where the strips
        // overlap, the tile's own slide wins.
        if (self->rightEdge().contains(point))
            drag->slide = slide;
        else if (self->leftEdge().contains(point))
            drag->slide = slide->prev();
        const auto &dragged = drag->slide;
        // A locked slide keeps its duration, so its edge starts nothing.
        return dragged && isExpanded(*controller, *dragged) && !dragged->locked() &&
               dragged->continueType() != SVSlideObject::ContinueType::audioMarker;
    };
    gesture.onBegan = [drag, weakStoryboard](const QSinglePointEvent &event) {
        const auto &slide = drag->slide;
        const auto storyboard = weakStoryboard.lock();
        if (!slide || !storyboard)
            return;
        // Kept in the parent's coordinates: changing the previous slide's duration shifts this
        // tile, and a position in its own coordinates would shift with it.
        drag->startX = event.position().x();
        drag->initialDuration = slide->duration();
        drag->clamp.reset();
        const auto succ = slide->succ();
        drag->hasSucc = bool(succ);
        if (succ) {
            // The limits for the change in seconds that leave both slides at least as long as
            // their transitions. A slide of 5 with a transition of 1, followed by one of 3 with a
            // transition of 0.5, gives -4 to 2.5: the first can run from 1 to 7.5 while the second
            // runs from 7 to 0.5.
            const double lower = slide->transitionObject()->duration() - slide->duration();
            const double upper = succ->duration() - succ->transitionObject()->duration();
            drag->initialSuccDuration = succ->duration();
            // std::clamp needs a lower bound not above the upper one, so a range that is reversed
            // or not finite is not stored.
            if (!succ->locked() && std::isfinite(lower) && std::isfinite(upper) && lower <= upper)
                drag->clamp = std::make_pair(lower, upper);
        }
        // The width of a one-second slide at the current zoom. With a width of 100 and a scale of
        // 2, a drag of 50 points is 0.25 seconds. It is fixed at the start, so the ratio stays the
        // same during the drag.
        drag->pointsPerSecond =
            SVMacStoryboardMetrics::visualViewSize(ViewMode::timeline).width() * storyboard->timelineScale();
        // Layout is throttled while durations change with each mouse move; onEnded sets coalesced
        // scheduling again.
        storyboard->setLayoutScheduling(SVMacStoryboardViewController::LayoutScheduling::throttled(0.016));
    };
    gesture.onChanged = [drag](const QSinglePointEvent &event) {
        const auto &slide = drag->slide;
        // Written as a negated comparison so that a scale that is not a number is refused as well
        // as zero, before the division below.
        if (!slide || !(drag->pointsPerSecond > 0.0))
            return;
        // Measured from the start of the drag and added to the initial duration, not summed up
        // from event to event. Moving back to the start gives the initial duration again.
        double delta = (event.position().x() - drag->startX) / drag->pointsPerSecond;
        if (!std::isfinite(delta))
            return;
        // Alt is read at each move, so it can be pressed during the drag. With no following slide
        // it has no effect and the slide changes alone.
        if (event.modifiers().testFlag(Qt::AltModifier) && drag->hasSucc) {
            // The pair keeps its sum; without a range to keep it in, neither changes.
            const auto succ = slide->succ();
            if (!drag->clamp || !succ)
                return;
            delta = std::clamp(delta, drag->clamp->first, drag->clamp->second);
            slide->setDuration(drag->initialDuration + delta);
            succ->setDuration(drag->initialSuccDuration - delta);
        } else {
            slide->setDuration(drag->initialDuration + delta);
        }
        // Read back from the slide, so the default is the duration it holds after the change.
        SVSlideObject::setDefaultDuration(slide->duration());
    };
    gesture.onEnded = [self, drag, weakStoryboard](const QSinglePointEvent &) {
        // The step is named only for a drag that had a slide, and only while the tile and its
        // document's undo manager exist.
        if (self && drag->slide) {
            if (const auto document = self->document(); document && document->undoManager())
                document->undoManager()->setActionName(
                    platform::localized(QStringLiteral("Duration"), slideOptionsTable));
        }
        // Done whatever became of the tile, since the throttling belongs to the storyboard and
        // would otherwise outlast the drag.
        if (const auto storyboard = weakStoryboard.lock())
            storyboard->setLayoutScheduling(SVMacStoryboardViewController::LayoutScheduling::coalesced(0.0));
        // Releases the slide, which the shared state would otherwise keep alive until the next
        // press.
        drag->slide.reset();
    };
    gesture.cursorRects = [self, controller, weakStoryboard]() {
        std::vector<SVMacGesture::CursorRect> rects;
        const auto storyboard = weakStoryboard.lock();
        const auto slide = self ? self->slideObject() : nullptr;
        // Repeats the conditions of recognition for this tile's slide, so that the resize cursor
        // does not promise a drag that would be refused.
        if (!storyboard || !slide || slide->continueType() == SVSlideObject::ContinueType::audioMarker ||
            slide->locked())
            return rects;
        if (storyboard->viewMode() != ViewMode::timeline || !isExpanded(*controller, *slide))
            return rects;
        // From 3 points inside the right edge to 3 points outside it, in the root view's coordinates.
        const QRectF edge = self->rightEdge();
        // On a tile 100 points wide the edge runs from 96 to 100 and the zone from 97 to 103. The
        // outer part lies over the next tile's left strip, where a drag changes this same slide,
        // so the left edge needs no zone of its own.
        const QRectF zone(edge.left() + 1.0, edge.top(), edge.width() * 2.0 - 2.0, edge.height());
        rects.push_back({self->mapRectToParent(zone), Qt::SizeHorCursor});
        return rects;
    };
    return gesture;
}

std::optional<SVMacGesture> SVMacStoryboardSlideView::jumpToSlideGesture()
{
    const QPointer<SVMacStoryboardSlideView> self = this;
    // The slide is asked for through a callback, so the jump goes to the one the tile shows when
    // the click ends.
    return SVStoryboardGestureEvents::jumpToSlideGesture([self] { return self ? self->slideObject() : nullptr; });
}

SVMacGesture SVStoryboardGestureEvents::jumpToSlideGesture(std::function<std::shared_ptr<SVSlideObject>()> slideOf)
{
    SVMacGesture gesture(QStringLiteral("jumpToSlideGesture()"));
    // Takes every event it is offered, without a test of position or button.
    gesture.recognize = [](const QSinglePointEvent &) { return true; };
    gesture.onEnded = [slideOf = std::move(slideOf)](const QSinglePointEvent &) {
        const auto slide = slideOf();
        const auto index = slide ? slide->index() : std::nullopt;
        // A slide without an index has no place to jump to, so nothing is posted. The notification
        // carries the index, counted from 0, and not the slide.
        if (index)
            platform::NotificationCenter::defaultCenter().post(
                SVMacPlaybackStageViewController::jumpToSlideNotification, nullptr,
                {{SVMacPlaybackStageViewController::jumpToSlideIndexKey, QVariant::fromValue(*index)}});
    };
    return gesture;
}
