#pragma once

#include "SVMacDropHandler.h"
#include "SVMacStageGesture.h"

#include "editingrenderers/SVRedisplayableView.h"
#include "stageview/SVMetalStageView.h"

#include "platform/foundation/UndoGesture.h"

#include <QNativeGestureEvent>
#include <optional>
#include <vector>

namespace platform {
class UndoManager;
}
class QWidget;
class SVMacAuthoringDocument;
class SVMacAuthoringStageViewController;

// The window-system stage view of the editing stage: no display link runs, a frame is drawn when the
// renderers mark the view, when it is exposed and when it is resized. A press is offered to the gestures
// first; one that takes it receives the drag and the release as one undo step, else the press goes to the
// click handler.
class SVMacAuthoringStageView : public SVMetalStageView, public SVRedisplayableView, public SVMacDropHandlerMixin {
public:
    using GestureSource = std::function<std::vector<SVMacGesture>()>;
    using UndoManagerSource = std::function<platform::UndoManager *()>;
    // Answers true for a key it used.
    using KeyHandler = std::function<bool(const QKeyEvent &)>;

    explicit SVMacAuthoringStageView(const QRectF &frame = QRectF());
    ~SVMacAuthoringStageView() override;

    void setNeedsDisplay() override;

    void setGestureSource(GestureSource source) { m_gestureSource = std::move(source); }
    void setUndoManagerSource(UndoManagerSource source) { m_undoManagerSource = std::move(source); }
    void setKeyHandler(KeyHandler handler) { m_keyHandler = std::move(handler); }
    const std::optional<SVMacGesture> &activeGesture() const { return m_activeGesture; }
    // Ends the gesture in progress as a release would, so that its undo step is closed.
    void endActiveGesture();

    // ---- Drops (SVMacAuthoringStageViewDrops.cpp, handlers in SVMacStageDropHandlers.cpp) ----
    // The document (an authoring document, else none) and the stage's four drop handlers; the drags that
    // reach the view or `container` (the widget that holds it) go to the handlers.
    void addDropHandlers(const std::shared_ptr<SVDocument> &document, QWidget *container = nullptr);
    std::shared_ptr<SVMacAuthoringDocument> document() const { return m_dropDocument.lock(); }
    std::shared_ptr<SVMacAuthoringStageViewController> stageViewController() const
    {
        return m_stageViewController.lock();
    }
    void setStageViewController(std::weak_ptr<SVMacAuthoringStageViewController> controller)
    {
        m_stageViewController = std::move(controller);
    }
    std::vector<SVMacDropHandler> &potentialDropHandlers() override { return m_potentialDropHandlers; }
    std::optional<SVMacDropHandler> &activeDropHandler() override { return m_activeDropHandler; }
    // The steps of a drag over the stage.
    Qt::DropAction draggingEntered(const SVMacDraggingInfo &info);
    Qt::DropAction draggingUpdated(const SVMacDraggingInfo &info);
    void draggingExited(const SVMacDraggingInfo *info);
    bool prepareForDragOperation(const SVMacDraggingInfo &info);
    bool performDragOperation(const SVMacDraggingInfo &info);
    void concludeDragOperation(const SVMacDraggingInfo *info);
    void draggingEnded(const SVMacDraggingInfo *info);
    SVMacDropHandler dropSingleVisualFile();
    SVMacDropHandler dropSingleTextFile();
    SVMacDropHandler dropStyledText();
    SVMacDropHandler dropSingleSlideSnippetFile();

protected:
    QString metalViewClassName() const override { return QStringLiteral("SVMacAuthoringStageView"); }
    void mousePressEvent(QMouseEvent *event) override;
    // The second press of a double click is offered to the gestures as a press.
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Keys go to the gesture in progress first, then to the key handler.
    void keyPressEvent(QKeyEvent *event) override;
    // Trackpad pinch and rotation arrive as native gesture events.
    bool event(QEvent *event) override;

private:
    // A right press: the first gesture with a menu for it shows the menu. True when one did.
    bool showContextMenu(const QMouseEvent &event);
    void endGesture(const QSinglePointEvent &event);
    // Opens the undo step of the gesture just taken, in the manager the source gives now.
    void beginUndoGesture();
    // Offers a native pinch or rotation to the gestures; true when one took it.
    bool nativeGestureEvent(QNativeGestureEvent *event);

    GestureSource m_gestureSource;
    UndoManagerSource m_undoManagerSource;
    KeyHandler m_keyHandler;
    std::optional<SVMacGesture> m_activeGesture;
    // The active gesture came from a pinch or rotation: mouse events do not reach it.
    bool m_activeGestureIsNative = false;
    // The undo step of the active gesture, in the manager that was the source's at its press.
    std::optional<platform::UndoGesture> m_undoGesture;

    std::weak_ptr<SVMacAuthoringDocument> m_dropDocument;
    std::weak_ptr<SVMacAuthoringStageViewController> m_stageViewController;
    std::vector<SVMacDropHandler> m_potentialDropHandlers;
    std::optional<SVMacDropHandler> m_activeDropHandler;
};
