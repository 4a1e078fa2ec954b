#include "SVMacRecordNarrationController.h"

QWidget *SVMacRecordNarrationController::loadView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("SVMacRecordNarrationController"));
    return view;
}
