/*
 * Walks a widget tree through direct children only, so each widget is visited once, and unbinds a
 * parent before its children.
 */
#include "HVBindable.h"

#include <QWidget>

void unbindViewHierarchy(QWidget *view)
{
    if (!view)
        return;
    if (auto *bindable = dynamic_cast<HVBindable *>(view))
        bindable->unbind();
    for (QWidget *child : view->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        unbindViewHierarchy(child);
}
