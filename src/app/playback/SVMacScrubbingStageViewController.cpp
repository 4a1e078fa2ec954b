#include "SVMacScrubbingStageViewController.h"

QWidget *SVMacScrubbingStageViewController::loadView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("SVMacScrubbingStageViewController"));
    return view;
}
