/*
 * Places a marker at its time along the strip and turns pointer events into hovering and drags. A
 * left press stores the screen position; once the pointer has moved far enough, translations go to
 * a throttler, whose callbacks open the drag, apply it through the controller and close it. When
 * the marker's time changes, a subscription calls place(), which moves the view. The shared
 * markers().dragged names the marker being dragged: it makes that marker's controls show and keeps
 * hover from changing on the others.
 */
#include "SVMacEditableAudiomarkerView.h"

#include "audio/SVAudioPlayer.h"

#include "platform/foundation/NotificationCenter.h"

#include <QEnterEvent>
#include <QMouseEvent>

#include <cmath>

namespace {

using Controller = SVMacAudiomarkerAssistantViewController;

// Holds the controller weakly, so the binding adds no owner; once the controller is gone it reads
// false and writes do nothing.
platform::Binding<bool> draggedBinding(const std::shared_ptr<Controller> &controller,
                                       const Controller::Markers::ValuePtr &value)
{
    const std::weak_ptr<Controller> weak = controller;
    return {[weak, value] {
                const auto strong = weak.lock();
                return strong && value && strong->markers().dragged == value;
            },
            [weak, value](const bool &dragged) {
                if (const auto strong = weak.lock())
                    strong->markers().dragged = dragged ? value : nullptr;
            }};
}

} // namespace

// The base constructor runs before m_isHovering exists, so it must only store these bindings and
// not read them; it places the number with fixed flags for that reason.
SVMacEditableAudiomarkerView::SVMacEditableAudiomarkerView(std::shared_ptr<Controller> controller, ValuePtr value,
                                                           QWidget *parent)
    : SVMacAudiomarkerView(
          controller, value,
          platform::Binding<bool>([this] { return m_isHovering; }, [this](const bool &on) { m_isHovering = on; }),
          draggedBinding(controller, value), parent),
      m_notification(Controller::didMoveMarker)
{
    setMouseTracking(false);
    if (this->value())
        m_placement.push_back(this->value()->sinkTime([this](const double &) { place(); }));
    if (this->controller())
        m_placement.push_back(this->controller()->general().sinkSampleRate([this](const double &) { place(); }));
}

SVMacEditableAudiomarkerView::~SVMacEditableAudiomarkerView()
{
    // Stopped first, so that ending the drag cannot move a view that is going away. The drag must
    // finish here, while the members and the controller its callbacks use still exist.
    m_placement.clear();
    // A drag cut short by the view going away still ends: its undo group closes and the marker is let go.
    if (m_throttler) {
        auto throttler = std::move(m_throttler);
        throttler->finish();
    }
}

double SVMacEditableAudiomarkerView::offset() const
{
    if (!value() || !controller())
        return 0.0;
    // Half the width is taken off so that the line, not the left edge, meets the time: 2 seconds
    // at rate 50 give 100 - 6.5 = 93.5.
    return value()->time() * controller()->general().sampleRate() - size / 2.0;
}

bool SVMacEditableAudiomarkerView::isDragged() const
{
    return controller() && value() && controller()->markers().dragged == value();
}

bool SVMacEditableAudiomarkerView::isPlaying() const
{
    if (!controller())
        return false;
    const auto &player = controller()->playback().audioPlayer;
    return player && player->state() == SVAudioPlayer::State::playing;
}

void SVMacEditableAudiomarkerView::place()
{
    const double x = offset();
    // Far outside any strip a time is of no use for placing; such a marker stays where it was.
    if (!std::isfinite(x) || std::abs(x) > 1e9)
        return;
    // An offset of 93.5 rounds to 94, and the line, 6 points into the marker, then starts at 100.
    // The limit above also keeps the number within an int.
    move(int(std::lround(x)), 0);
}

void SVMacEditableAudiomarkerView::hover(bool isOver)
{
    if (isPlaying())
        return;
    // While any marker is dragged the flag stays as it is, so markers passed on the way do not
    // open their controls.
    if (controller() && !controller()->markers().dragged) {
        if (m_isHovering != isOver) {
            m_isHovering = isOver;
            refresh();
        }
    }
    if (m_isHovering)
        platform::NotificationCenter::defaultCenter().post(Controller::didHoverMarker);
}

SVMacEditableAudiomarkerView::Operation SVMacEditableAudiomarkerView::operation(Qt::KeyboardModifiers keys)
{
    // On macOS Qt by default reports the Command key as Control and the Control key as Meta.
    if (keys.testFlag(Qt::ControlModifier))
        return Operation::spread;
    if (keys.testFlag(Qt::AltModifier))
        return Operation::moveAll;
    if (keys.testFlag(Qt::MetaModifier))
        return Operation::moveFollowing;
    return Operation::move;
}

QString SVMacEditableAudiomarkerView::notification(Operation operation)
{
    switch (operation) {
    case Operation::spread:
        return Controller::didSpreadMarkers;
    case Operation::moveAll:
        return Controller::didMoveMarkers;
    case Operation::moveFollowing:
        return Controller::didMoveMarkersAfterPause;
    case Operation::move:
        break;
    }
    return Controller::didMoveMarker;
}

void SVMacEditableAudiomarkerView::dragChanged(double translation, Qt::KeyboardModifiers keys)
{
    if (!controller() || isPlaying())
        return;
    // Stored before the send, because onBeganDrag() reads it to fix the operation for the whole
    // drag.
    m_keysAtChange = keys;
    if (!m_throttler) {
        m_throttler = std::make_unique<platform::HVValueThrottler<double>>(
            throttleInterval, [this] { onBeganDrag(); }, [this](double dx) { onChangedDrag(dx); },
            [this] { onEndedDrag(); });
    }
    m_throttler->send(translation);
}

void SVMacEditableAudiomarkerView::dragEnded()
{
    // Taken out first: ending the drag may lead to this view being replaced.
    auto throttler = std::move(m_throttler);
    if (throttler)
        throttler->finish();
}

void SVMacEditableAudiomarkerView::onBeganDrag()
{
    // The undo group is opened before any marker moves, so that all steps of the drag fall into
    // it. No null check is needed: dragChanged() creates no throttler without a controller.
    controller()->beginUndoGrouping();
    controller()->markers().dragged = value();
    // The keys held now decide for the whole drag.
    m_modifiers = m_keysAtChange;
    refresh();
}

void SVMacEditableAudiomarkerView::onChangedDrag(double dx)
{
    auto &assistant = *controller();
    const Operation op = operation(m_modifiers);
    switch (op) {
    case Operation::spread:
        assistant.spreadAllMarkers(value(), dx);
        break;
    case Operation::moveAll:
        assistant.moveAllMarkers(dx);
        break;
    case Operation::moveFollowing:
        assistant.moveMarkers(value(), dx);
        break;
    case Operation::move:
        assistant.moveMarker(value(), dx);
        break;
    }
    m_notification = notification(op);
}

void SVMacEditableAudiomarkerView::onEndedDrag()
{
    auto assistant = controller();
    // Cleared before refresh(), so that the controls hide unless the pointer still hovers. The
    // notification goes out last, when the undo group is closed and the view is up to date.
    assistant->markers().dragged = nullptr;
    assistant->updateAudioPlayer();
    assistant->endUndoGrouping();
    refresh();
    platform::NotificationCenter::defaultCenter().post(m_notification);
}

void SVMacEditableAudiomarkerView::mousePressEvent(QMouseEvent *event)
{
    SVMacAudiomarkerView::mousePressEvent(event);
    // On the screen: the view follows its marker (and the strip's scrolling), so that in its own coordinates
    // the pointer would come nearer by as much as the marker has moved.
    m_globalPressPosition = event->button() == Qt::LeftButton ? std::optional(event->globalPosition()) : std::nullopt;
    m_isGestureRunning = false;
}

void SVMacEditableAudiomarkerView::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_globalPressPosition || !event->buttons().testFlag(Qt::LeftButton))
        return;
    const QPointF translation = event->globalPosition() - *m_globalPressPosition;
    if (!m_isGestureRunning) {
        // Distance counts in both directions, though only the horizontal part is sent on: (0.5,
        // 0.5) is about 0.71 and still a tap, while (0, 3) starts a drag with translation 0.
        if (std::hypot(translation.x(), translation.y()) < minimumDistance)
            return;
        // Now a drag: the press no longer makes a tap.
        m_isGestureRunning = true;
        m_pressedControl = Control::none;
    }
    dragChanged(translation.x(), event->modifiers());
}

void SVMacEditableAudiomarkerView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_globalPressPosition) {
        event->accept();
        return;
    }
    m_globalPressPosition.reset();
    if (std::exchange(m_isGestureRunning, false)) {
        event->accept();
        m_pressedControl = Control::none;
        // The base handler is left out after a drag, so letting go over a button does not press
        // it.
        dragEnded();
        return;
    }
    SVMacAudiomarkerView::mouseReleaseEvent(event);
}

// Enter and leave only report to hover(), which ignores them while the audio plays.
void SVMacEditableAudiomarkerView::enterEvent(QEnterEvent *event)
{
    SVMacAudiomarkerView::enterEvent(event);
    hover(true);
}

void SVMacEditableAudiomarkerView::leaveEvent(QEvent *event)
{
    SVMacAudiomarkerView::leaveEvent(event);
    hover(false);
}
