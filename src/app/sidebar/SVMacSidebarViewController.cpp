#include "SVMacSidebarViewController.h"

QWidget *SVMacSidebarViewController::loadView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("SVMacSidebarViewController"));
    return view;
}
