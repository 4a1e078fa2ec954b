/*
 * Assembles the gesture list of an audio item and implements the drags that move its left and
 * right edges. A builder captures an EdgeDragContext once; the recognizer picks a press on an
 * edge, onBegan notes starting values, onChanged follows the pointer and onEnded settles the
 * result. Three of the four drags move only the view's frame until release, while the right edge
 * in the storyboard mode changes the lifetime as it goes. On release the order matters: slide and
 * lifetime first, then the layout, then the authoring state and the name of the undo step.
 */
#include "SVMacStoryboardAudioView.h"

#include "SVAuthoringSlideshowController.h"
#include "SVMacStoryboardLayerView.h"
#include "SVMacStoryboardRootView.h"
#include "SVMacStoryboardSlideView.h"
#include "SVMacStoryboardViewController.h"
#include "pane/SVMacAuthoringDocument.h"

#include "document/SVDocument.h"
#include "preferences/SVPrefs.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/ClosedRange.h"
#include "platform/foundation/HVSelectionController.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UndoManager.h"
#include "platform/widgets/Layer.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

namespace {

using ViewMode = SVMacStoryboardViewMode;
using Scheduling = SVMacStoryboardViewController::LayoutScheduling;

// What every edge drag works on: the item view and the storyboard weakly, the audio object and the
// authoring controller strongly.
struct EdgeDragContext {
    // Becomes null when the view is destroyed, which a delete and re-insert in the middle of
    // onEnded can cause; code that runs after moveToSlide() therefore goes through currentView().
    QPointer<SVMacStoryboardAudioView> view;
    std::weak_ptr<SVMacStoryboardViewController> storyboard;
    // The strong reference keeps the object alive in moveToSlide() between its removal from one
    // slide and its insertion into another.
    std::shared_ptr<SVAudioObject> audio;
    std::shared_ptr<SVAuthoringSlideshowController> controller;

    // The storyboard while it and the view are there.
    std::shared_ptr<SVMacStoryboardViewController> live() const { return view ? storyboard.lock() : nullptr; }
    // The item view of the audio object now: a delete and re-insert gives the object a new one.
    SVMacStoryboardAudioView *currentView(const SVMacStoryboardViewController &board) const
    {
        SVMacStoryboardAudioView *found = board.audioObjectView(audio);
        return found ? found : view.data();
    }
};

std::optional<EdgeDragContext> edgeDragContext(SVMacStoryboardAudioView &view)
{
    const auto document = view.document();
    const auto controller = document ? authoringSlideshowController(document) : nullptr;
    const auto storyboard = view.storyboardViewController();
    const auto audio = view.audioObject();
    // Tested once, when the gesture is built: a builder that gets nothing here returns no gesture,
    // and prepare() has to run again to obtain one.
    if (!controller || !storyboard || !audio)
        return std::nullopt;
    return EdgeDragContext{&view, storyboard, audio, controller};
}

qsizetype indexOrZero(const std::optional<qsizetype> &index)
{
    // An absent index enters the arithmetic as slide 0, so the handlers need no separate branch
    // for it.
    return index.value_or(0);
}

// The press is the left button's, in the gesture's view mode, on an unlocked item's edge rectangle.
bool recognizesEdge(const EdgeDragContext &context, const QSinglePointEvent &event, ViewMode mode, bool left)
{
    // live() also proves that the view exists, so this test has to come before context.view is
    // dereferenced below.
    const auto storyboard = context.live();
    if (!storyboard || context.audio->locked() || event.type() != QEvent::MouseButtonPress ||
        event.button() != Qt::LeftButton || storyboard->viewMode() != mode)
        return false;
    SVMacStoryboardAudioView &view = *context.view;
    // The event is in root view coordinates: subtracting the frame's corner makes it local, and
    // the flip turns downward y into upward y. In an item 40 high, a press 10 below its top
    // becomes y = 30.
    const QPointF local = SVMacStoryboardLayerView::upwardToQt(view.boundingRect().height())
                              .map(event.position() - view.frame().topLeft());
    return platform::Layer::rectContains(left ? view.leftEdgeRect() : view.rightEdgeRect(), local);
}

std::vector<SVMacGesture::CursorRect> edgeCursorRects(const EdgeDragContext &context, ViewMode mode, bool left)
{
    const auto storyboard = context.live();
    if (!storyboard || context.audio->locked() || storyboard->viewMode() != mode)
        return {};
    SVMacStoryboardAudioView &view = *context.view;
    // The cursor area is one point narrower on both sides than the area that accepts the press: an
    // edge from x = 0 to 8 shows the cursor from 1 to 7.
    const QRectF edge = (left ? view.leftEdgeRect() : view.rightEdgeRect()).adjusted(1.0, 0.0, -1.0, 0.0);
    // Into root view coordinates: the edge rectangles span the item's full height and read the same both ways.
    return {{edge.translated(view.frame().topLeft()), Qt::SizeHorCursor}};
}

void nameLifetimeStep(const std::shared_ptr<SVDocument> &document)
{
    // Without a document or an undo manager the changes stand unnamed. The handlers call this
    // after their changes, so that the name belongs to the step that holds them.
    if (platform::UndoManager *undo = document ? document->undoManager() : nullptr)
        undo->setActionName(platform::localized(QStringLiteral("Lifetime"), QStringLiteral("SVMacAudioOptionsView"),
                                                QStringLiteral("-custom"), QString(), QStringLiteral("Lifetime")));
}

void adjustContinueTypesIfAsked(const EdgeDragContext &context, qsizetype a, qsizetype b)
{
    // The old and new positions of the edge come in either order, and the range needs the lower
    // one first: a drag from slide 5 to slide 2 passes {2, 5}.
    if (SVPrefs::shared().adjustSlideTimingForAudioMarkers() && context.audio->usesAudioMarkers())
        context.controller->adjustContinueTypesToAudioMarkers({std::min(a, b), std::max(a, b)});
}

// Moves the audio object to the slide on its track, keeping the item selected when it was.
void moveToSlide(const EdgeDragContext &context, const std::shared_ptr<SVSlideObject> &slide, bool wasSelected)
{
    // Read before the removal, because the insertion needs the track the object had while it was
    // still on its slide.
    const qint64 track = context.audio->trackIndex();
    context.controller->deleteObject(context.audio);
    context.controller->insert(context.audio, slide, track);
    const auto storyboard = context.storyboard.lock();
    // Looked up after the insertion, because the object may now have another view; the one stored
    // in the context may be gone.
    SVMacStoryboardAudioView *view = storyboard ? storyboard->audioObjectView(context.audio) : nullptr;
    const auto selection = view ? view->selectionController() : nullptr;
    if (selection && wasSelected && !view->isSelected())
        selection->addSelectedObject(context.audio, false);
}

// The fraction of the rectangle's width at x, 0 for a rectangle without width.
double fractionAt(double x, const QRectF &rect)
{
    // A zero width gives infinity or NaN here, which the next line turns into 0. The result is not
    // clamped: for a rectangle from 100 with width 120, x = 130 gives 0.25 and x = 70 gives -0.25.
    const double f = (x - rect.left()) / rect.width();
    return rect.width() > 0.0 && std::isfinite(f) ? f : 0.0;
}

enum class Edge { left, right };

// An edge drag's gesture with its recognizer and cursor rectangle; the builder adds the drag's handlers.
SVMacGesture edgeGesture(const QString &name, const EdgeDragContext &context, ViewMode mode, Edge edge)
{
    const bool left = edge == Edge::left;
    SVMacGesture gesture(name);
    // The closures copy the context, since the gesture outlives the builder's local one. They read
    // lock, mode and geometry at the time of the call, so a later change needs no new gesture.
    gesture.recognize = [context, mode, left](const QSinglePointEvent &event) {
        return recognizesEdge(context, event, mode, left);
    };
    gesture.cursorRects = [context, mode, left] { return edgeCursorRects(context, mode, left); };
    return gesture;
}

} // namespace

void SVMacStoryboardAudioView::prepare()
{
    // The double-click action is stored in the gesture and may run late; with the view gone it
    // does nothing.
    const QPointer<SVMacStoryboardAudioView> self = this;
    const auto showOptions = [self] {
        if (const auto storyboard = self ? self->storyboardViewController() : nullptr)
            storyboard->showOptionsSidebar();
    };
    std::vector<SVMacGesture> gestures;
    // The order decides between gestures that accept the same press. Deleting a volume point
    // stands before adding one, since a Ctrl-click on an existing point would otherwise add
    // another. The storyboard and timeline edge drags cannot compete, as their recognizers demand
    // different view modes.
    for (std::optional<SVMacGesture> gesture :
         {dragFadein(), dragFadeout(), deleteVolumeControlPoint(), dragVolumeControlPoint(), addVolumeControlPoint(),
          dragAudioMarker(), dragInPoint(), dragLeftEdgeStoryboard(), dragRightEdgeStoryboard(), dragLeftEdgeTimeline(),
          dragRightEdgeTimeline(), clickAlertIcon(), contextMenu(), doubleClickGesture(showOptions)}) {
        if (gesture)
            gestures.push_back(std::move(*gesture));
    }
    setPotentialAuthoringGestures(std::move(gestures));
}

std::optional<SVMacGesture> SVMacStoryboardAudioView::dragLeftEdgeStoryboard()
{
    const auto context = edgeDragContext(*this);
    if (!context)
        return std::nullopt;
    struct Cells {
        qint64 trackIndex = 0;
        qsizetype initialIncoming = 0;
        qsizetype initialOutgoing = 0;
        double leadingOffset = 0.0;
        qsizetype lowest = 0;
        qsizetype highest = 0;
        qsizetype target = 0;
    };
    // The three handlers are separate closures, so what onBegan notes reaches the other two
    // through this shared block; a copy in each would never see the others' writes.
    const auto cells = std::make_shared<Cells>();
    SVMacGesture gesture =
        edgeGesture(QStringLiteral("dragLeftEdgeStoryboard()"), *context, ViewMode::storyboard, Edge::left);
    gesture.onBegan = [c = *context, cells](const QSinglePointEvent &) {
        const auto storyboard = c.live();
        if (!storyboard)
            return;
        cells->trackIndex = c.audio->trackIndex();
        cells->initialIncoming = indexOrZero(c.audio->incomingSlideIndex());
        cells->initialOutgoing = indexOrZero(c.audio->outgoingSlideIndex());
        // Starting at the current slide makes a release without an accepted move count as no
        // change in onEnded.
        cells->target = cells->initialIncoming;
        // Half a track gap at the current scale, the distance between a tile's left edge and the
        // item's: a scale of 0.5 and a gap of 12 give 3 points.
        cells->leadingOffset = storyboard->scale() * 0.5 * storyboard->trackGap(storyboard->viewMode());
        // The lower bound comes from the item's own track; without one the item may start as early
        // as slide 0.
        cells->lowest =
            c.controller->lowestAvailableSlideIndexBefore(cells->trackIndex, cells->initialIncoming).value_or(0);
        // Leaves the item at least one slide: one that ends at slide 6 can start at slide 5 at the
        // latest.
        cells->highest = cells->initialOutgoing - 1;
        // Layouts run at once during the drag. Both exits of onEnded that still have a storyboard
        // must switch back to coalesced layouts, or the immediate mode would outlast the drag.
        storyboard->setLayoutScheduling(Scheduling::immediate());
    };
    // A preview only: the frame moves and the target is noted, while the audio object keeps its
    // slide and lifetime until release.
    gesture.onChanged = [c = *context, cells](const QSinglePointEvent &event) {
        const auto storyboard = c.live();
        if (!storyboard)
            return;
        const auto hit = storyboard->layoutRect(event.position().x(), true);
        // Outside the permitted slides the last target and frame stay, so the edge stops at the
        // last tile it reached.
        if (!hit || hit->first < cells->lowest || hit->first > cells->highest)
            return;
        const auto slide = c.controller->objectInSlideObjectsAtIndex(hit->first);
        SVMacStoryboardSlideView *tile = slide ? storyboard->slideView(slide) : nullptr;
        if (!tile)
            return;
        cells->target = hit->first;
        SVMacStoryboardAudioView &view = *c.view;
        view.updateLayout(view.viewMode(), view.tracksExpanded(), view.scale(), false);
        // The right end stays where it is; the left end stands at the tile's.
        const QRectF frame = view.frame();
        const double left = tile->frame().left() + cells->leadingOffset;
        // The width is held at 0 when the tile's edge lies right of the item's end, so the frame
        // never turns inside out.
        view.setFrame(QRectF(left, frame.top(), std::max(0.0, frame.right() - left), frame.height()));
    };
    gesture.onEnded = [c = *context, cells](const QSinglePointEvent &) {
        const auto storyboard = c.live();
        if (!storyboard)
            return;
        const auto slide = c.controller->objectInSlideObjectsAtIndex(cells->target);
        if (cells->target == cells->initialIncoming || !slide) {
            // The item goes back to where its slides put it, and later layouts are coalesced again.
            storyboard->scene().updateSubviewLayout(false);
            storyboard->setLayoutScheduling(Scheduling::coalesced(0.0));
            return;
        }
        // Document and selection state are read before the move, which can destroy the view they
        // come from.
        const auto document = c.view->document();
        const bool wasSelected = c.view->isSelected();
        moveToSlide(c, slide, wasSelected);
        // The move changes only the start, so the lifetime is recomputed to keep the end in place:
        // an item from slide 3 to 7 dragged to slide 5 gets 7 - 5 = 2. One slide is the minimum.
        const qsizetype span = cells->initialOutgoing - cells->target;
        c.audio->setLifetime(span < 2 ? 1 : span);
        storyboard->scene().updateSubviewLayout(false);
        adjustContinueTypesIfAsked(c, cells->initialIncoming, cells->target);
        // The view is fetched again, since the re-insertion in moveToSlide() may have replaced it.
        if (SVMacStoryboardAudioView *view = c.currentView(*storyboard))
            view->updateAuthoringState();
        storyboard->setLayoutScheduling(Scheduling::coalesced(0.0));
        nameLifetimeStep(document);
    };
    return gesture;
}

std::optional<SVMacGesture> SVMacStoryboardAudioView::dragRightEdgeStoryboard()
{
    const auto context = edgeDragContext(*this);
    if (!context)
        return std::nullopt;
    struct Cells {
        qsizetype initialIncoming = 0;
        qsizetype initialOutgoing = 0;
    };
    const auto cells = std::make_shared<Cells>();
    SVMacGesture gesture =
        edgeGesture(QStringLiteral("dragRightEdgeStoryboard()"), *context, ViewMode::storyboard, Edge::right);
    gesture.onBegan = [c = *context, cells](const QSinglePointEvent &) {
        const auto storyboard = c.live();
        if (!storyboard)
            return;
        cells->initialIncoming = indexOrZero(c.audio->incomingSlideIndex());
        cells->initialOutgoing = indexOrZero(c.audio->outgoingSlideIndex());
        storyboard->setLayoutScheduling(Scheduling::immediate());
    };
    // Unlike the left edge, this drag writes the lifetime on each accepted move, so the layout
    // itself shows the result and no frame is set by hand.
    gesture.onChanged = [c = *context, cells](const QSinglePointEvent &event) {
        const auto storyboard = c.live();
        if (!storyboard)
            return;
        // Right of the last slide the positions report the slides a longer show would have there.
        const auto hit = storyboard->layoutRect(event.position().x(), false);
        // The edge cannot pass the item's first slide; further left the last lifetime stays.
        if (!hit || hit->first < cells->initialIncoming)
            return;
        // The slide under the pointer is covered whole, hence the added one: an item from slide 3
        // with the pointer on slide 5 gets a lifetime of 3 and ends where slide 6 begins.
        c.audio->setLifetime(hit->first - cells->initialIncoming + 1);
        // The slides the new lifetime reaches must exist before the layout pass below places the
        // item's right end on them.
        c.view->extendSlideshowAsNeeded();
        storyboard->scene().updateSubviewLayout(false);
        if (SVMacStoryboardRootView *root = storyboard->rootView())
            root->autoscroll(event.position());
    };
    gesture.onEnded = [c = *context, cells](const QSinglePointEvent &) {
        const auto storyboard = c.live();
        if (!storyboard)
            return;
        // The lifetime is already final here. Start plus lifetime gives the new end, which is
        // paired with the end noted at the press to cover the stretch the edge crossed.
        adjustContinueTypesIfAsked(c, cells->initialOutgoing, cells->initialIncoming + c.audio->lifetime());
        c.view->updateAuthoringState();
        nameLifetimeStep(c.view->document());
        storyboard->setLayoutScheduling(Scheduling::coalesced(0.0));
    };
    return gesture;
}

std::optional<SVMacGesture> SVMacStoryboardAudioView::dragLeftEdgeTimeline()
{
    const auto context = edgeDragContext(*this);
    if (!context)
        return std::nullopt;
    struct Cells {
        QRectF initialFrame;
        qsizetype initialIncoming = 0;
        qsizetype initialOutgoing = 0;
    };
    const auto cells = std::make_shared<Cells>();
    SVMacGesture gesture =
        edgeGesture(QStringLiteral("dragLeftEdgeTimeline()"), *context, ViewMode::timeline, Edge::left);
    gesture.onBegan = [c = *context, cells](const QSinglePointEvent &) {
        if (!c.live())
            return;
        // Each move is computed from the frame at the press, not from the last preview, so the
        // right end cannot drift.
        cells->initialFrame = c.view->frame();
        cells->initialIncoming = indexOrZero(c.audio->incomingSlideIndex());
        cells->initialOutgoing = indexOrZero(c.audio->outgoingSlideIndex());
    };
    gesture.onChanged = [c = *context, cells](const QSinglePointEvent &event) {
        if (!c.live())
            return;
        // The right end stays put; the left end cannot pass it.
        const QRectF &initial = cells->initialFrame;
        // With the right end at 300, a pointer at 120 gives a width of 180 and one at 320 gives 0,
        // where the item stays collapsed at its right end.
        const double width = std::max(0.0, initial.right() - event.position().x());
        c.view->setFrame(QRectF(initial.right() - width, initial.top(), width, initial.height()));
    };
    gesture.onEnded = [c = *context, cells](const QSinglePointEvent &event) {
        const auto storyboard = c.live();
        if (!storyboard)
            return;
        const double x = event.position().x();
        const auto hit = storyboard->layoutRect(x, true);
        const auto document = c.view->document();
        if (!hit || !document) {
            // The relayout takes back the previewed frame, because the audio object has not been
            // changed yet; the other early exits do the same.
            storyboard->scene().updateSubviewLayout(false);
            return;
        }
        const auto [d, rect] = *hit;
        const qsizetype span = cells->initialOutgoing - d;
        const qsizetype lifetime = span < 2 ? 1 : span;
        // Counting back from the end gives the slide whose duration scales the offset. With the
        // end at slide 6 and the pointer in slide 4, the lifetime is 2 and the reference is slide
        // 4 itself.
        const qsizetype reference = cells->initialOutgoing - lifetime;
        // The reference slide's duration comes from its checkpoint and the next one: a slide outside them
        // gives no duration, and the drag ends without change.
        const SVCheckpointTimes times = document->checkpointTimes();
        if (reference < 0 || reference + 1 >= qsizetype(times.size())) {
            storyboard->scene().updateSubviewLayout(false);
            return;
        }
        const double duration = times[size_t(reference + 1)].time - times[size_t(reference)].time;
        // The pointer's share of the slide's width becomes seconds: a quarter of the way into a
        // slide of 4 seconds gives an offset of 1 second.
        const double offset = fractionAt(x, rect) * duration;
        if (!std::isfinite(offset)) {
            storyboard->scene().updateSubviewLayout(false);
            return;
        }
        const bool wasSelected = c.view->isSelected();
        const auto slide = c.controller->objectInSlideObjectsAtIndex(d);
        // An item that stays on its slide is not removed and inserted again, so it keeps its view;
        // then only the lifetime and the fade-in change.
        if (slide && d != indexOrZero(c.audio->incomingSlideIndex()))
            moveToSlide(c, slide, wasSelected);
        c.audio->setLifetime(lifetime);
        // The automatic fade-in is switched off so that the offset from the drag is the one that
        // counts.
        c.audio->setFadeinAutomatic(false);
        c.audio->setFadeinOffset(offset);
        storyboard->scene().updateSubviewLayout(false);
        adjustContinueTypesIfAsked(c, reference, cells->initialIncoming);
        if (SVMacStoryboardAudioView *view = c.currentView(*storyboard))
            view->updateAuthoringState();
        nameLifetimeStep(document);
    };
    return gesture;
}

std::optional<SVMacGesture> SVMacStoryboardAudioView::dragRightEdgeTimeline()
{
    const auto context = edgeDragContext(*this);
    if (!context)
        return std::nullopt;
    // The frame is all that has to be kept from the press: the audio object is unchanged until
    // release, so onEnded can still read its old slides from it.
    const auto initialFrame = std::make_shared<QRectF>();
    SVMacGesture gesture =
        edgeGesture(QStringLiteral("dragRightEdgeTimeline()"), *context, ViewMode::timeline, Edge::right);
    gesture.onBegan = [c = *context, initialFrame](const QSinglePointEvent &) {
        if (!c.live())
            return;
        *initialFrame = c.view->frame();
        c.view->beginOverridingRootViewWidth();
    };
    gesture.onChanged = [c = *context, initialFrame](const QSinglePointEvent &event) {
        const auto storyboard = c.live();
        SVMacStoryboardRootView *root = storyboard ? storyboard->rootView() : nullptr;
        // The pointer and the frame share coordinates only while the item is a direct child of the
        // root view.
        if (!root || c.view->parentItem() != root)
            return;
        const QRectF &initial = *initialFrame;
        const double width = std::max(0.0, event.position().x() - initial.left());
        c.view->setFrame(QRectF(initial.left(), initial.top(), width, initial.height()));
        // The root view is widened before the autoscroll, so that there is room to scroll into.
        c.view->overrideRootViewWidth(event.position(), 100.0);
        root->autoscroll(event.position());
    };
    gesture.onEnded = [c = *context](const QSinglePointEvent &event) {
        const auto storyboard = c.live();
        if (!storyboard)
            return;
        // Ended ahead of the exits below, so the overridden width does not outlast the drag even
        // when the drop changes nothing.
        c.view->endOverridingRootViewWidth();
        const double x = event.position().x();
        const auto hit = storyboard->layoutRect(x, false);
        if (!hit) {
            storyboard->scene().updateSubviewLayout(false);
            return;
        }
        const auto [u, rect] = *hit;
        const qsizetype g = indexOrZero(c.audio->incomingSlideIndex());
        // Read before setLifetime() moves the end, because the marker adjustment below needs the
        // old one.
        const qsizetype initialOutgoing = indexOrZero(c.audio->outgoingSlideIndex());
        const double fade = std::max(0.0, c.audio->effectiveFadeoutDuration());
        const auto slide = c.controller->objectInSlideObjectsAtIndex(u);
        // Where the show has no slide u yet, the duration is 0, so the item ends exactly at the
        // start of that slide, without offset or fade.
        const double duration = slide ? std::max(0.0, slide->effectiveDuration()) : 0.0;
        // Where the end stands in seconds inside slide u; the fade-out ends there.
        const double v = fractionAt(x, rect) * duration;
        if (!std::isfinite(v) || !std::isfinite(fade)) {
            storyboard->scene().updateSubviewLayout(false);
            return;
        }
        // The fade-out keeps its length where it fits before the drop point, and the offset takes
        // the rest. With a fade of 2 seconds, a drop at 3 gives a fade of 2 and an offset of 1; a
        // drop at 1.5 gives a fade of 1.5 and an offset of 0.
        const double fadeoutDuration = std::clamp(v, 0.0, fade);
        const double fadeoutOffset = std::clamp(v - fadeoutDuration, 0.0, duration);
        // No slide is added here, unlike in the storyboard drag: slide u holds the fade-out and is
        // the one the item ends at. An item from slide 2 dropped in slide 5 gets a lifetime of 3.
        c.audio->setLifetime(u - g < 2 ? 1 : u - g);
        c.audio->setFadeoutAutomatic(false);
        c.audio->setFadeoutOffset(fadeoutOffset);
        c.audio->setFadeoutDuration(fadeoutDuration);
        // Follows the new lifetime, which may reach past the last slide, and precedes the layout,
        // which needs the added slides.
        c.view->extendSlideshowAsNeeded();
        storyboard->scene().updateSubviewLayout(false);
        adjustContinueTypesIfAsked(c, initialOutgoing, u);
        c.view->updateAuthoringState();
        nameLifetimeStep(c.view->document());
    };
    return gesture;
}

void SVMacStoryboardAudioView::extendSlideshowAsNeeded()
{
    const auto doc = document();
    const auto controller = doc ? authoringSlideshowController(doc) : nullptr;
    const auto storyboard = storyboardViewController();
    if (!controller || !storyboard)
        return;
    controller->fixEndOfSlideshowByAddingOrRemovingBlankSlides(true, true);
    // The slide count may just have changed, so the checkpoints are renewed before a layout
    // rectangle is requested.
    doc->updateCheckpointTimesIfNeeded();
    // Called for its effect, with the result dropped: asking for the last slide's rectangle brings
    // the layout up to date as far as the end of the show.
    storyboard->layoutRect(controller->countOfSlideObjects() - 1);
}

void SVMacStoryboardAudioView::beginOverridingRootViewWidth()
{
    const auto storyboard = storyboardViewController();
    SVMacStoryboardRootView *root = storyboard ? storyboard->rootView() : nullptr;
    // Without a root view the value stays empty, and overrideRootViewWidth() then does nothing.
    m_overrideRootViewWidth = root ? std::optional<double>(root->size().width()) : std::nullopt;
}

void SVMacStoryboardAudioView::overrideRootViewWidth(const QPointF &point, double margin)
{
    const auto storyboard = storyboardViewController();
    SVMacStoryboardRootView *root = storyboard ? storyboard->rootView() : nullptr;
    // Growth needs a preceding beginOverridingRootViewWidth() and a pointer strictly inside the
    // margin. With a width of 1000 and a margin of 100, x = 900 changes nothing and x = 901 widens
    // the view to 1100; a NaN position also fails the comparison.
    if (!root || parentItem() != root || !m_overrideRootViewWidth || !(point.x() > root->size().width() - margin))
        return;
    // The stored value and the view's real width change together, one margin per call, so the next
    // growth is measured from the new right end.
    m_overrideRootViewWidth = root->size().width() + margin;
    root->setSize(QSizeF(*m_overrideRootViewWidth, root->size().height()));
}

void SVMacStoryboardAudioView::endOverridingRootViewWidth()
{
    // Only the override is dropped; the root view keeps its present size until something lays it
    // out, as the right-edge drag does straight afterwards.
    m_overrideRootViewWidth.reset();
}
