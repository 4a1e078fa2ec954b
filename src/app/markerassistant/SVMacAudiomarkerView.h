#pragma once

#include "markerassistant/SVMacAudiomarkerAssistantViewController.h"

#include "platform/foundation/Binding.h"
#include "platform/foundation/Cancellable.h"

#include <QColor>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

// A piece of a marker's line: 1 point wide, as tall as it is given.
struct SVMacAudiomarkerLine {
    bool active;

    void paint(QPainter &painter, const QRectF &frame) const;
};

// A round button: a circle of `size` with its label inside, both in `color`; the circle is what a tap hits.
struct SVMacAudiomarkerButton {
    double size;
    QString label;
    QColor color;
    std::function<void()> action;
    // Points the label is raised by.
    double labelRise = 0.0;

    bool contains(const QRectF &frame, const QPointF &point) const;
    void paint(QPainter &painter, const QRectF &frame) const;
};

// The anchor diamond: a 10-point square turned by 45°, filled while the marker is the anchor (nearly
// clear otherwise, so that the whole diamond still takes taps). A tap makes the marker the anchor.
struct SVMacAudiomarkerAnchor {
    std::shared_ptr<SVMacAudiomarkerAssistantViewController> controller;
    SVMacAudiomarkerAssistantViewController::Markers::ValuePtr value;

    static constexpr double side = 10.0;
    bool contains(const QRectF &frame, const QPointF &point) const;
    void paint(QPainter &painter, const QRectF &frame) const;
    void tap() const;
};

// One marker of the marker assistant: a red line over the full height, the number of the slide it starts
// and, while the pointer rests on it or it is dragged, a delete button near the top and the anchor diamond
// with an activate button near the bottom. It keeps no state: the hover and drag flags belong to whoever
// places it, and it repaints when the marker changes. The slide number sits to the right of the line,
// beyond the marker's width, in a companion that never takes the pointer.
class SVMacAudiomarkerView : public QWidget {
public:
    using Controller = SVMacAudiomarkerAssistantViewController;
    using ValuePtr = Controller::Markers::ValuePtr;

    static constexpr double size = 13.0;
    static constexpr double padding = 8.0;
    static constexpr double topPadding = 16.0;
    static constexpr double bottomPadding = 16.0;
    // Width of the slide number's frame and its distance from the line.
    static constexpr double numberWidth = 100.0;
    static constexpr double numberShift = 5.0;

    static const QString identifier;
    static const QString deleteIdentifier;
    static const QString activeIdentifier;

    SVMacAudiomarkerView(std::shared_ptr<Controller> controller, ValuePtr value, platform::Binding<bool> isHovering,
                         platform::Binding<bool> isDragged, QWidget *parent = nullptr);
    ~SVMacAudiomarkerView() override;

    const ValuePtr &value() const { return m_value; }
    const std::shared_ptr<Controller> &controller() const { return m_controller; }

    SVMacAudiomarkerButton deleteButton() const;
    SVMacAudiomarkerButton activeButton() const;
    SVMacAudiomarkerAnchor anchorView() const { return {m_controller, m_value}; }

    // Where the parts sit in a marker of `height`, top down, in the marker's own coordinates.
    struct Layout {
        QRectF topLine;
        QRectF number;
        std::optional<QRectF> deleteButton;
        QRectF middleLine;
        std::optional<QRectF> anchor;
        std::optional<QRectF> activeButton;
        std::vector<QRectF> bottomLines;
    };
    static Layout layout(double height, bool showsControls, bool isAnchor);
    Layout layout() const;

    // The buttons and the diamond show while hovered or dragged.
    bool showsControls() const;
    // The anchor of the assistant is this very marker.
    bool isControllerAnchor() const;
    // The slide number's text, empty when the marker is inactive (none is shown then).
    QString numberText() const;
    // The companion showing the number; none until the marker has a parent.
    QWidget *numberLabel() const { return m_numberLabel.data(); }

    enum class Control { none, deleteButton, activeButton, anchor };
    Control controlAt(const QPointF &point) const;
    // What a single tap on `control` does.
    void tap(Control control);
    // Raises the marker over its siblings, its number with it.
    void stackOnTop();
    // Repaints after the flags changed, the buttons' identifier views with it.
    void refresh();
    // An event of the marker is being handled: it must not be destroyed now.
    bool isHandlingEvent() const { return m_eventDepth > 0; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // The control under the press, for the tap its release may complete.
    Control m_pressedControl = Control::none;

private:
    void attachNumberLabel();
    void scheduleRefresh();
    void updateNumberLabel();
    std::shared_ptr<Controller> m_controller;
    ValuePtr m_value;
    platform::Binding<bool> m_isHovering;
    platform::Binding<bool> m_isDragged;
    QPointer<QWidget> m_numberLabel;
    QWidget *m_deleteIdentifierView;
    QWidget *m_activeIdentifierView;
    bool m_refreshScheduled = false;
    int m_eventDepth = 0;
    std::vector<platform::Cancellable> m_observers;
};
