#include "SVMacAuthoringStageViewController.h"

QWidget *SVMacAuthoringStageViewController::loadView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("SVMacAuthoringStageViewController"));
    return view;
}
