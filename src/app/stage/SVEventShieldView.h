#pragma once

#include <QWidget>

// Laid over other views, it takes their left-button clicks and drags and their context menu, so that nothing
// beneath reacts.
class SVEventShieldView : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    // No menu.
    void contextMenuEvent(QContextMenuEvent *event) override;
};
