#include "SVMacRecordNarrationController.h"

QWidget *SVMacRecordNarrationController::loadView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("SVMacRecordNarrationController"));
    return view;
}

void SVMacRecordNarrationController::didChangeState(const std::shared_ptr<SVEngineProtocol> &, SVEngineState state)
{
    m_lastState = state;
}

void SVMacRecordNarrationController::didAdvance(const std::shared_ptr<SVEngineProtocol> &, int slideIndex)
{
    m_lastSlideIndex = slideIndex;
}
