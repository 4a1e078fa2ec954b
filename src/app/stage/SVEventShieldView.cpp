/*
 * Accepts the events it overrides and does nothing more with them; an ignored mouse or context
 * menu event would be passed on to the parent widget.
 */
#include "SVEventShieldView.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

void SVEventShieldView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void SVEventShieldView::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void SVEventShieldView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void SVEventShieldView::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

void SVEventShieldView::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
}
