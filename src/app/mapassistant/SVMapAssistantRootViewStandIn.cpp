#include "SVMacMapAssistantViewController.h"

#include <QWidget>

// An empty sheet until the root view is linked in; the root view's own definition replaces this one.
__attribute__((weak)) QWidget *makeMapAssistantRootView(SVMacMapAssistantViewController &)
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("SVMacMapAssistantView"));
    view->setMinimumSize(900, 600);
    return view;
}
