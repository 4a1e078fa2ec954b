#pragma once

#include <QPointF>
#include <QWidget>
#include <functional>

// What the toolbar's buttons share: a pressed look while the left button is down, and an action that
// runs when a click ends inside the button's own shape.
class SVMacToolbarPressableButton : public QWidget {
public:
    explicit SVMacToolbarPressableButton(std::function<void()> action = {}, QWidget *parent = nullptr);

    void setAction(std::function<void()> action) { m_action = std::move(action); }
    bool isPressed() const { return m_isPressed; }
    // Whether the point, in the button's coordinates, lies on the button.
    virtual bool isInsideButton(const QPointF &point) const = 0;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    std::function<void()> m_action;
    bool m_isPressed = false;
};
