/*
 * Routes the storyboard's mouse, key, cursor, context menu and drop events to gestures and drop
 * handlers, and hosts the root item in a scrolling graphics view. The scroll view converts mouse
 * events to root coordinates; a press then makes the first gesture that recognizes it the active
 * one, which gets the drags, keys and release until it is cleared. An authoring press also opens
 * an undo group, which the release commits. prepare() needs the document and the storyboard
 * controller to be set, as the root's own gestures are built from them; cleanup() drops the
 * gestures and handlers again.
 */
#include "SVMacStoryboardRootView.h"

#include "SVMacStoryboardLabelTrack.h"
#include "SVMacStoryboardObjectView.h"
#include "SVMacStoryboardPlayheadView.h"
#include "SVMacStoryboardSlideView.h"
#include "SVMacStoryboardViewController.h"
#include "SVStoryboardEditCommands.h"
#include "SVStoryboardFileDrops.h"
#include "SVStoryboardObjectDrags.h"
#include "SVStoryboardRubberBand.h"
#include "pane/SVMacAuthoringDocument.h"

#include "SVAuthoringSlideshowController.h"
#include "document/SVDocument.h"
#include "import/SVDraggedFile.h"
#include "import/SVMediaImporter.h"
#include "layers/SVMediaObject.h"
#include "layers/SVVisualObject.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"
#include "platform/widgets/HVColorTheme.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>

SVMacStoryboardRootView::SVMacStoryboardRootView(QGraphicsItem *parent)
    : QGraphicsObject(parent), m_rubberBand(std::make_unique<SVStoryboardRubberBand>(*this)),
      m_fileDrops(std::make_unique<SVStoryboardFileDrops>(*this)),
      m_objectDrags(std::make_unique<SVStoryboardObjectDrags>(*this))
{
    // The root only groups and routes; with this flag Qt does not call its paint().
    setFlag(ItemHasNoContents);
}

SVMacStoryboardRootView::~SVMacStoryboardRootView()
{
    *m_alive = false;
}

// Null unless the document is an authoring document and the storyboard controller still exists.
// prepare(), modifySelection(), startDropHandler() and contextMenu() use this as their test for
// whether editing is possible.
std::shared_ptr<SVAuthoringSlideshowController> SVMacStoryboardRootView::slideshowController() const
{
    const auto document = std::dynamic_pointer_cast<SVMacAuthoringDocument>(this->document());
    return document && storyboardViewController() ? authoringSlideshowController(*document) : nullptr;
}

void SVMacStoryboardRootView::prepare()
{
    platform::logStoryboard().debug(instanceIdentifier() + QStringLiteral(".prepare()"));
    std::vector<SVMacGesture> gestures;
    std::optional<SVMacGesture> selectObjects;
    if (const auto controller = slideshowController())
        selectObjects = m_rubberBand->gesture(controller, m_storyboard);
    // The order is the priority, as offerGestures() takes the first gesture that recognizes the
    // press: the context menu is asked first, the rubber band last. Gestures that could not be
    // built are empty and skipped.
    for (auto gesture : {contextMenu(), m_objectDrags->dragSelectedObjectsGesture(), std::move(selectObjects)})
        if (gesture)
            gestures.push_back(std::move(*gesture));
    setPotentialAuthoringGestures(std::move(gestures));
    SVStoryboardFileDrops &files = *m_fileDrops;
    // Assigned as a whole, so a second prepare() replaces the handlers instead of adding to them.
    m_potentialDropHandlers = {files.dropSingleVisualFile(),
                               files.dropMultipleVisualFiles(),
                               files.dropSingleAudioFile(),
                               files.dropSingleSlideSnippetFile(),
                               files.dropSingleMusicSnippetFile(),
                               files.dropMultipleSnippetFiles(),
                               m_objectDrags->dropSingleVisualObject(),
                               m_objectDrags->dropSingleAudioObject(),
                               m_objectDrags->dropMultipleMediaObjects()};
}

void SVMacStoryboardRootView::cleanup()
{
    platform::logStoryboard().debug(instanceIdentifier() + QStringLiteral(".cleanup()"));
    // The context menu's recognize closure holds the slideshow controller strongly. The list and
    // the copy in m_activeGesture both have to go for that hold to end.
    removePotentialGestures();
    m_potentialDropHandlers.clear();
    m_activeDropHandler.reset();
    m_activeGesture.reset();
    m_rubberBand->cleanup();
}

// ---- Event routing ----

void SVMacStoryboardRootView::mouseDown(const QMouseEvent &event)
{
    if (const auto document = std::dynamic_pointer_cast<SVMacAuthoringDocument>(this->document()))
        document->resignFirstResponder();
    // The gesture is chosen before the cursor is locked, since its recognize may change what lies
    // under the pointer. If a gesture is still active it stays, and this press goes to it.
    setActiveGesture(event);
    // The cursor of the press stays for the whole gesture.
    m_lockedCursor = cursorAt(event.position()).value_or(Qt::ArrowCursor);
    // Opened before onBegan, so that what the gesture edits from its first call up to the release
    // becomes one undo step.
    conditionalBeginUndoGrouping();
    // A copy: the gesture may end itself (a drag it starts runs to its end inside onBegan).
    if (const auto gesture = m_activeGesture; gesture && gesture->onBegan)
        gesture->onBegan(event);
}

void SVMacStoryboardRootView::mouseDragged(const QMouseEvent &event)
{
    if (const auto gesture = m_activeGesture; gesture && gesture->onChanged)
        gesture->onChanged(event);
    // A drag the gesture started has ended the gesture.
    if (!m_activeGesture)
        return;
    // Near an edge the strip scrolls on while the mouse rests there, the gesture following each step.
    const auto last = std::shared_ptr<QMouseEvent>(event.clone());
    // The timer calls the closure after this handler has returned, when the event itself is gone:
    // hence the clone, and the weak flag that tells whether the root still exists.
    std::weak_ptr<bool> alive = m_alive;
    // Each drag event starts the repeating afresh, with edge zones 64 wide and a step every 0.02
    // s. A gesture that has ended meanwhile is not called.
    autoscroll(event.position(), 64.0, 0.02, [this, alive, last] {
        if (const auto gesture = m_activeGesture; !alive.expired() && gesture && gesture->onChanged)
            gesture->onChanged(*last);
    });
}

// Makes one horizontal scroll step when the point, in root coordinates, lies in an edge zone; the
// step is half the depth into the zone, a fifth of that with Shift. With 1000 to 1800 visible and
// a margin of 64 the zones begin at 1064 and 1736: a pointer at 1024 is 40 deep and scrolls 20 to
// the left, with Shift 4. Returns false without a view, for a point that is not finite and between
// the zones.
bool SVMacStoryboardRootView::autoscrollStep(const QPointF &point, double margin, Qt::KeyboardModifiers modifiers,
                                             const std::function<void()> &action)
{
    const QGraphicsScene *owner = scene();
    auto *view = owner && !owner->views().isEmpty() ? dynamic_cast<SVMacStoryboardScrollView *>(owner->views().front())
                                                    : nullptr;
    if (!view || !std::isfinite(point.x()))
        return false;
    const QRectF visible = view->visibleRect();
    const double left = visible.left() + margin, right = visible.right() - margin;
    const double slow = modifiers.testFlag(Qt::ShiftModifier) ? 5.0 : 1.0;
    bool scrolled = false;
    const QPointF before = view->scrollPosition();
    if (left > point.x()) {
        view->scrollToPoint(QPointF(before.x() - (left - point.x()) * 0.5 / slow, before.y()));
        scrolled = true;
    }
    if (point.x() > right) {
        // The position is read again because the left branch may have just moved the strip. Both
        // apply when the visible part is narrower than two margins: with 0 to 100 visible and a
        // margin of 64, a pointer at 50 scrolls 7 left and then 7 right.
        view->scrollToPoint(QPointF(view->scrollPosition().x() + (point.x() - right) * 0.5 / slow, before.y()));
        scrolled = true;
    }
    // The flag tells that the pointer was in a zone, not that the strip moved: at the end of the
    // scroll range the action still runs.
    if (scrolled && action)
        action();
    return scrolled;
}

// Makes one step at once and, if the point was in an edge zone and an interval is given, goes on
// stepping by timer. A timer of an earlier call is dropped first, so at most one repeats. The
// result tells whether the point was in a zone.
bool SVMacStoryboardRootView::autoscroll(const QPointF &point, double margin, double repeatInterval,
                                         const std::function<void()> &action)
{
    platform::logStoryboard().verbose(
        QStringLiteral("SVMacStoryboardRootView.autoscroll(with:margin:repeatInterval:action:)"));
    cancelAutoscrollRepeating();
    const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
    // No action for this first step: the caller is handling the event at this moment, and the
    // action is for the later steps that have no event.
    if (!autoscrollStep(point, margin, modifiers, {}))
        return false;
    if (repeatInterval > 0.0) {
        auto *timer = new QTimer(this);
        // Seconds to whole milliseconds: 0.02 becomes 20.
        timer->setInterval(int(std::lround(repeatInterval * 1000.0)));
        connect(timer, &QTimer::timeout, this, [this, margin, action] {
            // The pointer is read anew at each tick, since a resting mouse sends no events while
            // the content moves under it, which changes its place in root coordinates. A tick
            // between the zones scrolls nothing but leaves the timer running until
            // cancelAutoscrollRepeating().
            const QGraphicsScene *owner = scene();
            QPointF mouse(0.0, 0.0);
            if (owner && !owner->views().isEmpty()) {
                QGraphicsView *view = owner->views().front();
                mouse = mapFromScene(view->mapToScene(view->viewport()->mapFromGlobal(QCursor::pos())));
            }
            autoscrollStep(mouse, margin, QGuiApplication::keyboardModifiers(), action);
        });
        timer->start();
        m_autoscrollTimer = timer;
    }
    return true;
}

void SVMacStoryboardRootView::cancelAutoscrollRepeating()
{
    // Deleted later rather than at once, because the call may come out of the timer's own timeout
    // by way of the action.
    if (m_autoscrollTimer)
        m_autoscrollTimer->deleteLater();
    m_autoscrollTimer = nullptr;
}

bool SVMacStoryboardRootView::isAutoscrollRepeating() const
{
    return m_autoscrollTimer;
}

void SVMacStoryboardRootView::mouseUp(const QMouseEvent &event)
{
    // onEnded runs while the undo group is still open, so its edits belong to the same step. The
    // active gesture and the locked cursor are dropped only after the group is committed.
    if (const auto gesture = m_activeGesture; gesture && gesture->onEnded)
        gesture->onEnded(event);
    conditionalEndUndoGrouping();
    cancelAutoscrollRepeating();
    m_activeGesture.reset();
    m_lockedCursor.reset();
}

std::optional<Qt::CursorShape> SVMacStoryboardRootView::cursorAt(const QPointF &point) const
{
    if (m_lockedCursor)
        return m_lockedCursor;
    const auto cursorOf = [this, &point](const QGraphicsItem *item) -> std::optional<Qt::CursorShape> {
        const auto *offering = dynamic_cast<const SVMacGestureMixin *>(item);
        if (!offering)
            return std::nullopt;
        // The cursor comes from the same list that offerGestures() would take the press from, so
        // in playback the authoring cursors do not show.
        const auto &gestures = m_mode == SVControllerMode::authoring ? offering->potentialAuthoringGestures()
                                                                     : offering->potentialPlaybackGestures();
        // The rectangles are compared in root coordinates, and the first one that holds the point
        // wins; a gesture without cursorRects is passed over.
        for (const SVMacGesture &gesture : gestures)
            if (gesture.cursorRects)
                for (const SVMacGesture::CursorRect &rect : gesture.cursorRects())
                    if (rect.rect.contains(point))
                        return rect.cursor;
        return std::nullopt;
    };
    // The same targets in the same order as for a press, so the cursor announces the item that is
    // asked first.
    const std::vector<QGraphicsItem *> targets = pressTargets(point);
    for (const QGraphicsItem *item : targets)
        if (const auto cursor = cursorOf(item))
            return cursor;
    // A tile's edge zone reaches into the tile after it, where a press on that tile's left edge drags the
    // same edge.
    const auto storyboard = storyboardViewController();
    const auto tile = std::find_if(targets.begin(), targets.end(), [](const QGraphicsItem *item) {
        return dynamic_cast<const SVMacStoryboardSlideView *>(item) != nullptr;
    });
    if (storyboard && tile != targets.end())
        if (const auto slide = static_cast<const SVMacStoryboardSlideView *>(*tile)->slideObject())
            return cursorOf(storyboard->slideView(slide->prev()));
    return std::nullopt;
}

// For a gesture that ends before the release, such as one that ran a whole drag inside onBegan.
// The undo group stays open; mouseUp() commits it even when no gesture is left.
void SVMacStoryboardRootView::clearActiveGesture()
{
    m_activeGesture.reset();
    m_lockedCursor.reset();
}

bool SVMacStoryboardRootView::keyDown(const QKeyEvent &event)
{
    // While a gesture is active the key counts as used even if the gesture has no onKeyDown, so
    // the view's own key handling does not run in the middle of a drag.
    if (!m_activeGesture)
        return false;
    if (const auto gesture = m_activeGesture; gesture->onKeyDown)
        gesture->onKeyDown(event);
    return true;
}

// A context click goes only through recognize and contextMenu: onBegan is not called and no undo
// group is opened. The gesture is dropped before the caller runs the menu, so the menu's commands
// find no active gesture. Null when nothing offers a menu; otherwise the caller deletes it.
QMenu *SVMacStoryboardRootView::menuFor(const QMouseEvent &event)
{
    setActiveGesture(event);
    QMenu *menu = nullptr;
    if (const auto gesture = m_activeGesture; gesture && gesture->contextMenu)
        menu = gesture->contextMenu(event);
    m_activeGesture.reset();
    return menu;
}

bool SVMacStoryboardRootView::offerGestures(QGraphicsItem *item, const QSinglePointEvent &event)
{
    auto *offering = dynamic_cast<SVMacGestureMixin *>(item);
    if (!offering)
        return false;
    // Stays null in a mode that is neither authoring nor playback, and then the item offers
    // nothing.
    const std::vector<SVMacGesture> *candidates = nullptr;
    if (m_mode == SVControllerMode::authoring)
        candidates = &offering->potentialAuthoringGestures();
    else if (m_mode == SVControllerMode::playback)
        candidates = &offering->potentialPlaybackGestures();
    if (!candidates)
        return false;
    // A copy of the list: a recognize may change the lists it came from.
    for (const SVMacGesture &gesture : std::vector<SVMacGesture>(*candidates)) {
        // Asking stops at the first acceptance. This matters because a recognize may act as well
        // as test: the root's context menu changes the selection and the playhead in it.
        if (gesture.recognize && gesture.recognize(event)) {
            m_activeGesture = gesture;
            return true;
        }
    }
    return false;
}

void SVMacStoryboardRootView::setActiveGesture(const QSinglePointEvent &event)
{
    if (m_activeGesture)
        return;
    // The targets run from the item under the pointer outwards to the root, so a gesture of a tile
    // or layer wins over those of empty space.
    for (QGraphicsItem *item : pressTargets(event.position()))
        if (offerGestures(item, event))
            return;
}

// Lists the items to ask about a press, nearest first; it serves setActiveGesture() and cursorAt()
// alike. Empty when the document is not an authoring document.
std::vector<QGraphicsItem *> SVMacStoryboardRootView::pressTargets(const QPointF &point) const
{
    std::vector<QGraphicsItem *> targets;
    if (std::dynamic_pointer_cast<SVMacAuthoringDocument>(document())) {
        if (const auto storyboard = storyboardViewController()) {
            // The handle goes first because findSubview() answers a hit in a label track with a
            // slide view and would not reach it. It is listed whatever the point is, so its
            // gestures have to test the point themselves.
            auto *playhead = storyboard->playheadView();
            if (playhead && playhead->triangleView)
                targets.push_back(playhead->triangleView);
        }
    }
    // Climbs the parents and stops after the root, which therefore comes last.
    for (QGraphicsItem *item = findSubview(point); item; item = item->parentItem()) {
        targets.push_back(item);
        if (item == this)
            break;
    }
    return targets;
}

// Finds the item under a point in root coordinates: first a label in the two tracks, then the
// views that take presses first, then the remaining views from the top down, and the root itself
// for empty space. Null without an authoring document or storyboard controller.
QGraphicsItem *SVMacStoryboardRootView::findSubview(const QPointF &point) const
{
    const auto storyboard = storyboardViewController();
    if (!std::dynamic_pointer_cast<SVMacAuthoringDocument>(document()) || !storyboard)
        return nullptr;
    // The scene is asked to place the views at this x before they are searched, as the lookup
    // works on the views that objectViews() returns.
    storyboard->scene().placeViews(point.x(), point.x());
    for (SVMacStoryboardLabelTrack *track :
         {storyboard->playhead().topLabelTrack(), storyboard->playhead().bottomLabelTrack()}) {
        if (!track || !track->parentItem())
            continue;
        // The track's hit test takes the point in the coordinates of the track's parent, so a
        // track without a parent is skipped above.
        const QPointF inParent = track->parentItem()->mapFromItem(this, point);
        // A label stands for its slide: a press on it is treated as one on the slide's view. If
        // that view is gone the result is null, and the root is not used instead.
        if (auto *label = dynamic_cast<SVMacStoryboardLabel *>(track->originalHitTest(inParent)))
            return label->owningSlideView.data();
    }
    const std::vector<SVMacStoryboardObjectView *> items = storyboard->objectViews();
    const auto shown = [](const QGraphicsItem *item) { return item->isVisible() && item->opacity() > 0.0; };
    // Items in stacking order from the bottom: walked from the top.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        // This pass ignores stacking among different kinds: a view that takes presses first is
        // found even when another view covers it.
        SVMacStoryboardObjectView *view = *it;
        if (view->takesPressesFirst() && shown(view) && view->contains(point))
            return view;
    }
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        SVMacStoryboardObjectView *view = *it;
        if (shown(view) && view->contains(point))
            return view;
    }
    // Empty space belongs to the root. The cast is needed because the method is const while the
    // targets are offered gestures through mutable pointers.
    return const_cast<SVMacStoryboardRootView *>(this);
}

void SVMacStoryboardRootView::conditionalBeginUndoGrouping()
{
    if (m_mode != SVControllerMode::authoring)
        return;
    platform::logStoryboard().debug(instanceIdentifier() + QStringLiteral(".conditionalBeginUndoGrouping()"));
    // The test of m_undoGesture prevents nesting: a second press before the release joins the
    // group that is already open.
    if (const auto document = this->document(); document && document->undoManager() && !m_undoGesture) {
        m_undoGesture.emplace(document->sharedUndoManager());
        m_undoGesture->begin();
    }
}

void SVMacStoryboardRootView::conditionalEndUndoGrouping()
{
    // Only an authoring press opened a step; one that playback interrupted still ends here.
    if (!m_undoGesture)
        return;
    platform::logStoryboard().debug(instanceIdentifier() + QStringLiteral(".conditionalEndUndoGrouping()"));
    // Taken out first: what the step's end tells its observers may start the next press.
    std::optional<platform::UndoGesture> gesture = std::exchange(m_undoGesture, std::nullopt);
    gesture->commit();
}

void SVMacStoryboardRootView::modifySelection(const std::vector<std::shared_ptr<SVModelObject>> &objects,
                                              const QSinglePointEvent &event)
{
    const auto storyboard = storyboardViewController();
    if (!slideshowController() || !storyboard)
        return;
    // The column under the press goes along with the modifiers; where the layout has none at this
    // x, 0 is passed.
    const auto column = storyboard->layoutRect(event.position().x(), true);
    storyboard->selection().modifySelection(objects, column ? column->first : 0, event.modifiers());
}

// ---- Drops ----

namespace {

using Options = SVAuthoringSlideshowController::Options;

const QString storyboardTable = QStringLiteral("SVMacStoryboardViewController");

void logDrop(const SVMacStoryboardRootView &view, const QString &step)
{
    platform::logStoryboard().verbose(view.instanceIdentifier() + QLatin1Char('.') + step);
}

} // namespace

// A drag's location arrives in viewport coordinates; it is rounded to whole pixels and mapped
// through the scene into the root's own. The rest of the info is copied unchanged, and without a
// view the location is too.
SVMacDraggingInfo SVMacStoryboardRootView::inRoot(const SVMacDraggingInfo &info) const
{
    SVMacDraggingInfo local = info;
    if (const QGraphicsScene *owner = scene(); owner && !owner->views().isEmpty())
        local.location = mapFromScene(owner->views().front()->mapToScene(info.location.toPoint()));
    return local;
}

Qt::DropAction SVMacStoryboardRootView::draggingEntered(const SVMacDraggingInfo &info)
{
    logDrop(*this, QStringLiteral("draggingEntered(_:)"));
    return enterHandlers(document().get(), inRoot(info));
}

Qt::DropAction SVMacStoryboardRootView::draggingUpdated(const SVMacDraggingInfo &info)
{
    logDrop(*this, QStringLiteral("draggingUpdated(_:)"));
    const SVMacDraggingInfo local = inRoot(info);
    // A drag near an edge scrolls the strip to where it is headed.
    if (document() && activeDropHandler() && activeDropHandler()->onUpdated)
        autoscroll(local.location);
    // The handler gets the location as it was mapped before this event's scroll step.
    return updateHandler(document().get(), local);
}

void SVMacStoryboardRootView::draggingExited(const SVMacDraggingInfo *info)
{
    logDrop(*this, QStringLiteral("draggingExited(_:)"));
    // The info may be null. The converted copy lives in the optional, so the pointer handed on
    // stays valid for the whole call.
    const std::optional<SVMacDraggingInfo> local = info ? std::optional(inRoot(*info)) : std::nullopt;
    exitHandler(document().get(), local ? &*local : nullptr);
}

bool SVMacStoryboardRootView::prepareForDragOperation(const SVMacDraggingInfo &info)
{
    logDrop(*this, QStringLiteral("prepareForDragOperation(_:)"));
    return prepareHandler(document().get(), inRoot(info));
}

bool SVMacStoryboardRootView::performDragOperation(const SVMacDraggingInfo &info)
{
    logDrop(*this, QStringLiteral("performDragOperation(_:)"));
    const auto document = this->document();
    // A drop is an edit, whatever selection steps its group held before.
    if (document && activeDropHandler() && document->undoManager())
        document->undoManager()->setActionIsDiscardable(false);
    return performHandler(document.get(), inRoot(info));
}

void SVMacStoryboardRootView::concludeDragOperation(const SVMacDraggingInfo *info)
{
    logDrop(*this, QStringLiteral("concludeDragOperation(_:)"));
    // The drag may have come from another window, so the view takes the focus and its window
    // becomes active; keys after the drop then go to the storyboard.
    if (const QGraphicsScene *owner = scene(); owner && !owner->views().isEmpty()) {
        QGraphicsView *view = owner->views().front();
        view->setFocus(Qt::OtherFocusReason);
        view->activateWindow();
    }
    const std::optional<SVMacDraggingInfo> local = info ? std::optional(inRoot(*info)) : std::nullopt;
    concludeHandler(document().get(), local ? &*local : nullptr);
}

void SVMacStoryboardRootView::draggingEnded(const SVMacDraggingInfo *info)
{
    logDrop(*this, QStringLiteral("draggingEnded(_:)"));
    const std::optional<SVMacDraggingInfo> local = info ? std::optional(inRoot(*info)) : std::nullopt;
    endHandler(document().get(), local ? &*local : nullptr);
}

// Setting an empty list takes the markers away; the name serves only the log. Does nothing unless
// an authoring document and its storyboard controller are there.
void SVMacStoryboardRootView::clearDropLocations(const QString &handlerName)
{
    const auto storyboard = storyboardViewController();
    if (!std::dynamic_pointer_cast<SVMacAuthoringDocument>(document()) || !storyboard)
        return;
    storyboard->drops().setDropLocations({});
    platform::logStoryboard().debug(QStringLiteral("SVMacStoryboardRootView.clearDropLocations(handlerName:).") +
                                    handlerName);
}

// Builds the part that drop handlers have in common and hands it back with what their closures
// need: the controller, the lifetime flag and the storyboard. Empty without an authoring
// controller. The caller adds the remaining steps to the handler.
std::optional<SVMacStoryboardRootView::DropHandlerStart>
SVMacStoryboardRootView::startDropHandler(const QString &name, const FileRecognizer &recognizeFiles,
                                          const Locate &locate)
{
    auto controller = slideshowController();
    if (!controller)
        return std::nullopt;
    DropHandlerStart start{SVMacDropHandler(), name, std::move(controller), m_alive, m_storyboard};
    // The files come from the drag's file cache, not from the dragging info. Without a file
    // recognizer, recognize stays unset and is left to the caller.
    if (recognizeFiles)
        start.handler.recognize = [recognizeFiles](SVDocument &, SVMacDropHandlerMixin &, const SVMacDraggingInfo &) {
            return recognizeFiles(SVDraggedFileCache::mediaFiles());
        };
    if (locate)
        markLocations(start.handler, name, locate);
    return start;
}

// Fills in onUpdated, onExited and onEnded, replacing what the handler had there, so a caller with
// closures of its own for these sets them afterwards.
void SVMacStoryboardRootView::markLocations(SVMacDropHandler &handler, const QString &name, const Locate &locate,
                                            const std::function<Qt::DropAction()> &operation)
{
    std::weak_ptr<bool> alive = m_alive;
    std::weak_ptr<SVMacStoryboardViewController> weakStoryboard = m_storyboard;
    handler.onUpdated = [this, alive, weakStoryboard, name, locate, operation](SVDocument &, SVMacDropHandlerMixin &,
                                                                               const SVMacDraggingInfo &info) {
        // The storyboard is locked for the whole update. When it or the root is gone, or locate
        // finds no place, the drop is refused with Qt::IgnoreAction before any marker is set.
        const auto storyboard = weakStoryboard.lock();
        const auto locations = storyboard && !alive.expired() ? locate(*storyboard, info) : std::nullopt;
        if (!locations)
            return Qt::IgnoreAction;
        storyboard->drops().setDropLocations(*locations);
        platform::logStoryboard().verbose(instanceIdentifier() + QLatin1Char('.') + name +
                                          QStringLiteral(".onUpdated dropLocations = %1").arg(locations->size()));
        // Copy is the default; a handler that can also move passes an operation, which is asked at
        // each update.
        return operation ? operation() : Qt::CopyAction;
    };
    handler.onExited = [this, alive, name](SVDocument &, SVMacDropHandlerMixin &, const SVMacDraggingInfo *) {
        if (!alive.expired())
            clearDropLocations(name + QStringLiteral(".onExited"));
    };
    handler.onEnded = [alive, weakStoryboard](SVDocument &, SVMacDropHandlerMixin &, const SVMacDraggingInfo *) {
        if (const auto storyboard = weakStoryboard.lock(); storyboard && !alive.expired())
            storyboard->dropEnded();
    };
}

// ---- The context menu of empty storyboard space ----

std::optional<SVMacGesture> SVMacStoryboardRootView::contextMenu()
{
    // The root comes last in pressTargets(), so this gesture is asked only when no item above it
    // took the click.
    const auto controller = slideshowController();
    if (!controller)
        return std::nullopt;
    std::weak_ptr<SVMacStoryboardViewController> weakStoryboard = m_storyboard;
    std::weak_ptr<SVDocument> weakDocument = m_document;
    SVMacGesture gesture(QStringLiteral("contextMenu()"));
    gesture.recognize = [controller](const QSinglePointEvent &event) {
        if (event.button() != Qt::RightButton)
            return false;
        // A paste from this menu goes after the last slide.
        const qsizetype count = controller->countOfSlideObjects();
        // The selection is emptied and the playhead moved here, before the menu is built, so the
        // entries below are enabled for the new state. With 4 slides the playhead is set to 4.
        controller->select({}, {}, {}, true);
        controller->setPlayhead(count, false, true);
        return true;
    };
    gesture.contextMenu = [weakStoryboard, weakDocument](const QSinglePointEvent &) -> QMenu * {
        const auto storyboard = weakStoryboard.lock();
        if (!storyboard)
            return nullptr;
        // These commands only decide which entries are enabled; a triggered entry fetches fresh
        // ones, since the storyboard may have changed while the menu was open.
        const SVStoryboardEditCommands commands = storyboard->selection().editCommands();
        // Has no parent: showContextMenu() deletes it after use.
        auto *menu = new QMenu;
        menu->setObjectName(QStringLiteral("SVMacStoryboardRootView.contextMenu"));
        const auto add = [&](const QString &key, bool enabled, std::function<void(SVStoryboardEditCommands &)> run,
                             bool named) {
            QAction *action = menu->addAction(platform::localized(key, storyboardTable));
            action->setEnabled(enabled);
            // Captured by value, since the closure runs after this function has returned; the menu
            // as context ends the connection with the menu.
            QObject::connect(action, &QAction::triggered, menu, [weakStoryboard, weakDocument, key, run, named] {
                const auto current = weakStoryboard.lock();
                if (!current)
                    return;
                SVStoryboardEditCommands edit = current->selection().editCommands();
                auto *undo = weakDocument.lock() ? weakDocument.lock()->undoManager() : nullptr;
                // The undo state before the command is kept to tell whether it made a step. If the
                // name was "Move" and is different after the command, the new step takes the
                // entry's own title.
                const QString before = undo ? undo->undoActionName() : QString();
                const bool couldUndo = undo && undo->canUndo();
                run(edit);
                // Named only when the command made a step now (a long deletion follows a moment later).
                if (named && undo && (undo->canUndo() != couldUndo || undo->undoActionName() != before))
                    undo->setActionName(platform::localized(key, storyboardTable));
            });
        };
        add(
            QStringLiteral("Cut"), commands.canCut(), [](SVStoryboardEditCommands &edit) { edit.cut(); }, true);
        // Copying changes nothing in the document, so there is no undo step to name.
        add(
            QStringLiteral("Copy"), commands.canCopy(), [](SVStoryboardEditCommands &edit) { edit.copy(); }, false);
        add(
            QStringLiteral("Paste"), SVStoryboardEditCommands::canPaste(),
            [](SVStoryboardEditCommands &edit) { edit.paste(); }, true);
        add(
            QStringLiteral("Delete"), commands.canDelete(), [](SVStoryboardEditCommands &edit) { edit.remove(); },
            true);
        return menu;
    };
    return gesture;
}

// Qt requires prepareGeometryChange() before the bounding rectangle changes, so it comes ahead of
// the assignment. The scene rectangle is set to the same size, which gives the scroll bars their
// range.
void SVMacStoryboardRootView::setSize(const QSizeF &size)
{
    if (size == m_size)
        return;
    prepareGeometryChange();
    m_size = size;
    if (QGraphicsScene *owner = scene())
        owner->setSceneRect(QRectF(QPointF(0.0, 0.0), size));
}

SVMacStoryboardScrollView::SVMacStoryboardScrollView(QWidget *parent) : QGraphicsView(parent)
{
    setObjectName(QStringLiteral("SVMacStoryboardScrollView"));
    m_scene = new QGraphicsScene(this);
    // Items come and go in thousands during a rebuild: the index would cost more than it saves.
    m_scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    // The scene takes ownership of the root with addItem(); m_rootView is only a pointer to it.
    m_rootView = new SVMacStoryboardRootView;
    m_scene->addItem(m_rootView);
    // With a null rectangle Qt derives the scene's extent from its items; setSize() later sets a
    // fixed one.
    m_scene->setSceneRect(QRectF());
    setScene(m_scene);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The controller places the scroll position itself (zoom anchoring, the stored view state).
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    setRenderHint(QPainter::Antialiasing);
    viewport()->grabGesture(Qt::PinchGesture);
    // Without tracking, moves would arrive only while a button is held, and the cursor could not
    // change on hovering.
    viewport()->setMouseTracking(true);
    for (QScrollBar *bar : {horizontalScrollBar(), verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] { sendScroll(); });
    // Drags over the storyboard are the root item's, also those it refuses.
    viewport()->setAcceptDrops(true);
    new SVMacDropEvents(viewport(), *m_rootView);
}

// Sends the part of the scene under the viewport and the horizontal scale, which is 1 for an
// unscaled view. Unlike visibleRect(), the rectangle is not cut to the root's bounds.
void SVMacStoryboardScrollView::sendScroll()
{
    didScroll.send(mapToScene(viewport()->rect()).boundingRect());
    didZoom.send(transform().m11());
}

QColor SVMacStoryboardScrollView::backgroundColor() const
{
    return HVColorTheme::of(this).backgroundColor(HVColorTheme::colorSchemeOf(this));
}

void SVMacStoryboardScrollView::drawBackground(QPainter *painter, const QRectF &rect)
{
    painter->fillRect(rect, backgroundColor());
}

QPointF SVMacStoryboardScrollView::scrollPosition() const
{
    return mapToScene(QPoint(0, 0));
}

// Moves the scroll bars by the rounded distance from the present position: from 100 to 130.4 is a
// step of 30. Qt keeps the bars within their range, so a point beyond the end stops there. A
// coordinate that is not finite leaves its axis alone, as it could not be rounded.
void SVMacStoryboardScrollView::scrollToPoint(const QPointF &point)
{
    const QPointF delta = point - scrollPosition();
    if (std::isfinite(delta.x()))
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + int(std::lround(delta.x())));
    if (std::isfinite(delta.y()))
        verticalScrollBar()->setValue(verticalScrollBar()->value() + int(std::lround(delta.y())));
}

// Cut to the root's bounds: an 800 wide viewport at scale 1 over a 500 wide strip gives 500. The
// edge zones of autoscrollStep() are measured from this rectangle.
QRectF SVMacStoryboardScrollView::visibleRect() const
{
    return mapToScene(viewport()->rect()).boundingRect().intersected(m_rootView->boundingRect());
}

bool SVMacStoryboardScrollView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        const auto *gesture = static_cast<QNativeGestureEvent *>(event);
        switch (gesture->gestureType()) {
        case Qt::BeginNativeGesture:
            // The end of a pinch leaves its total in place, so the sum has to start again here.
            m_pinchMagnification = 0.0;
            if (didPinch)
                didPinch(GestureState::began, 0.0);
            return true;
        case Qt::ZoomNativeGesture:
            // Each zoom event carries only an increment, while didPinch gets the total since the
            // start: 0.1 and then 0.05 are reported as 0.1 and 0.15. The end reports the last
            // total once more.
            m_pinchMagnification += gesture->value();
            if (didPinch)
                didPinch(GestureState::changed, m_pinchMagnification);
            return true;
        case Qt::EndNativeGesture:
            if (didPinch)
                didPinch(GestureState::ended, m_pinchMagnification);
            return true;
        default:
            break;
        }
    }
    return QGraphicsView::viewportEvent(event);
}

void SVMacStoryboardScrollView::wheelEvent(QWheelEvent *event)
{
    // Where no pinch arrives, Ctrl and the wheel zoom by the same rule: each step is a short pinch of its own.
    if (event->modifiers() == Qt::ControlModifier && didPinch) {
        // Qt counts 120 for one notch of a common wheel. A notch up gives a pinch of 0.2, one down
        // -0.2, and half a notch from a finer wheel 0.1.
        const double steps = event->angleDelta().y() / 120.0;
        if (steps != 0.0) {
            didPinch(GestureState::began, 0.0);
            didPinch(GestureState::changed, steps * 0.2);
            didPinch(GestureState::ended, steps * 0.2);
        }
        // Accepted even when there was no vertical movement, so the strip does not scroll while
        // Ctrl alone is held.
        event->accept();
        return;
    }
    QGraphicsView::wheelEvent(event);
}

QMouseEvent SVMacStoryboardScrollView::inRoot(const QMouseEvent &event) const
{
    // In fractions of a point: a drag starts at a distance finer than the viewport's pixels.
    const QPointF point = m_rootView->mapFromScene(viewportTransform().inverted().map(event.position()));
    // The event is rebuilt with the root point as its position. The type is kept, so a double
    // click can still be told from a first press.
    return QMouseEvent(event.type(), point, point, event.globalPosition(), event.button(), event.buttons(),
                       event.modifiers(), event.pointingDevice());
}

void SVMacStoryboardScrollView::mousePressEvent(QMouseEvent *event)
{
    // Accepted for all buttons, so a press that is not used here does not travel on to a parent
    // widget.
    event->accept();
    // A Meta-click is a context click, as a secondary click is.
    if (event->button() == Qt::LeftButton && event->modifiers().testFlag(Qt::MetaModifier) &&
        event->type() == QEvent::MouseButtonPress) {
        // The test of the event type above lets only a first press open the menu; the second press
        // of a Meta double click goes on as a normal press.
        showContextMenu(event->position().toPoint(), event->globalPosition().toPoint(), event->modifiers());
        return;
    }
    // A right press is not passed on here: its menu comes through contextMenuEvent().
    if (event->button() == Qt::LeftButton)
        m_rootView->mouseDown(inRoot(*event));
}

void SVMacStoryboardScrollView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click is a press of its own; the gestures read the click count.
    mousePressEvent(event);
}

void SVMacStoryboardScrollView::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (event->buttons().testFlag(Qt::LeftButton))
        m_rootView->mouseDragged(inRoot(*event));
    // Asked after the drag was handled, so that a gesture which has just ended no longer holds its
    // locked cursor.
    if (const auto cursor = m_rootView->cursorAt(inRoot(*event).position()))
        viewport()->setCursor(*cursor);
    else
        viewport()->unsetCursor();
}

void SVMacStoryboardScrollView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // The release of another button does not end the gesture of the left one.
    if (event->button() == Qt::LeftButton)
        m_rootView->mouseUp(inRoot(*event));
}

void SVMacStoryboardScrollView::keyPressEvent(QKeyEvent *event)
{
    // An active gesture gets the key first; without one the key has its usual effect in the view.
    if (m_rootView->keyDown(*event)) {
        event->accept();
        return;
    }
    QGraphicsView::keyPressEvent(event);
}

void SVMacStoryboardScrollView::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    showContextMenu(event->pos(), event->globalPos(), event->modifiers());
}

void SVMacStoryboardScrollView::showContextMenu(const QPoint &position, const QPoint &globalPosition,
                                                Qt::KeyboardModifiers modifiers)
{
    const QPointF point = m_rootView->mapFromScene(mapToScene(position));
    // Built as a right press whatever opened the menu, so that a Meta-click passes the gestures'
    // test for the right button too.
    const QMouseEvent click(QEvent::MouseButtonPress, point, point, globalPosition, Qt::RightButton, Qt::RightButton,
                            modifiers);
    if (QMenu *menu = m_rootView->menuFor(click)) {
        // exec() returns when the menu is closed. Deleting it later lets events still pending for
        // it be handled first.
        menu->exec(globalPosition);
        menu->deleteLater();
    }
}

void SVMacStoryboardScrollView::resizeEvent(QResizeEvent *event)
{
    // The base class goes first, so that the scroll bars have their new range before didResize
    // moves anything.
    QGraphicsView::resizeEvent(event);
    if (didResize)
        didResize();
    // A resize changes the visible part even when no scroll bar changes its value, so it is
    // reported here as well.
    sendScroll();
}
