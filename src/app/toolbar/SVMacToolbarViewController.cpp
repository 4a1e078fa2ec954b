#include "SVMacToolbarViewController.h"

QWidget *SVMacToolbarViewController::loadView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("SVMacToolbarViewController"));
    return view;
}
