#pragma once

#include "SVMacStoryboardDropLocation.h"
#include "controllers/SVControllerMode.h"
#include "importviews/HVMediaBrowserDraggingProgress.h"
#include "pasteboard/SVPasteboardItem.h"
#include "stage/SVMacDropHandler.h"
#include "stage/SVMacStageGesture.h"

#include "platform/coding/PlistDictionary.h"
#include "platform/foundation/HVInstanceInfoMixin.h"
#include "platform/foundation/Subject.h"
#include "platform/foundation/UndoGesture.h"

#include <QGraphicsObject>
#include <QGraphicsView>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QDrag;
class QGraphicsScene;
class QMenu;
class QTimer;
class SVAuthoringSlideshowController;
class SVChapterObject;
class SVMacStoryboardObjectView;
class SVSlideObject;
class SVDocument;
class SVDraggedFile;
class SVMacAuthoringDocument;
class SVMediaImporter;
class SVStoryboardFileDrops;
class SVStoryboardObjectDrags;
class SVStoryboardRubberBand;
class SVMacStoryboardViewController;
class SVModelObject;
class SVVisualObject;

// The storyboard's root item: the parent of every item of the storyboard, as large as the strip. Its
// size is set by the storyboard controller's layout; the scene's rectangle follows it.
//
// It takes every mouse and key event of the storyboard itself (no item ever receives one) and hands it to
// gestures: on a press it offers the event to the playhead's handle, then to the item under the pointer
// and its parents, last to its own gestures; the first gesture that recognizes the press owns the rest of
// the sequence. The changes of one gesture in authoring form one undo step. Events reach the gestures in
// the root item's coordinates: `position()` of every event is a point of the root item.
class SVMacStoryboardRootView : public QGraphicsObject,
                                public SVMacGestureMixin,
                                public SVMacDraggingDestination,
                                public HVMediaBrowser::DraggingProgressMixin,
                                public HVInstanceInfoMixin {
public:
    explicit SVMacStoryboardRootView(QGraphicsItem *parent = nullptr);
    ~SVMacStoryboardRootView() override;

    std::shared_ptr<SVDocument> document() const { return m_document.lock(); }
    void setDocument(const std::shared_ptr<SVDocument> &document) { m_document = document; }
    std::shared_ptr<SVMacStoryboardViewController> storyboardViewController() const { return m_storyboard.lock(); }
    void setStoryboardViewController(const std::weak_ptr<SVMacStoryboardViewController> &storyboard)
    {
        m_storyboard = storyboard;
    }
    SVControllerMode mode() const { return m_mode; }
    void setMode(SVControllerMode mode) { m_mode = mode; }

    QSizeF size() const { return m_size; }
    void setSize(const QSizeF &size);

    QRectF boundingRect() const override { return QRectF(QPointF(0.0, 0.0), m_size); }
    void paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) override {}

    // Builds the root item's own gestures (context menu, drag of the selection, selection) and its drop
    // handlers, in that order; nothing without an authoring document with its slideshow and storyboard
    // controllers.
    void prepare();
    // Lets go of every gesture, drop handler and observation.
    void cleanup();

    // ---- Event routing (the scroll view calls these with events in the root item's coordinates) ----
    void mouseDown(const QMouseEvent &event);
    void mouseDragged(const QMouseEvent &event);
    void mouseUp(const QMouseEvent &event);
    // True when a gesture is active: the key goes no further, whether or not the gesture takes keys.
    bool keyDown(const QKeyEvent &event);
    // The menu of the gesture that recognizes the context click, or none. The caller owns the menu.
    QMenu *menuFor(const QMouseEvent &event);

    // Scrolls horizontally while the point (of the root item) lies within the margin of the visible part's
    // left or right edge, by half its depth into the margin (a fifth of that with Shift); true when it
    // scrolled. With a repeat interval the scrolling goes on at that interval with the mouse's current place,
    // running the action after each step, until the next call or cancelAutoscrollRepeating().
    bool autoscroll(const QPointF &point, double margin = 96.0, double repeatInterval = 0.0,
                    const std::function<void()> &action = {});
    void cancelAutoscrollRepeating();
    bool isAutoscrollRepeating() const;

    // The cursor over the point: the one held while a gesture runs, else that of the first cursor rectangle
    // holding the point among the gestures a press there is offered to, in the order they are offered (so
    // that an item's rectangle shows nothing through an item in front of it that takes the press); over a
    // slide tile also the previous tile's, whose edge zone reaches into it. None (the arrow) elsewhere.
    std::optional<Qt::CursorShape> cursorAt(const QPointF &point) const;
    const std::optional<Qt::CursorShape> &lockedCursor() const { return m_lockedCursor; }

    const std::optional<SVMacGesture> &activeGesture() const { return m_activeGesture; }
    // Chooses the gesture of the event unless one is active already.
    void setActiveGesture(const QSinglePointEvent &event);
    // Ends the active gesture's sequence without its release: a drag that a gesture started has ended.
    void clearActiveGesture();
    // Where a press at the point starts the walk for a gesture: a slide label's tile, the topmost visible
    // transition item, else the topmost visible item, else the root item; none without an authoring document
    // with its storyboard controller.
    QGraphicsItem *findSubview(const QPointF &point) const;
    // The items whose gestures a press at the point is offered to, in that order: the playhead's handle,
    // then the item findSubview gives and those it lies in, up to the root item.
    std::vector<QGraphicsItem *> pressTargets(const QPointF &point) const;
    // In authoring only, the long-lived undo group of a gesture.
    void conditionalBeginUndoGrouping();
    void conditionalEndUndoGrouping();
    // A click's selection of the objects: Ctrl toggles them, Shift selects the slides from the remembered
    // range to the clicked column, else they become the selection. The clicked column becomes the range.
    void modifySelection(const std::vector<std::shared_ptr<SVModelObject>> &objects, const QSinglePointEvent &event);

    std::vector<SVMacDropHandler> &potentialDropHandlers() override { return m_potentialDropHandlers; }
    std::optional<SVMacDropHandler> &activeDropHandler() override { return m_activeDropHandler; }

    // ---- Drops (each drag is handed to the first drop handler that recognizes it) ----
    // The locations of the drag in the root item's points.
    Qt::DropAction draggingEntered(const SVMacDraggingInfo &info) override;
    Qt::DropAction draggingUpdated(const SVMacDraggingInfo &info) override;
    void draggingExited(const SVMacDraggingInfo *info) override;
    bool prepareForDragOperation(const SVMacDraggingInfo &info) override;
    bool performDragOperation(const SVMacDraggingInfo &info) override;
    void concludeDragOperation(const SVMacDraggingInfo *info) override;
    void draggingEnded(const SVMacDraggingInfo *info) override;
    // Takes no more marks for the drag; the handler's step names the log line.
    void clearDropLocations(const QString &handlerName);
    // The drops of files (images, videos, PDF files, audio files and snippets; SVStoryboardFileDrops).
    SVStoryboardFileDrops &fileDrops() const { return *m_fileDrops; }

    // ---- Dragging storyboard objects ----
    // The drags of slides, layers and audio items out of the storyboard and their drops (SVStoryboardObjectDrags).
    SVStoryboardObjectDrags &objectDrags() const { return *m_objectDrags; }

    // A context click that no item took: the selection cleared and the playhead after the last slide, then
    // a menu of Cut, Copy, Paste and Delete over the storyboard, each enabled as its command allows.
    std::optional<SVMacGesture> contextMenu();

    // ---- What the root item's drop handlers and gestures share ----
    // The show's controller while the document is an authoring one with its storyboard controller.
    std::shared_ptr<SVAuthoringSlideshowController> slideshowController() const;
    // False once the root item is gone: closures that may outlive it hold it weakly and test it.
    std::weak_ptr<bool> aliveToken() const { return m_alive; }
    // What every drop handler of the root item begins with: the handler, the name its log lines carry, the
    // authoring controller it inserts through and weak handles on the root item and the storyboard controller,
    // which its closures hold and test before they act.
    struct DropHandlerStart {
        SVMacDropHandler handler;
        QString name;
        std::shared_ptr<SVAuthoringSlideshowController> controller;
        std::weak_ptr<bool> alive;
        std::weak_ptr<SVMacStoryboardViewController> storyboard;
    };
    using FileRecognizer = std::function<bool(const std::vector<std::shared_ptr<SVDraggedFile>> &)>;
    using Locate = std::function<std::optional<SVMacStoryboardDropLocations>(SVMacStoryboardViewController &,
                                                                             const SVMacDraggingInfo &)>;
    // None without an authoring document with its storyboard and slideshow controllers: the factory then
    // yields the empty handler. With a file recognizer the handler takes the drags whose dragged files it
    // accepts; with `locate` it marks their locations (markLocations).
    std::optional<DropHandlerStart> startDropHandler(const QString &name, const FileRecognizer &recognizeFiles = {},
                                                     const Locate &locate = {});
    // The handler's steps while a drag moves, leaves and ends: the marks of the locations that `locate` finds
    // (none: the drag is refused there), cleared when it leaves or ends.
    void markLocations(SVMacDropHandler &handler, const QString &name, const Locate &locate,
                       const std::function<Qt::DropAction()> &operation = {});

    // The catch-all gesture of the root item and its rubber band (SVStoryboardRubberBand).
    SVStoryboardRubberBand &rubberBand() const { return *m_rubberBand; }

private:
    bool offerGestures(QGraphicsItem *item, const QSinglePointEvent &event);
    // One step of autoscroll; runs the action when it scrolled.
    bool autoscrollStep(const QPointF &point, double margin, Qt::KeyboardModifiers modifiers,
                        const std::function<void()> &action);
    // The drag's viewport point as a point of the root item.
    SVMacDraggingInfo inRoot(const SVMacDraggingInfo &info) const;

    std::weak_ptr<SVDocument> m_document;
    std::weak_ptr<SVMacStoryboardViewController> m_storyboard;
    SVControllerMode m_mode = SVControllerMode::authoring;
    QSizeF m_size;
    std::optional<SVMacGesture> m_activeGesture;
    std::vector<SVMacDropHandler> m_potentialDropHandlers;
    std::optional<SVMacDropHandler> m_activeDropHandler;
    QPointer<QTimer> m_autoscrollTimer;
    // The press's changes as one step; none between presses (a drag closes it before the release arrives).
    std::optional<platform::UndoGesture> m_undoGesture;
    std::optional<Qt::CursorShape> m_lockedCursor;
    // Guards the closures of the root item's own gestures, which may outlive it in a copied list.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::unique_ptr<SVStoryboardRubberBand> m_rubberBand;
    std::unique_ptr<SVStoryboardFileDrops> m_fileDrops;
    std::unique_ptr<SVStoryboardObjectDrags> m_objectDrags;
};

// The view that scrolls the storyboard: it shows the root item over the storyboard's background grey,
// tells its owner of pinches and Ctrl+wheel steps, hands every mouse and key event to the root item and reports where
// it is scrolled to.
class SVMacStoryboardScrollView : public QGraphicsView {
public:
    // Began, changed or ended, with the magnification accumulated since the gesture began.
    enum class GestureState { began, changed, ended };

    explicit SVMacStoryboardScrollView(QWidget *parent = nullptr);

    SVMacStoryboardRootView *rootView() const { return m_rootView; }
    // The root view's point at the top left of the visible area.
    QPointF scrollPosition() const;
    // Scrolls so that the root view's point becomes the top left of the visible area, as far as it can go.
    void scrollToPoint(const QPointF &point);
    // The part of the root view that is visible.
    QRectF visibleRect() const;

    std::function<void(GestureState state, double magnification)> didPinch;
    std::function<void()> didResize;
    // The visible part of the root view after every scroll or resize (the zero rectangle before the first),
    // and the view's magnification with it.
    platform::CurrentValueSubject<QRectF> didScroll{QRectF()};
    platform::CurrentValueSubject<double> didZoom{1.0};

    // The background of the window's colour theme and scheme.
    QColor backgroundColor() const;

protected:
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    bool viewportEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    // Every mouse and key event goes to the root item, its position turned into the root item's.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    // Without a button held, the cursor follows the items' cursor rectangles.
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    // Shows the menu of the gesture that a context click at the viewport point is for.
    void showContextMenu(const QPoint &position, const QPoint &globalPosition, Qt::KeyboardModifiers modifiers);
    void resizeEvent(QResizeEvent *event) override;

private:
    void sendScroll();
    QMouseEvent inRoot(const QMouseEvent &event) const;

    QGraphicsScene *m_scene = nullptr;
    SVMacStoryboardRootView *m_rootView = nullptr;
    double m_pinchMagnification = 0.0;
};
