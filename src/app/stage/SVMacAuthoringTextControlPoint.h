#pragma once

#include "SVMacStageGesture.h"

#include <QPointF>
#include <QWidget>
#include <optional>

// A round handle on the edge of the text being edited in place. It tracks the mouse itself: a press always
// starts its gesture (whose recognizer is never asked), drags and the release follow. The left-right resize
// cursor shows over it and stays during a drag that leaves it.
class SVMacAuthoringTextControlPoint : public QWidget {
public:
    explicit SVMacAuthoringTextControlPoint(QWidget *parent);

    // Where the handle's centre lies on the text view, in units of its size: (0, 0.5) the middle of the
    // left edge, (1, 0.5) the middle of the right edge.
    QPointF superviewAnchor() const { return m_superviewAnchor; }
    void setSuperviewAnchor(const QPointF &anchor) { m_superviewAnchor = anchor; }
    const std::optional<SVMacGesture> &gesture() const { return m_gesture; }
    void setGesture(std::optional<SVMacGesture> gesture) { m_gesture = std::move(gesture); }
    bool isMouseDown() const { return m_isMouseDown; }

    // The outline's width in the handle's own units: half a window point.
    double borderWidth() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPointF m_superviewAnchor{0.0, 0.5};
    std::optional<SVMacGesture> m_gesture;
    bool m_isMouseDown = false;
};
