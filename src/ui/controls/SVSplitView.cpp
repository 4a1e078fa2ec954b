/*
 * Sets up a splitter with zero-width handles and panes that dragging cannot collapse.
 */
#include "SVSplitView.h"

SVSplitView::SVSplitView(Qt::Orientation orientation, QWidget *parent) : QSplitter(orientation, parent)
{
    setHandleWidth(0);
    setChildrenCollapsible(false);
}
