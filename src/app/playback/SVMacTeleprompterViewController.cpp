#include "SVMacTeleprompterViewController.h"

QWidget *SVMacTeleprompterViewController::loadView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("SVMacTeleprompterViewController"));
    return view;
}
