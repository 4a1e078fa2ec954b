#pragma once

#include "markerassistant/SVMacAudiomarkerView.h"

#include "platform/foundation/HVValueThrottler.h"

#include <QPointF>
#include <QString>
#include <memory>

// A marker of the marker assistant placed at its time along the waveform and edited with the pointer:
// hovering shows its buttons; a drag moves this marker, the markers after it or all of them, or spreads
// them all from the anchor, as the modifier keys held when the drag starts say (Ctrl spreads, Alt moves
// all, Meta moves this and the later ones). A drag is one undo step and posts one notification at its
// end. While the assistant's audio plays, hovering and dragging do nothing.
class SVMacEditableAudiomarkerView : public SVMacAudiomarkerView {
public:
    SVMacEditableAudiomarkerView(std::shared_ptr<Controller> controller, ValuePtr value, QWidget *parent = nullptr);
    ~SVMacEditableAudiomarkerView() override;

    // The left edge, in points from the strip's edge, that puts the line at time × sampleRate.
    double offset() const;
    bool isHovering() const { return m_isHovering; }
    bool isDragged() const;
    bool isPlaying() const;
    const QString &notification() const { return m_notification; }
    Qt::KeyboardModifiers modifiers() const { return m_modifiers; }

    // The pointer came over the marker (true) or left it (false).
    void hover(bool isOver);
    // The drag gesture: its horizontal translation from where it began, with the keys held at that event.
    void dragChanged(double translation, Qt::KeyboardModifiers keys);
    void dragEnded();

    void onBeganDrag();
    void onChangedDrag(double dx);
    void onEndedDrag();

    // The operation of a drag, by the keys held when it began: the first of Ctrl, Alt and Meta that is
    // held decides; the others play no part.
    enum class Operation { spread, moveAll, moveFollowing, move };
    static Operation operation(Qt::KeyboardModifiers keys);
    static QString notification(Operation operation);

    // Points a press must move before it becomes a drag.
    static constexpr double minimumDistance = 1.0;
    static constexpr std::chrono::milliseconds throttleInterval{16};

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void place();

    bool m_isHovering = false;
    Qt::KeyboardModifiers m_modifiers;
    Qt::KeyboardModifiers m_keysAtChange;
    std::unique_ptr<platform::HVValueThrottler<double>> m_throttler;
    QString m_notification;
    std::optional<QPointF> m_globalPressPosition;
    bool m_isGestureRunning = false;
    std::vector<platform::Cancellable> m_placement;
};
