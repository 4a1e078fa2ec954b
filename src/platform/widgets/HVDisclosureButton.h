#pragma once

#include "platform/foundation/Binding.h"

#include <QString>
#include <QWidget>
#include <functional>

// A title with a disclosure triangle (pointing right while closed, down while open) over a bound flag: a
// click toggles the flag, then tells `onToggle`. It draws what the binding holds at each paint, so an owner
// that changes the flag elsewhere only asks for a repaint. Disabled, it takes no clicks and draws dimmed.
class HVDisclosureButton : public QWidget {
public:
    static constexpr int triangleSize = 9;
    static constexpr int triangleSpacing = 5;
    static constexpr double disabledOpacity = 0.33;

    HVDisclosureButton(const QString &title, platform::Binding<bool> isExpanded, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    bool isExpanded() const { return m_isExpanded.value(); }
    void toggle();
    std::function<void()> onToggle;

    // Drawn at this opacity while enabled (the sections dim the title of a kind with nothing selected).
    void setContentOpacity(double opacity);
    double contentOpacity() const { return m_contentOpacity; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_title;
    platform::Binding<bool> m_isExpanded;
    double m_contentOpacity = 1.0;
    bool m_pressed = false;
};
