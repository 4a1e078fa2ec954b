#include "SVMacBottomBarViewController.h"

QWidget *SVMacBottomBarViewController::loadView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("SVMacBottomBarViewController"));
    return view;
}
