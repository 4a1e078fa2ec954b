#pragma once

#include <QPoint>
#include <QWidget>
#include <functional>
#include <optional>

// A window without frame that hosts one content view and moves when dragged by any spot the content leaves
// to it. Its owner learns when it becomes the active window and when it closes.
class HVBorderlessWindow : public QWidget {
public:
    explicit HVBorderlessWindow(QWidget *content = nullptr);

    QWidget *contentView() const { return m_content; }
    void setContentView(QWidget *content);
    // Centres the window on the screen it is on (the primary one before it is shown).
    void center();
    // Shows the window, brings it to the front and makes it active.
    void makeKeyAndOrderFront();

    std::function<void()> didBecomeKey;
    // Once, when the window closes (by the user or by close()).
    std::function<void()> willClose;

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QWidget *m_content = nullptr;
    std::optional<QPoint> m_dragOffset;
};
