#include "SVMacAuthoringStageView.h"

#include "SVMacAuthoringStageRenderer.h"
#include "SVMacAuthoringStageViewController.h"

#include "pane/SVMacAuthoringDocument.h"

#include <QMenu>
#include <QWheelEvent>

SVMacAuthoringStageView::SVMacAuthoringStageView(const QRectF &frame) : SVMetalStageView(frame)
{
    setPaused(true);
}

SVMacAuthoringStageView::~SVMacAuthoringStageView()
{
    stopDisplayLink();
    endActiveGesture();
}

void SVMacAuthoringStageView::setNeedsDisplay()
{
    // Update requests merge into one frame at the window system's next opportunity.
    requestUpdate();
}

platform::UndoManager *SVMacAuthoringStageView::undoManager() const
{
    const auto document = m_document.lock();
    return document ? document->undoManager() : nullptr;
}

void SVMacAuthoringStageView::viewDidChangeEffectiveAppearance()
{
    // Only the program's own stage renderer has a colour for the area around the stage; the controller
    // keeps the appearance for the renderers it makes later.
    const auto controller = m_stageViewController.lock();
    if (controller && std::dynamic_pointer_cast<SVMacAuthoringStageRenderer>(controller->stageRenderer()))
        controller->updateMaskColor();
    setNeedsDisplay();
}

std::vector<SVMacGesture> SVMacAuthoringStageView::orderedGestures() const
{
    const auto controller = m_stageViewController.lock();
    return controller ? controller->orderedGestures() : std::vector<SVMacGesture>();
}

void SVMacAuthoringStageView::setActiveGestures(const QSinglePointEvent &event)
{
    if (m_activeGesture)
        return;
    for (const SVMacGesture &gesture : orderedGestures()) {
        if (gesture.recognize && gesture.recognize(event)) {
            m_activeGesture = gesture;
            return;
        }
    }
}

void SVMacAuthoringStageView::conditionalBeginUndoGrouping()
{
    if (!m_activeGesture)
        return;
    // An interaction that never ended must not hold the new one inside its group.
    if (m_undoGroup)
        std::exchange(m_undoGroup, std::nullopt)->commit();
    const auto document = m_document.lock();
    if (!document || !document->undoManager())
        return;
    // Held weakly where the document shares it: a view that outlives its document closes nothing.
    if (document->sharedUndoManager().get() == document->undoManager())
        m_undoGroup.emplace(document->sharedUndoManager());
    else
        m_undoGroup.emplace(document->undoManager());
    m_undoGroup->begin();
}

void SVMacAuthoringStageView::conditionalEndUndoGrouping()
{
    if (!m_activeGesture || !m_undoGroup)
        return;
    // The step keeps the name the gesture gave it.
    std::exchange(m_undoGroup, std::nullopt)->commit();
}

void SVMacAuthoringStageView::endStaleInteraction(const QSinglePointEvent &event)
{
    if (m_activeGesture)
        trackpadPhase(Phase::cancelled, event);
    m_isSingleClick = false;
}

void SVMacAuthoringStageView::mouseDown(const QSinglePointEvent &event)
{
    // A press while an earlier interaction still runs (its release or ended phase was lost) ends that one.
    endStaleInteraction(event);
    // A field being edited in the window commits its value, as a step of its own, before the gesture.
    if (const auto document = m_document.lock())
        document->resignFirstResponder();
    // The stage takes the keyboard, and with it the menu commands.
    if (!isActive())
        requestActivate();
    setActiveGestures(event);
    m_activeGestureIsTrackpad = false;
    m_isSingleClick = event.type() == QEvent::MouseButtonPress;
    if (m_isSingleClick)
        conditionalBeginUndoGrouping();
    if (m_activeGesture && m_activeGesture->onBegan) {
        const SVMacGesture gesture = *m_activeGesture;
        gesture.onBegan(event);
    }
}

void SVMacAuthoringStageView::mouseDragged(const QSinglePointEvent &event)
{
    if (m_activeGesture && !m_activeGestureIsTrackpad && m_activeGesture->onChanged) {
        const SVMacGesture gesture = *m_activeGesture;
        gesture.onChanged(event);
    }
}

void SVMacAuthoringStageView::mouseUp(const QSinglePointEvent &event)
{
    if (m_activeGestureIsTrackpad)
        return;
    // Taken out first: the ending gesture may rebuild the stage and ask for gestures again.
    std::optional<SVMacGesture> gesture = std::exchange(m_activeGesture, std::nullopt);
    std::optional<platform::UndoGesture> group = std::exchange(m_undoGroup, std::nullopt);
    const bool singleClick = std::exchange(m_isSingleClick, false);
    if (gesture && gesture->onEnded)
        gesture->onEnded(event);
    // Only a single click with a gesture opened a group.
    if (group && singleClick)
        group->commit();
}

void SVMacAuthoringStageView::trackpadPhase(Phase phase, const QSinglePointEvent &event)
{
    switch (phase) {
    case Phase::began:
        if (m_activeGesture)
            conditionalEndUndoGrouping();
        setActiveGestures(event);
        m_activeGestureIsTrackpad = m_activeGesture.has_value();
        conditionalBeginUndoGrouping();
        if (m_activeGesture && m_activeGesture->onBegan) {
            const SVMacGesture gesture = *m_activeGesture;
            gesture.onBegan(event);
        }
        return;
    case Phase::changed:
        if (m_activeGesture && m_activeGesture->onChanged) {
            const SVMacGesture gesture = *m_activeGesture;
            gesture.onChanged(event);
        }
        return;
    case Phase::ended:
    case Phase::cancelled: {
        if (!m_activeGesture)
            return;
        std::optional<SVMacGesture> gesture = std::exchange(m_activeGesture, std::nullopt);
        std::optional<platform::UndoGesture> group = std::exchange(m_undoGroup, std::nullopt);
        m_activeGestureIsTrackpad = false;
        const SVMacGesture::Action &end =
            phase == Phase::cancelled && gesture->onCancelled ? gesture->onCancelled : gesture->onEnded;
        if (end)
            end(event);
        if (group)
            group->commit();
        return;
    }
    case Phase::none:
        return;
    }
}

QMenu *SVMacAuthoringStageView::menu(const QSinglePointEvent &event)
{
    for (const SVMacGesture &gesture : orderedGestures()) {
        if (!gesture.contextMenu)
            continue;
        if (QMenu *menu = gesture.contextMenu(event))
            return menu;
    }
    return nullptr;
}

void SVMacAuthoringStageView::endActiveGesture()
{
    if (!m_activeGesture)
        return;
    const QPointF nowhere(-1, -1);
    const QMouseEvent release(QEvent::MouseButtonRelease, nowhere, nowhere, Qt::LeftButton, Qt::NoButton,
                              Qt::NoModifier);
    if (m_activeGestureIsTrackpad)
        trackpadPhase(Phase::ended, release);
    else
        mouseUp(release);
}

void SVMacAuthoringStageView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    // A window receives the second press of a double click twice: as a press and then as the
    // double-click event. Only the latter counts, or the press would start a drag that takes the
    // double click.
    if (event->type() == QEvent::MouseButtonPress && (event->flags() & Qt::MouseEventCreatedDoubleClick))
        return;
    if (event->button() == Qt::RightButton) {
        if (QMenu *shown = menu(*event)) {
            shown->setAttribute(Qt::WA_DeleteOnClose);
            shown->popup(event->globalPosition().toPoint());
        }
        return;
    }
    if (event->button() == Qt::LeftButton)
        mouseDown(*event);
}

void SVMacAuthoringStageView::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        mouseDown(*event);
}

void SVMacAuthoringStageView::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    mouseDragged(*event);
}

void SVMacAuthoringStageView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        mouseUp(*event);
}

void SVMacAuthoringStageView::wheelEvent(QWheelEvent *event)
{
    // Taken in every case: a wheel over the stage scrolls nothing around it.
    event->accept();
    if (m_activeGesture && !m_activeGestureIsTrackpad)
        return;
    switch (event->phase()) {
    case Qt::ScrollBegin:
        endStaleInteraction(*event);
        trackpadPhase(Phase::began, *event);
        return;
    case Qt::ScrollUpdate:
        trackpadPhase(Phase::changed, *event);
        return;
    case Qt::ScrollEnd:
        trackpadPhase(Phase::ended, *event);
        return;
    case Qt::NoScrollPhase:
    case Qt::ScrollMomentum:
        return;
    }
}

void SVMacAuthoringStageView::keyPressEvent(QKeyEvent *event)
{
    if (m_activeGesture && m_activeGesture->onKeyDown) {
        event->accept();
        const SVMacGesture gesture = *m_activeGesture;
        gesture.onKeyDown(*event);
        return;
    }
    if (m_keyHandler && m_keyHandler(*event)) {
        event->accept();
        return;
    }
    SVMetalStageView::keyPressEvent(event);
}

bool SVMacAuthoringStageView::event(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        event->accept();
        nativeGestureEvent(static_cast<QNativeGestureEvent *>(event));
        return true;
    }
    return SVMetalStageView::event(event);
}

void SVMacAuthoringStageView::nativeGestureEvent(QNativeGestureEvent *event)
{
    // A press in progress keeps the stage: the trackpad does not reach a mouse gesture, nor starts one.
    if (m_activeGesture && !m_activeGestureIsTrackpad)
        return;
    switch (event->gestureType()) {
    case Qt::BeginNativeGesture:
        // A pinch whose end never came ends when the next one begins.
        endStaleInteraction(*event);
        return;
    case Qt::EndNativeGesture:
        trackpadPhase(Phase::ended, *event);
        return;
    case Qt::ZoomNativeGesture:
    case Qt::RotateNativeGesture:
        break;
    default:
        return;
    }
    if (m_activeGesture) {
        trackpadPhase(Phase::changed, *event);
        return;
    }
    // The window system tells the kind of a trackpad gesture with its first step, not with its beginning:
    // that step begins the interaction, and already carries a change.
    trackpadPhase(Phase::began, *event);
    if (m_activeGesture)
        trackpadPhase(Phase::changed, *event);
}
