#include "SVMacSnippetStageView.h"

#include <QMouseEvent>

SVMacSnippetStageView::SVMacSnippetStageView(const QRectF &frame, QWindow *parent) : SVMetalStageView(frame, parent)
{
}

void SVMacSnippetStageView::mousePressEvent(QMouseEvent *event)
{
    if (mouseDownCanMoveWindow() && event->button() == Qt::LeftButton) {
        // The stage is a window inside the panel's: the panel's own window is the one that moves.
        QWindow *top = this;
        while (top->parent())
            top = top->parent();
        if (top != this && top->startSystemMove()) {
            event->accept();
            return;
        }
    }
    SVMetalStageView::mousePressEvent(event);
}
