#include "SVMacStoryboardViewController.h"

QWidget *SVMacStoryboardViewController::loadView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("SVMacStoryboardViewController"));
    return view;
}
