#include "SVMacPlaybackStageViewController.h"

void SVMacPlaybackStageViewController::synchronizedWithEngine(const std::function<void()> &work)
{
    work();
}

QWidget *SVMacPlaybackStageViewController::loadView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("SVMacPlaybackStageViewController"));
    return view;
}
