#pragma once

#include "SVMacDropHandler.h"
#include "SVMacStageGesture.h"

#include "editingrenderers/SVRedisplayableView.h"
#include "importviews/HVMediaBrowserDraggingProgress.h"
#include "stageview/SVMetalStageView.h"

#include "platform/foundation/UndoGesture.h"

#include <QNativeGestureEvent>
#include <memory>
#include <optional>
#include <vector>

class QWheelEvent;
class SVMacAuthoringDocument;
class SVMacAuthoringStageViewController;
namespace platform {
class UndoManager;
}
class QWidget;

// The window-system stage view of the editing stage: no display link runs, a frame is drawn when the
// renderers mark the view, when it is exposed and when it is resized. Every interaction (a press to its
// release, a pinch, rotation or scroll from its beginning to its end) goes to the one gesture of the stage
// controller's list that recognizes its first event; a single click is one undo step, a double click none.
// An event that no gesture takes is dropped, never passed on.
class SVMacAuthoringStageView : public SVMetalStageView,
                                public SVRedisplayableView,
                                public SVMacDraggingDestination,
                                public HVMediaBrowser::DraggingProgressMixin {
public:
    // Answers true for a key it used.
    using KeyHandler = std::function<bool(const QKeyEvent &)>;
    // The phases of a trackpad interaction; `none` stands for every other (a wheel without phase, momentum).
    enum class Phase { none, began, changed, ended, cancelled };

    explicit SVMacAuthoringStageView(const QRectF &frame = QRectF());
    ~SVMacAuthoringStageView() override;

    void setNeedsDisplay() override;

    // Both held weakly; the document's undo manager is the view's.
    std::shared_ptr<SVMacAuthoringDocument> document() const { return m_document.lock(); }
    void setDocument(const std::shared_ptr<SVMacAuthoringDocument> &document) { m_document = document; }
    std::shared_ptr<SVMacAuthoringStageViewController> stageViewController() const
    {
        return m_stageViewController.lock();
    }
    void setStageViewController(const std::shared_ptr<SVMacAuthoringStageViewController> &controller)
    {
        m_stageViewController = controller;
    }
    // None without a document.
    platform::UndoManager *undoManager() const;
    // The light or dark appearance changed: the area around the stage is recoloured (by the controller's
    // stage renderer, while there is a controller) and the view is drawn again.
    void viewDidChangeEffectiveAppearance();

    void setKeyHandler(KeyHandler handler) { m_keyHandler = std::move(handler); }
    const std::optional<SVMacGesture> &activeGesture() const { return m_activeGesture; }
    // True from a press of click count 1 to its release.
    bool isSingleClick() const { return m_isSingleClick; }
    // Ends the gesture in progress as a release would, so that its undo step is closed.
    void endActiveGesture();

    // The first gesture of the controller's list that recognizes the event becomes the active one; one
    // already active stays.
    void setActiveGestures(const QSinglePointEvent &event);
    // The mouse sequence, as the window system's events reach it.
    void mouseDown(const QSinglePointEvent &event);
    void mouseDragged(const QSinglePointEvent &event);
    void mouseUp(const QSinglePointEvent &event);
    // The one handler of pinch, rotation and scroll phases.
    void trackpadPhase(Phase phase, const QSinglePointEvent &event);
    // The first menu a gesture of the list offers for the event; none when none does. The caller owns it.
    QMenu *menu(const QSinglePointEvent &event);
    // While a gesture is active: opens (closes) the interaction's undo group. A group left open by an
    // interaction that never ended is closed before a new one opens, so groups never nest.
    void conditionalBeginUndoGrouping();
    void conditionalEndUndoGrouping();

    // ---- Drops (SVMacAuthoringStageViewDrops.cpp, handlers in SVMacStageDropHandlers.cpp) ----
    // The document (an authoring document, else none: it becomes the view's) and the stage's four drop
    // handlers; the drags that reach the view or `container` (the widget that holds it) go to the handlers.
    void addDropHandlers(const std::shared_ptr<SVDocument> &document, QWidget *container = nullptr);
    std::vector<SVMacDropHandler> &potentialDropHandlers() override { return m_potentialDropHandlers; }
    std::optional<SVMacDropHandler> &activeDropHandler() override { return m_activeDropHandler; }
    // The steps of a drag over the stage.
    Qt::DropAction draggingEntered(const SVMacDraggingInfo &info) override;
    Qt::DropAction draggingUpdated(const SVMacDraggingInfo &info) override;
    void draggingExited(const SVMacDraggingInfo *info) override;
    bool prepareForDragOperation(const SVMacDraggingInfo &info) override;
    bool performDragOperation(const SVMacDraggingInfo &info) override;
    void concludeDragOperation(const SVMacDraggingInfo *info) override;
    void draggingEnded(const SVMacDraggingInfo *info) override;
    SVMacDropHandler dropSingleVisualFile();
    SVMacDropHandler dropSingleTextFile();
    SVMacDropHandler dropStyledText();
    SVMacDropHandler dropSingleSlideSnippetFile();

protected:
    QString metalViewClassName() const override { return QStringLiteral("SVMacAuthoringStageView"); }
    void mousePressEvent(QMouseEvent *event) override;
    // The second press of a double click: a press of click count 2.
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    // Keys go to the gesture in progress first, then to the key handler.
    void keyPressEvent(QKeyEvent *event) override;
    // Trackpad pinch and rotation arrive as native gesture events.
    bool event(QEvent *event) override;

private:
    std::vector<SVMacGesture> orderedGestures() const;
    // Ends an interaction whose end never came as cancelled, closing its undo group.
    void endStaleInteraction(const QSinglePointEvent &event);
    void nativeGestureEvent(QNativeGestureEvent *event);

    std::weak_ptr<SVMacAuthoringDocument> m_document;
    std::weak_ptr<SVMacAuthoringStageViewController> m_stageViewController;
    KeyHandler m_keyHandler;
    std::optional<SVMacGesture> m_activeGesture;
    bool m_isSingleClick = false;
    // The active gesture came from the trackpad: mouse events do not reach it, nor it theirs.
    bool m_activeGestureIsTrackpad = false;
    // The undo group of the active interaction, in the manager that was the document's when it opened.
    std::optional<platform::UndoGesture> m_undoGroup;

    std::vector<SVMacDropHandler> m_potentialDropHandlers;
    std::optional<SVMacDropHandler> m_activeDropHandler;
};
